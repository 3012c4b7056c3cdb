#!/usr/bin/env bash
# Builds glyf and starts it; options are passed on (see glyf --help). apt's
# and the build's output go to build/run.log: nothing comes before the screen
# when glyf is up to date, one line while it installs or builds, the log's
# end when that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
glyf=build/glyf/glyf
log=build/run.log

# --help (before --send, whose words are names) needs no build when glyf is
# there, and says what would happen when it is not.
for arg in "$@"; do
  case $arg in
    --send) break ;;
    -h | --help)
      [ -x "$glyf" ] && exec "$glyf" "$@"
      missing=$(tools/setup.sh --list)
      cat <<HELP
Usage: tools/run.sh [GLYF OPTION]...
Builds glyf (the Linux front end of Glyphcaster) into $glyf and starts it
with the options given. glyf is not built yet, so a run will first
${missing:+install the missing Debian packages ($missing),
}configure build/ and build glyf (a few minutes; the output goes to $log).
Once it is built, tools/run.sh --help shows glyf's options.
HELP
      exit 0
      ;;
  esac
done

mkdir -p build
: >"$log"
said=""
missing=$(tools/setup.sh --list)
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    exec tools/setup.sh  # it says what root must run, and fails
  fi
  echo "tools/run.sh: installing $(wc -w <<<"$missing") Debian packages, then building $glyf (log: $log) ..." >&2
  said=1
  tools/setup.sh --log "$log"
fi

build_failed() {
  echo "tools/run.sh: the build failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
}
if [ ! -f build/CMakeCache.txt ]; then
  [ -n "$said" ] || echo "tools/run.sh: configuring and building $glyf (log: $log) ..." >&2
  said=1
  cmake --preset dev >>"$log" 2>&1 || build_failed
fi
cmake --build --preset dev -j"$(nproc)" --target glyf >>"$log" 2>&1 &
build=$!
# Until the build ends (make's own bound): say so once it compiles or links.
while kill -0 "$build" 2>/dev/null; do
  if [ -z "$said" ] && grep -qE '^\[ *[0-9]+%\] (Building|Linking)|^-- Configuring' "$log"; then
    echo "tools/run.sh: building $glyf (log: $log) ..." >&2
    said=1
  fi
  sleep 0.1
done
wait "$build" || build_failed
exec "$glyf" "$@"
