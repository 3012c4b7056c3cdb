#!/usr/bin/env bash
# Compiles every source of the program code (app, midi, screen, and base, whose
# headers are compiled one by one) with the flags of the DOS build, so nothing
# hosted (heap, exceptions, iostream, libgcc helpers) creeps in unnoticed.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags=(-m16 -march=i386 -std=c++20 -Os -ffreestanding -nostdlib -fno-exceptions -fno-rtti
  -fno-threadsafe-statics -fno-pic -fno-pie -fno-stack-protector -fcf-protection=none
  -fno-asynchronous-unwind-tables -Wall -Wextra -Wpedantic -Werror -I"$root")
status=0
count=0
for f in "$root"/app/*.cc "$root"/midi/*.cc "$root"/screen/*.cc "$root"/base/*.cc \
  "$root"/base/*.h; do
  [ -e "$f" ] || continue
  count=$((count + 1))
  name=${f#"$root"/}
  # A header is compiled through a one-line source, as its users see it.
  if [[ $f == *.h ]]; then
    printf '#include "%s"\n' "$name" >"$out/source.cc"
    source=$out/source.cc
  else
    source=$f
  fi
  if ! g++ "${flags[@]}" -c "$source" -o "$out/${name//\//_}.o"; then
    echo "not freestanding: $name"
    status=1
  fi
done
echo "freestanding compile: $count files, status $status"
exit $status
