#!/usr/bin/env bash
# Builds glyf and its benchmarks and runs them all: glyf beside dialog, nano,
# and a one-client libjack program on a private JACK server, then the start-up
# script. Benchmarks are not tests: their figures vary with the machine's
# load, so they are printed, never checked. Usage: tools/bench.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh --bench
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$(nproc)" --target glyf glyf_benchmark glyf_jack_one_client
echo
build/tests/e2e/glyf_benchmark build/glyf/glyf build/tests/e2e/glyf_jack_one_client "${1:-15}"
echo
echo "start-up script (Python's fork included):"
GLYF=build/glyf/glyf python3 tests/e2e/benchmark_startup.py
