#!/usr/bin/env bash
# Runs one libFuzzer target: first on the inputs that once broke it (each must
# pass), then for a bounded time from a fresh corpus in a temporary folder,
# removed afterwards. Any crash, hang or broken invariant fails; the input
# that did it is kept beside the target.
# Usage: run_fuzzer.sh TARGET SECONDS [REGRESSION_INPUT...]
set -euo pipefail
target=$1
seconds=$2
shift 2
name=$(basename "$target")
log=$(mktemp /tmp/gf.XXXXXX)
corpus=$(mktemp -d /tmp/gf.XXXXXX)
trap 'rm -rf "$corpus" "$log"' EXIT
options=(-timeout=5 -rss_limit_mb=2048 -artifact_prefix="$(dirname "$target")/")
if [ $# -gt 0 ] && ! "$target" "${options[@]}" "$@" > "$log" 2>&1; then
  echo "$name fails on an input that broke it before:"
  tail -40 "$log"
  exit 1
fi
if ! "$target" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$corpus" \
    > "$log" 2>&1; then
  echo "fuzzing $name failed:"
  tail -40 "$log"
  exit 1
fi
runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
echo "fuzzing $name: $runs runs, $# earlier inputs, no fault"
