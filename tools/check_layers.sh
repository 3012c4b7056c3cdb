#!/usr/bin/env bash
# check_layers.sh [ROOT]: every quoted #include of every C++ and assembly
# source (those in git, or every one below ROOT outside a git checkout)
# goes where tools/layers.txt lets its folder go; names each include that
# does not, and fails then.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

declare -A allowed
units=()
while read -r unit rest; do
  [[ -z $unit || $unit == \#* ]] && continue
  units+=("$unit")
  allowed[$unit]=" $unit $rest "
done <tools/layers.txt

# The folder (or lone header) of the table a path belongs to; empty when none.
unit_of() {
  local path=$1 best="" unit
  for unit in "${units[@]}"; do
    if [[ $path == "$unit" || ($unit == */ && $path == "$unit"*) ]] && ((${#unit} > ${#best})); then
      best=$unit
    fi
  done
  printf '%s' "$best"
}

status=0
count=0
while IFS= read -r -d '' file; do
  from=$(unit_of "$file")
  if [[ -z $from ]]; then
    echo "$file: its folder is not in tools/layers.txt"
    status=1
    continue
  fi
  [[ ${allowed[$from]} == *" * "* ]] && continue
  while IFS= read -r included; do
    count=$((count + 1))
    to=$(unit_of "$included")
    if [[ -z $to || ${allowed[$from]} != *" $to "* ]]; then
      echo "$file includes \"$included\": $from may not include ${to:-that}"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cc' '*.h' '*.S'
else
  find . -path './build*' -prune -o -type f \( -name '*.cc' -o -name '*.h' -o -name '*.S' \) \
    -printf '%P\0'
fi)
echo "layers: $count includes looked at, status $status"
exit $status
