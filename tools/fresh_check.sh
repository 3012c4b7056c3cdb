#!/usr/bin/env bash
# Tries the README's two commands where a new user meets them: a Debian 12
# root made fresh with debootstrap, this checkout's working tree copied in.
# Root runs tools/run.sh and tools/test.sh there; a user without sudo runs
# them before and after root has installed anything; the Debian package is
# built, installed and tried. Slow (the test step installs and builds
# everything), so it is not part of tools/test.sh. Run it as root.
set -euo pipefail

me=fresh_check.sh
src=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<EOF
usage: tools/$me [options]

Makes a fresh Debian 12 root, copies this checkout's working tree in and
runs, in this order (each step says what it did, its packages and seconds):

  user-before  a user without sudo, before root installed anything: each of
               tools/run.sh and tools/test.sh must end non-zero (not 127)
               and print the apt-get install line root has to run
  root-run     root: tools/run.sh reaches glyf's welcome screen in a
               terminal; Escape ends glyf with status 0
  root-test    root: CI=true tools/test.sh, no standard input, passes
  user-run     the user: tools/run.sh reaches the welcome screen
  user-test    the user: CI=true tools/test.sh passes (only when asked)
  deb          Build-Depends from debian/control, dpkg-buildpackage -b,
               the package installed; glyf --version, glyf --list, man glyf

options:
  --only STEPS     comma-separated steps to run, in the order above;
                   'user' means user-before,user-run; 'all' every step
  --user-test      add user-test to the steps
  --variant V      debootstrap's variant: minbase (default) or default
  --cache DIR      keep debootstrap's download in DIR as a tarball and use
                   it next time (the root itself is made anew every run)
  --logs DIR       where the logs go (default: a new /var/tmp/glyf-fresh-logs.*)
  --keep           leave the root in place for inspection
  --no-host-ca     do not hand this machine's CA bundle to Node.js in the root
  --run-timeout S  bound for tools/run.sh to reach the welcome screen (900)
  --test-timeout S bound for tools/test.sh (5400, CI's own)
  -h, --help       this help
EOF
}

steps_known=(user-before root-run root-test user-run user-test deb)
only=""
user_test=""
variant=minbase
cache=""
logs=""
keep=""
host_ca=1
run_timeout=900
test_timeout=5400

opts=$(getopt -o h -l help,only:,user-test,variant:,cache:,logs:,keep,no-host-ca,run-timeout:,test-timeout: \
  -n "$me" -- "$@") || { usage >&2; exit 2; }
eval set -- "$opts"
while true; do
  case $1 in
    --only) only=$2; shift 2 ;;
    --user-test) user_test=1; shift ;;
    --variant) variant=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --logs) logs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --no-host-ca) host_ca=""; shift ;;
    --run-timeout) run_timeout=$2; shift 2 ;;
    --test-timeout) test_timeout=$2; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    --) shift; break ;;
  esac
done
[ $# -eq 0 ] || { echo "$me: no arguments are taken: $*" >&2; usage >&2; exit 2; }
case $variant in
  minbase | default) ;;
  *) echo "$me: --variant is minbase or default, not '$variant'" >&2; exit 2 ;;
esac
for n in "$run_timeout" "$test_timeout"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "$me: a timeout is a number of seconds, not '$n'" >&2; exit 2; }
done

declare -A want=()
if [ -z "$only" ]; then
  for s in user-before root-run root-test user-run deb; do want[$s]=1; done
else
  IFS=, read -r -a asked <<<"$only"
  for s in "${asked[@]}"; do
    case $s in
      all) for k in "${steps_known[@]}"; do want[$k]=1; done ;;
      user) want[user-before]=1; want[user-run]=1 ;;
      user-before | root-run | root-test | user-run | user-test | deb) want[$s]=1 ;;
      *) echo "$me: no step '$s' (steps: ${steps_known[*]}, user, all)" >&2; exit 2 ;;
    esac
  done
fi
[ -z "$user_test" ] || want[user-test]=1

if [ "$(id -u)" -ne 0 ]; then
  echo "$me: needs root (debootstrap, chroot and mounts): sudo tools/$me" >&2
  exit 2
