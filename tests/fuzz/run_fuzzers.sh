#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs each for a bounded time: any crash, hang or broken
# invariant fails. Usage: run_fuzzers.sh SOURCE_ROOT BUILD_DIR [SECONDS]
set -euo pipefail
root=$1
out=$2
seconds=${3:-20}
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -I"$root")
status=0
for target in key_decoder midi_assembler; do
  case $target in
    key_decoder) sources=("$root"/host/terminal/{key_decoder,key_parser,key_map,cp437}.cc) ;;
    midi_assembler) sources=("$root/host/midi/midi_assembler.cc") ;;
  esac
  clang++ "${flags[@]}" "$root/tests/fuzz/${target}_fuzz.cc" "${sources[@]}" -o "$out/${target}_fuzz"
  mkdir -p "$out/corpus-$target"
  if ! "$out/${target}_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
      -print_final_stats=1 "$out/corpus-$target" > "$out/$target.log" 2>&1; then
    echo "fuzzing $target failed:"
    tail -40 "$out/$target.log"
    status=1
  else
    echo "fuzzing $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/$target.log" | grep -o '[0-9]*$') runs, no fault"
  fi
done
exit $status
