#!/usr/bin/env bash
# Builds glyf and starts it; options are passed on (see glyf --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh
cmake --preset default -DGLYF_ALL_TESTS=OFF >/dev/null || cmake --preset default -DGLYF_ALL_TESTS=OFF
cmake --build --preset default -j"$(nproc)" --target glyf
exec build/host/glyf "$@"