fi
for tool in debootstrap chroot tmux git tar timeout getopt mount; do
  command -v "$tool" >/dev/null || { echo "$me: needs $tool on this machine" >&2; exit 2; }
done

suite=bookworm
arch=$(dpkg --print-architecture)
user=ada
user_home=/home/$user

# --- the mirror: this machine's own apt sources, so the root gets what this
# machine gets (deb822 first, then the one-line format).
mirror=""
security=""
read_sources() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # One stanza per blank-line-separated block: its URIs and Suites.
    awk -v RS= '{
      uris = ""; suites = ""
      n = split($0, line, "\n")
      for (i = 1; i <= n; i++) {
        if (line[i] ~ /^URIs:/) { uris = line[i]; sub(/^URIs:[ \t]*/, "", uris) }
        if (line[i] ~ /^Suites:/) { suites = line[i]; sub(/^Suites:[ \t]*/, "", suites) }
      }
      split(uris, u, /[ \t]+/)
      if (suites ~ /(^| )bookworm-security( |$)/) print "security", u[1]
      else if (suites ~ /(^| )bookworm( |$)/) print "mirror", u[1]
    }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
      i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
      if ($(i+1) == "bookworm-security") print "security", $i
      else if ($(i+1) == "bookworm") print "mirror", $i
    }' "$f"
  done
}
while read -r kind uri; do
  case $kind in
    mirror) [ -n "$mirror" ] || mirror=$uri ;;
    security) [ -n "$security" ] || security=$uri ;;
  esac
done < <(read_sources)
if [ -z "$mirror" ]; then
  echo "$me: this machine's apt sources name no bookworm mirror to build the root from" >&2
  exit 2
fi
[ -n "$security" ] || security=${mirror%/debian}/debian-security

# --- places: unique names, the root under /var/tmp (it grows to gigabytes).
[ -n "$logs" ] || logs=$(mktemp -d /var/tmp/glyf-fresh-logs.XXXXXX)
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)
root=$(mktemp -d /var/tmp/glyf-fresh-root.XXXXXX)
# mktemp's 0700 would be the root's /: no user could reach a file in it.
chmod 755 "$root"
work=$(mktemp -d /tmp/glyf-fresh-work.XXXXXX)
tmux_sock=$work/tmux.sock
summary=$logs/summary.txt
: >"$summary"
say() { printf '%s\n' "$*" | tee -a "$summary"; }
t0=$EPOCHREALTIME
seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }'; }
results=()
failed=""
step_name=""
print_summary() {
  local r
  say "== summary ($(seconds_since "$t0") s in all; logs in $logs)"
  for r in "${results[@]}"; do say "   $r"; done
}

