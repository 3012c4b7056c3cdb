#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing. Root installs them; another user goes through sudo where sudo
# is there and lets them, and is otherwise told the one command to run as
# root. Usage: tools/setup.sh [--tests | --bench | --list] [--log FILE]
#   --tests  also what every test needs;  --bench  what tools/bench.sh needs
#   --list   print the missing packages, one line, and install nothing
#   --log FILE  apt's output goes to FILE, and nothing is printed unless
#               it fails (the caller says what is going on)
set -euo pipefail
set_name=build log="" list_only=""
while [ $# -gt 0 ]; do
  case $1 in
    --tests | --bench) set_name=${1#--} ;;
    --list) list_only=1 ;;
    --log) log=$2; shift ;;
    *) echo "tools/setup.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

packages=(cmake make g++ binutils pkg-config libgtest-dev librtmidi-dev libjack-jackd2-dev)
# GLYF.EXE is real-mode x86 code from the system g++ (-m16): only an x86
# machine has the compiler for it; elsewhere the build leaves GLYF.EXE out.
case $(dpkg --print-architecture) in
  amd64 | i386) packages+=(g++-multilib) ;;
esac
if [ "$set_name" = tests ]; then
  # PipeWire for its end-to-end test: the daemon, its libjack and pw-jack,
  # and pw-link.
  packages+=(pipewire pipewire-jack pipewire-bin)
  packages+=(tmux jackd2 dosbox clang libclang-rt-14-dev python3 clang-format git man-db groff-base
    bash-completion)
  # The browser page: emscripten builds it, Chromium runs its tests through
  # Playwright and Firefox through Puppeteer, on Node.js (Debian's 18 serves;
  # a node and npm of another origin serve as well).
  packages+=(emscripten chromium firefox-esr)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
if [ "$set_name" = bench ]; then
  # What tools/bench.sh measures glyf against.
  packages+=(jackd2 libjack-jackd2-dev python3 nano dialog)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ -n "$list_only" ]; then
  echo "${missing[*]}"
  exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0

install_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
# Said once, whoever cannot install: the exact line for root, then this
# command again.
cannot_install() {
  {
    echo "tools/setup.sh: these Debian packages are missing: ${missing[*]}"
    echo "Install them as root (for instance with su -), then run this command again:"
    echo "  $install_line"
  } >&2
  exit 1
}
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || cannot_install
  sudo=(sudo)
fi
if [ -n "$log" ]; then
  exec 3>>"$log"
else
  echo "installing: ${missing[*]}" >&2
  exec 3>&1
fi
export DEBIAN_FRONTEND=noninteractive
if ! { "${sudo[@]}" apt-get update -q && "${sudo[@]}" apt-get install -y -q --no-install-recommends \
  "${missing[@]}"; } >&3 2>&1; then
  [ -n "$log" ] && tail -n 20 "$log" >&2
  # sudo refused (no rights, no password at hand): the same advice as above.
  [ ${#sudo[@]} -gt 0 ] && cannot_install
  echo "tools/setup.sh: apt-get failed${log:+ (see $log)}" >&2
  exit 1
fi
