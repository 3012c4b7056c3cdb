#!/usr/bin/env bash
# check_freestanding.sh ROOT FLAGS... -- FILES...: compiles every file of the
# program code with the flags of the DOS build (cmake/glyf_program.cmake, as
# the test command passes them), a header through a one-line source as its
# users see it, so nothing hosted (heap, exceptions, iostream, libgcc
# helpers) creeps in unnoticed. ROOT names the files in what it says.
set -euo pipefail
root=$1
shift
flags=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  flags+=("$1")
  shift
done
if [ $# -eq 0 ] || [ ${#flags[@]} -eq 0 ]; then
  echo "usage: $0 ROOT FLAGS... -- FILES..." >&2
  exit 2
fi
shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
count=0
for f in "$@"; do
  count=$((count + 1))
  name=${f#"$root"/}
  if [[ $f == *.h ]]; then
    printf '#include "%s"\n' "$f" >"$out/source.cc"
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