# --- leaving: whatever ends the run (an error, Ctrl+C, a signal), processes
# still inside the root end, its mounts go and the root is removed.
root_pids() {
  local p r
  for p in /proc/[0-9]*; do
    r=$(readlink "$p/root" 2>/dev/null) || continue
    case $r in "$root" | "$root"/*) echo "${p#/proc/}" ;; esac
  done
}
end_root_processes() {
  local pids i
  pids=$(root_pids)
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    pids=$(root_pids)
    [ -n "$pids" ] || return 0
    sleep 0.1
  done
  # shellcheck disable=SC2086
  kill -KILL $pids 2>/dev/null || true
  sleep 0.5
}
root_mounts() {
  # mountinfo's fifth field is the mount point; deepest first.
  awk -v r="$root" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}
unmount_all() {
  local m
  for m in $(root_mounts); do
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
}
cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  exec 1>&3 2>&4
  [ -z "$bounded_pid" ] || kill -TERM "$bounded_pid" 2>/dev/null || true
  tmux -S "$tmux_sock" kill-server 2>/dev/null || true
  end_root_processes
  unmount_all
  if [ -n "$(root_mounts)" ]; then
    echo "$me: still mounted under $root, left in place:" >&2
    root_mounts >&2
  elif [ -n "$keep" ]; then
    echo "$me: the root is kept: $root (remove it with rm -rf --one-file-system $root)" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  rm -rf "$work"
  echo "$me: logs in $logs" >&2
  exit "$status"
}
# A trap may run inside a command's redirection (a step's log): what it and
# the cleanup say goes to the script's own output, kept on fds 3 and 4.
exec 3>&1 4>&2
stopped() { # how the run was stopped, and the steps done by then
  exec 1>&3 2>&4
  say ""
  say "$me: $1${step_name:+ during $step_name}"
  print_summary
}
trap cleanup EXIT
trap 'stopped interrupted; exit 130' INT
trap 'stopped terminated; exit 143' TERM HUP

# bounded SECONDS COMMAND...: COMMAND ended after SECONDS. It runs in the
# background and is waited for, so that Ctrl+C or a signal to this script is
# handled at once: bash runs a trap only once a foreground command ends, and
# timeout puts its command out of the terminal's reach. A command started
# in the background from a script has SIGINT and SIGQUIT ignored; env gives
# them back, since the tests send them.
bounded_pid=""
bounded() {
  local secs=$1 status=0
  shift
  env --default-signal=INT,QUIT timeout --kill-after=30 "$secs" "$@" &
  bounded_pid=$!
  wait "$bounded_pid" || status=$?
  bounded_pid=""
  return "$status"
}

# --- timing and the packages each command installs.
installed() {
  chroot "$root" dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' 2>/dev/null |
    awk '$1 == "ii" { print $2 }' | sort
}
pkg_before=$work/packages.before
pkgs_mark() { installed >"$pkg_before"; }
# pkgs_report WHAT FILE: the packages installed since pkgs_mark.
pkgs_report() {
  local what=$1 file=$2 n
  installed | comm -13 "$pkg_before" - >"$file"
  n=$(wc -l <"$file")
  if [ "$n" -eq 0 ]; then
    say "   packages installed by $what: none"
  elif [ "$n" -le 30 ]; then
    say "   packages installed by $what: $n: $(tr '\n' ' ' <"$file")"
  else
    say "   packages installed by $what: $n (list: $file)"
  fi
}

# --- what the commands run with. env -i: the root sees none of this
# machine's environment but what a login would set, and the one exception
# below.
root_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
# These machines reach the npm registry through a network that signs TLS
# with a CA of its own; this machine's bundle carries it, a user's machine
# neither has nor needs it. So it goes into the root as a file of its own,
# named by NODE_EXTRA_CA_CERTS for Node.js alone: the root's CA store (what
# apt, git and the rest trust) stays Debian's. Only where this machine
# itself sets NODE_EXTRA_CA_CERTS, which is how this network shows.
ca_in_root=""
env_for() { # who: prints NAME=VALUE lines
  if [ "$1" = root ]; then
    printf '%s\n' HOME=/root USER=root LOGNAME=root SHELL=/bin/bash PATH=$root_path
  else
    printf '%s\n' HOME=$user_home USER=$user LOGNAME=$user SHELL=/bin/bash PATH=$user_path
  fi
  [ -z "$ca_in_root" ] || echo "NODE_EXTRA_CA_CERTS=$ca_in_root"
}
# in_root WHO DIR SCRIPT [NAME=VALUE...]: the chroot command line, in array cmd.
in_root() {
  local who=$1 dir=$2 script=$3
  shift 3
  local e=()
  mapfile -t e < <(env_for "$who")
  cmd=(chroot "$root")
  # setpriv, not su or sudo: the user's groups and ids and nothing else, no
  # PAM session of a login that the root does not have.
  [ "$who" = root ] || cmd+=(setpriv --reuid="$user" --regid="$user" --init-groups)
  cmd+=(/usr/bin/env -i "${e[@]}" "$@" /bin/bash -c "cd $dir && $script")
}

step_start() {
  step_t=$EPOCHREALTIME
  step_name=$1
  say ""
  say "== $1: $2"
}
step_end() { # name PASS|FAIL [why]
  local s
  s=$(seconds_since "$step_t")
  say "   $2 in ${s} s${3:+: $3}"
  results+=("$(printf '%-12s %-4s %6s s' "$1" "$2" "$s")")
  step_name=""
  [ "$2" = PASS ] || failed=1
  local left
  left=$(root_pids | xargs -r ps -o pid=,comm= -p 2>/dev/null || true)
  if [ -n "$left" ]; then
    say "   processes the step left in the root, ended now: $(echo "$left" | awk '{ print $2 }' | tr '\n' ' ')"
    end_root_processes
  fi
}

say "$me: $(date -u '+%Y-%m-%d %H:%M:%S UTC'), checkout $src"
say "   root: $root (debootstrap $suite, variant $variant, $arch)"
say "   mirror: $mirror, security: $security"
say "   logs: $logs"
steps_run=()
for s in "${steps_known[@]}"; do [ -z "${want[$s]:-}" ] || steps_run+=("$s"); done
say "   steps: ${steps_run[*]}"

# --- the root.
step_start base "debootstrap --variant=$variant $suite, apt's sources, upgrade"
if [ "$variant" = minbase ]; then
  # minbase: the Required packages and apt, what a container image of
  # Debian 12 is; every machine a new user has carries at least these, so
  # what passes here passes where the installer added more.
  vopt=(--variant=minbase)
else
  vopt=()
fi
t=$EPOCHREALTIME
if [ -n "$cache" ]; then
  mkdir -p "$cache"
  tarball=$(cd "$cache" && pwd)/debootstrap-$suite-$variant-$arch.tgz
  if [ ! -f "$tarball" ]; then
    scratch=$(mktemp -d /var/tmp/glyf-fresh-tarball.XXXXXX)
    bounded 1800 debootstrap "${vopt[@]}" --make-tarball="$tarball.part" "$suite" "$scratch" "$mirror" \
      >"$logs/debootstrap-tarball.log" 2>&1 || {
      rm -rf --one-file-system "$scratch"
      say "   debootstrap --make-tarball failed: $logs/debootstrap-tarball.log"
      tail -n 5 "$logs/debootstrap-tarball.log" | tee -a "$summary"
      exit 1
    }
    rm -rf --one-file-system "$scratch"
    mv "$tarball.part" "$tarball"
    say "   download kept in $tarball ($(seconds_since "$t") s)"
  else
    say "   download from the cache: $tarball"
  fi
  dopt=(--unpack-tarball="$tarball")
else
  dopt=()
fi
t=$EPOCHREALTIME
bounded 1800 debootstrap "${vopt[@]}" "${dopt[@]}" "$suite" "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 || {
  say "   debootstrap failed: $logs/debootstrap.log"
  tail -n 5 "$logs/debootstrap.log" | tee -a "$summary"
  exit 1
}
say "   debootstrap: $(seconds_since "$t") s, $(installed | wc -l) packages"

# The same sources a user's Debian 12 has after the installer: the release,
# its updates and security, so packages match the ones a user gets.
rm -f "$root/etc/apt/sources.list"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# The root is no booted system: a daemon a package would start there (dbus,
# a JACK service) would outlive its step as a child of this script.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

if [ -n "$host_ca" ] && [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
  mkdir -p "$root/usr/local/share/glyf-fresh-check"
  cp -L "$NODE_EXTRA_CA_CERTS" "$root/usr/local/share/glyf-fresh-check/host-ca.crt"
  ca_in_root=/usr/local/share/glyf-fresh-check/host-ca.crt
  say "   this network's CA bundle is handed to Node.js: NODE_EXTRA_CA_CERTS=$ca_in_root"
fi

# Mounts as a booted system has them. /dev/shm is a tmpfs of the root's own:
# JACK keeps its server's sockets and semaphores there, and the root's
# servers must not meet this machine's. /run is new and empty, as at boot.
mount -t proc proc "$root/proc"
mount --bind /sys "$root/sys"
mount --make-private "$root/sys"
mount --bind /dev "$root/dev"
mount --make-private "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount --make-private "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount -t tmpfs -o mode=755,nosuid,nodev run "$root/run"

t=$EPOCHREALTIME
pkgs_mark
bounded 1800 chroot "$root" /usr/bin/env -i PATH=$root_path DEBIAN_FRONTEND=noninteractive \
  /bin/bash -c 'apt-get update -q && apt-get upgrade -y -q' >"$logs/base-upgrade.log" 2>&1 || {
  say "   apt-get update/upgrade in the root failed: $logs/base-upgrade.log"
  tail -n 5 "$logs/base-upgrade.log" | tee -a "$summary"
  exit 1
}
upgraded=$(grep -oE '^[0-9]+ upgraded' "$logs/base-upgrade.log" | tail -n 1 || true)
say "   apt-get update, upgrade: $(seconds_since "$t") s, ${upgraded:-0 upgraded}"
pkgs_report "the upgrade" "$logs/base.packages"
chroot "$root" useradd --create-home --shell /bin/bash "$user"
if [ -e "$root/usr/bin/sudo" ]; then
  say "   user $user made; this root has sudo, though $user may not use it"
else
  say "   user $user made; no sudo in the root"
fi
say "   $(installed | wc -l) packages installed in the root"

# --- the working tree: tracked files and untracked ones git does not
# ignore, without build folders, as the user's git clone would have them
# plus what is not committed yet. Each copy is made a git repository of one
# commit: the format check runs only in a git checkout, as a clone is.
git -C "$src" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do
    [[ $f =~ (^|/)build(-[^/]*)?/ ]] && continue
    [ -e "$src/$f" ] || [ -L "$src/$f" ] || continue # deleted, not yet committed
    printf '%s\0' "$f"
  done >"$work/files"
tar -C "$src" --null -T "$work/files" -cf "$work/tree.tar"
head=$(git -C "$src" rev-parse --short HEAD)
dirty=$(git -C "$src" status --porcelain --untracked-files=all | wc -l)
say "   working tree: $(tr -cd '\0' <"$work/files" | wc -c) files, at $head with $dirty changed or new"
# copy_tree DIR [OWNER]: DIR inside the root.
copy_tree() {
  local d=$root$1
  mkdir -p "$d"
  tar -C "$d" -xf "$work/tree.tar"
  git -C "$d" -c init.defaultBranch=main init -q
  git -C "$d" add -A
  git -C "$d" -c user.name="fresh check" -c user.email=fresh-check@localhost \
    commit -q -m "working tree of $head" --no-verify
  if [ -n "${2:-}" ]; then
    local ids
    ids=$(chroot "$root" id -u "$2"):$(chroot "$root" id -g "$2")
    chown -R "$ids" "$d"
  fi
}
step_end base PASS

# --- the terminal: a tmux server of this run's own, its pane running the
# command in the root. The pane's shell writes the command's status to a
# file: tmux 3.3a marks a pane dead when its terminal closes but at times
# leaves the process unreaped for seconds, its pane_dead_status empty (seen
# here with a three-line Python program as well, a third of the runs under
# load).
cat >"$work/tmux.conf" <<'EOF'
set -g remain-on-exit on
set -g history-limit 5000
EOF
# run_in_terminal WHO DIR LOG: tools/run.sh in a 100x30 terminal until the
# welcome screen, then Escape; glyf's status must be 0.
run_in_terminal() {
  local who=$1 dir=$2 log=$3 t s screen status line
  local status_file=$work/pane.status
  rm -f "$status_file"
  in_root "$who" "$dir" "tools/run.sh"
  # The pane's TERM is tmux's own, as in any terminal.
  line="$(printf '%q ' "${cmd[@]:0:$((${#cmd[@]} - 3))}") TERM=\"\$TERM\" $(printf '%q ' "${cmd[@]: -3}")"
  line+="; echo \$? >$(printf '%q' "$status_file")"
  tmux -S "$tmux_sock" kill-server 2>/dev/null || true
  t=$EPOCHREALTIME
  tmux -S "$tmux_sock" -f "$work/tmux.conf" new-session -d -s glyf -x 100 -y 30 "$line"
  screen=""
  while :; do
    screen=$(tmux -S "$tmux_sock" capture-pane -p -t glyf 2>/dev/null || true)
    if grep -q "Welcome to Glyphcaster" <<<"$screen"; then break; fi
    if [ -s "$status_file" ] || [ "$(seconds_since "$t")" -ge "$run_timeout" ]; then
      sleep 0.5 # the last lines, written as the command ended
      tmux -S "$tmux_sock" capture-pane -p -S - -t glyf >"$log" 2>/dev/null || true
      if [ -s "$status_file" ]; then
        say "   tools/run.sh ended with status $(cat "$status_file") before the welcome screen (screen: $log)"
      else
        say "   no welcome screen within $run_timeout s (screen: $log)"
      fi
      grep -v '^$' "$log" | tail -n 8 | sed 's/^/   | /' | tee -a "$summary"
      return 1
    fi
    sleep 0.5
  done
  s=$(seconds_since "$t")
  printf '%s\n' "$screen" >"$log"
  say "   welcome screen after $s s (screen: $log)"
  tmux -S "$tmux_sock" send-keys -t glyf Escape
  t=$EPOCHREALTIME
  while [ ! -s "$status_file" ]; do
    if [ "$(seconds_since "$t")" -ge 30 ]; then
      { echo "--- 30 s after Escape:"; tmux -S "$tmux_sock" capture-pane -p -S - -t glyf; } >>"$log"
      say "   glyf did not end within 30 s of Escape"
      return 1
    fi
    sleep 0.2
  done
  status=$(cat "$status_file")
  { echo "--- after Escape:"; tmux -S "$tmux_sock" capture-pane -p -S - -t glyf; } >>"$log"
  tmux -S "$tmux_sock" kill-server 2>/dev/null || true
  say "   Escape: glyf ended with status $status"
  [ "$status" = 0 ]
}

# ctest's closing line, or the failures, from a test log.
test_summary() {
  local log=$1
  if grep -qE '^[0-9]+% tests passed' "$log"; then
    grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 | sed 's/^/   ctest: /' | tee -a "$summary"
    sed -n '/^The following tests FAILED:/,/^$/p' "$log" | sed 's/^/   | /' | tee -a "$summary"
  elif grep -q '^CMake Error' "$log"; then
    say "   ctest did not run: cmake stopped"
    grep -A 3 '^CMake Error' "$log" | head -n 12 | sed 's/^/   | /' | tee -a "$summary"
  else
    say "   ctest did not run; the log's last lines:"
    tail -n 12 "$log" | sed 's/^/   | /' | tee -a "$summary"
  fi
}
# run_tests WHO DIR NAME
run_tests() {
  local who=$1 dir=$2 name=$3 status=0
  in_root "$who" "$dir" "tools/test.sh" CI=true
  pkgs_mark
  bounded "$test_timeout" "${cmd[@]}" </dev/null >"$logs/$name.log" 2>&1 || status=$?
  pkgs_report "tools/test.sh" "$logs/$name.packages"
  say "   tools/test.sh: status $status (log: $logs/$name.log)"
  [ "$status" -ne 124 ] || say "   (ended by the $test_timeout s bound)"
  test_summary "$logs/$name.log"
  return "$status"
}

if [ -n "${want[user-before]:-}" ] || [ -n "${want[user-run]:-}" ] || [ -n "${want[user-test]:-}" ]; then
  copy_tree "$user_home/glyphcaster" "$user"
fi
if [ -n "${want[root-run]:-}" ] || [ -n "${want[root-test]:-}" ]; then
  copy_tree /root/glyphcaster
fi

# --- user-before: nothing installed yet; each command must say what root
# has to run, and fail, rather than stop at a sudo that is not there.
if [ -n "${want[user-before]:-}" ]; then
  step_start user-before "as $user (no sudo), before root installed anything"
  ok=1
  for c in run test; do
    in_root "$user" "$user_home/glyphcaster" "tools/$c.sh" CI=true
    status=0
    pkgs_mark
    bounded 300 "${cmd[@]}" </dev/null >"$logs/user-before-$c.log" 2>&1 || status=$?
    say "   tools/$c.sh: status $status (log: $logs/user-before-$c.log)"
    sed 's/^/   | /' "$logs/user-before-$c.log" | head -n 12 | tee -a "$summary"
    if [ "$status" -eq 0 ]; then
      say "   tools/$c.sh passed as a user without sudo on a bare system: it cannot have installed"; ok=""
    elif [ "$status" -eq 127 ]; then
      say "   tools/$c.sh: status 127 (a command not found; sudo?)"; ok=""
    fi
    if ! grep -q 'apt-get install' "$logs/user-before-$c.log"; then
      say "   tools/$c.sh: no 'apt-get install' line for root to run"; ok=""
    fi
    if [ -n "$(installed | comm -13 "$pkg_before" -)" ]; then
      say "   tools/$c.sh installed packages as a user"; ok=""
    fi
  done
  if [ -n "$ok" ]; then step_end user-before PASS; else step_end user-before FAIL; fi
fi

if [ -n "${want[root-run]:-}" ]; then
  step_start root-run "tools/run.sh as root, in a terminal"
  pkgs_mark
  st=PASS
  run_in_terminal root /root/glyphcaster "$logs/root-run.screen" || st=FAIL
  pkgs_report "tools/run.sh" "$logs/root-run.packages"
  cp "$root/root/glyphcaster/build/run-build.log" "$logs/root-run-build.log" 2>/dev/null || true
  step_end root-run $st
fi

if [ -n "${want[root-test]:-}" ]; then
  step_start root-test "CI=true tools/test.sh as root, no standard input"
  if run_tests root /root/glyphcaster root-test; then step_end root-test PASS; else step_end root-test FAIL; fi
fi

if [ -n "${want[user-run]:-}" ]; then
  step_start user-run "tools/run.sh as $user, in a terminal"
  pkgs_mark
  st=PASS
  run_in_terminal "$user" "$user_home/glyphcaster" "$logs/user-run.screen" || st=FAIL
  pkgs_report "tools/run.sh" "$logs/user-run.packages"
  cp "$root$user_home/glyphcaster/build/run-build.log" "$logs/user-run-build.log" 2>/dev/null || true
  step_end user-run $st
fi

if [ -n "${want[user-test]:-}" ]; then
  step_start user-test "CI=true tools/test.sh as $user, no standard input"
  if run_tests "$user" "$user_home/glyphcaster" user-test; then step_end user-test PASS; else step_end user-test FAIL; fi
fi

# --- deb: the package as a Debian build would make it, in a tree of its
# own (the .deb lands in the folder above), then installed and tried.
deb_step() {
  local d=/root/deb/glyphcaster status t
  copy_tree "$d"
  if [ ! -f "$root$d/debian/control" ]; then
    say "   no debian/control in the working tree: there is no Debian package to build"
    return 1
  fi
  # Build-Depends without Recommends, as Debian's build daemons install them:
  # what the package builds with must be declared.
  t=$EPOCHREALTIME
  pkgs_mark
  in_root root "$d" "apt-get build-dep -y -q --no-install-recommends ./" DEBIAN_FRONTEND=noninteractive
  status=0
  bounded 1800 "${cmd[@]}" </dev/null >"$logs/deb-build-dep.log" 2>&1 || status=$?
  say "   apt-get build-dep ./: status $status, $(seconds_since "$t") s (log: $logs/deb-build-dep.log)"
  pkgs_report "apt-get build-dep" "$logs/deb-build-dep.packages"
  [ "$status" -eq 0 ] || { tail -n 8 "$logs/deb-build-dep.log" | sed 's/^/   | /' | tee -a "$summary"; return 1; }

  t=$EPOCHREALTIME
  in_root root "$d" "dpkg-buildpackage -b -us -uc"
  status=0
  bounded 3600 "${cmd[@]}" </dev/null >"$logs/deb-build.log" 2>&1 || status=$?
  say "   dpkg-buildpackage -b -us -uc: status $status, $(seconds_since "$t") s (log: $logs/deb-build.log)"
  [ "$status" -eq 0 ] || { tail -n 12 "$logs/deb-build.log" | sed 's/^/   | /' | tee -a "$summary"; return 1; }
  local debs
  debs=$(cd "$root/root/deb" && ls -- *.deb 2>/dev/null || true)
  say "   built: $(echo "$debs" | tr '\n' ' ')"
  local deb
  deb=$(grep -E "^glyphcaster_[^_]+_$arch\.deb$" <<<"$debs" | head -n 1 || true)
  [ -n "$deb" ] || { say "   no glyphcaster_VERSION_$arch.deb among them (glyphcaster_1.2-1_$arch.deb expected)"; return 1; }
  [ "$deb" = "glyphcaster_1.2-1_$arch.deb" ] || say "   (named $deb, not glyphcaster_1.2-1_$arch.deb)"
  cp "$root"/root/deb/*.deb "$logs/"

  # The build's packages go before the package is installed: what it needs
  # at run time must come from its Depends, as on a user's machine. (The
  # build-dep step already brought man-db, for one.)
  t=$EPOCHREALTIME
  in_root root /root/deb "xargs -a /root/deb/build-dep.packages apt-get purge -y -q" DEBIAN_FRONTEND=noninteractive
  cp "$logs/deb-build-dep.packages" "$root/root/deb/build-dep.packages"
  status=0
  bounded 900 "${cmd[@]}" </dev/null >"$logs/deb-purge.log" 2>&1 || status=$?
  say "   apt-get purge of the $(wc -l <"$logs/deb-build-dep.packages") build-dep packages: status $status, $(seconds_since "$t") s, $(installed | wc -l) packages left"
  [ "$status" -eq 0 ] || { tail -n 8 "$logs/deb-purge.log" | sed 's/^/   | /' | tee -a "$summary"; return 1; }

  t=$EPOCHREALTIME
  pkgs_mark
  in_root root /root/deb "apt-get install -y -q --no-install-recommends ./$deb" DEBIAN_FRONTEND=noninteractive
  status=0
  bounded 900 "${cmd[@]}" </dev/null >"$logs/deb-install.log" 2>&1 || status=$?
  say "   apt-get install ./$deb: status $status, $(seconds_since "$t") s (log: $logs/deb-install.log)"
  pkgs_report "installing $deb" "$logs/deb-install.packages"
  [ "$status" -eq 0 ] || { tail -n 8 "$logs/deb-install.log" | sed 's/^/   | /' | tee -a "$summary"; return 1; }
  chroot "$root" dpkg -L glyphcaster >"$logs/deb-files.txt" 2>&1 || true
  say "   its files: $logs/deb-files.txt"

  local ok=1 out
  # From the installed package, not the build tree: a folder of no project.
  in_root root /tmp "glyf --version"
  status=0
  out=$(timeout 30 "${cmd[@]}" </dev/null 2>&1) || status=$?
  say "   glyf --version: status $status: $(head -n 3 <<<"$out" | tr '\n' ' ')"
  [ "$status" -eq 0 ] || ok=""
  in_root root /tmp "glyf --list"
  status=0
  out=$(timeout 30 "${cmd[@]}" </dev/null 2>&1) || status=$?
  say "   glyf --list (no MIDI system here): status $status:"
  head -n 8 <<<"$out" | sed 's/^/   | /' | tee -a "$summary"
  # Any status glyf gives itself is an answer; a signal or no program is not.
  [ "$status" -lt 126 ] || { say "   glyf --list did not end by itself"; ok=""; }

  t=$EPOCHREALTIME
  pkgs_mark
  in_root root /tmp "apt-get install -y -q --no-install-recommends man-db" DEBIAN_FRONTEND=noninteractive
  status=0
  bounded 900 "${cmd[@]}" </dev/null >"$logs/deb-man-db.log" 2>&1 || status=$?
  say "   apt-get install man-db: status $status, $(seconds_since "$t") s"
  pkgs_report "installing man-db" "$logs/deb-man-db.packages"
  in_root root /tmp "man glyf" MANWIDTH=80
  status=0
  out=$(timeout 60 "${cmd[@]}" </dev/null 2>"$logs/deb-man.err") || status=$?
  printf '%s\n' "$out" >"$logs/deb-man.txt"
  say "   man glyf: status $status, $(wc -l <<<"$out") lines (text: $logs/deb-man.txt)"
  head -n 6 <<<"$out" | sed 's/^/   | /' | tee -a "$summary"
  if [ "$status" -ne 0 ] || ! grep -q glyf <<<"$out"; then
    sed 's/^/   | /' "$logs/deb-man.err" | head -n 5 | tee -a "$summary"
    ok=""
  fi
  [ -n "$ok" ]
}
if [ -n "${want[deb]:-}" ]; then
  step_start deb "the Debian package: build-dep, dpkg-buildpackage -b, install, try"
  if deb_step; then step_end deb PASS; else step_end deb FAIL; fi
fi

say ""
print_summary
[ -z "$failed" ]
