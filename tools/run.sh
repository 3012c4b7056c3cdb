#!/usr/bin/env bash
# Builds glyf and starts it; options are passed on (see glyf --help). The
# build's own output goes to build/run-build.log: nothing comes before the
# screen when glyf is up to date, one line while it builds, the log when the
# build fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh
mkdir -p build
log=build/run-build.log
if [ ! -f build/CMakeCache.txt ]; then
  echo "tools/run.sh: configuring the build in build/" >&2
  cmake --preset default -DGLYF_ALL_TESTS=OFF >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
fi
cmake --build --preset default -j"$(nproc)" --target glyf >"$log" 2>&1 &
build=$!
said=""
# Until the build ends (make's own bound): say so once it compiles or links.
while kill -0 "$build" 2>/dev/null; do
  if [ -z "$said" ] && grep -qE '^\[ *[0-9]+%\] (Building|Linking)|^-- Configuring' "$log"; then
    echo "tools/run.sh: building build/host/glyf ..." >&2
    said=1
  fi
  sleep 0.1
done
wait "$build" || { cat "$log" >&2; exit 1; }
exec build/host/glyf "$@"
