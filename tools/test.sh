#!/usr/bin/env bash
# Builds everything and runs every test: unit tests on the simulated PC, the
# freestanding compile of the program code, and the end-to-end tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh --tests
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)"
