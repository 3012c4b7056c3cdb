#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing; through sudo when not run as root.
set -euo pipefail
packages=(cmake make g++ g++-multilib binutils pkg-config libgtest-dev librtmidi-dev libjack-jackd2-dev)
if [ "${1:-}" = "--tests" ]; then
  packages+=(tmux jackd2 dosbox clang libclang-rt-14-dev python3 clang-format git man-db groff-base)
  # The browser page: emscripten builds it, Chromium runs its tests through
  # Playwright on Node.js. A node and npm of another origin serve as well.
  packages+=(emscripten chromium)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
if [ "${1:-}" = "--bench" ]; then
  # What tools/bench.sh measures glyf against.
  packages+=(jackd2 libjack-jackd2-dev python3 nano dialog)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
