#!/usr/bin/env bash
# check_opcodes_test.sh CHECK AS LD OBJDUMP NM: the opcode check (CHECK,
# dos/check_opcodes.sh) passes clean code and names every instruction a 386
# or an 8086 start-up cannot run.
set -euo pipefail
check=$1 as=$2 ld=$3 objdump=$4
export NM=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {  # name, 8086 part, 386 part
  printf '.code16\n.globl _start\n_start:\n%s\ndos_start_386:\n%s\n' "$2" "$3" >"$work/$1.S"
  "$as" --32 -o "$work/$1.o" "$work/$1.S"
  "$ld" -m elf_i386 -e _start -o "$work/$1.elf" "$work/$1.o"
}

status=0
build good $'pushf\npop %ax\nand $0x0fff, %ax\njmp dos_start_386' \
  $'movl $1, %eax\nmovzbl %al, %ecx\nfs movw (%bx), %ax\nrep movsb\nimul $3, %eax, %eax'
if ! out=$("$check" "$objdump" "$work/good.elf"); then
  echo "clean code refused:"
  echo "$out"
  status=1
fi

build bad $'movl $1, %eax\npushw $3\nshl $2, %ax\npusha' \
  $'cmovz %eax, %ebx\nbswap %eax\ncpuid\nrdtsc\nfld1\nud2\nendbr32\nxadd %eax, %ebx'
if out=$("$check" "$objdump" "$work/bad.elf"); then
  echo "code a 386 cannot run was passed"
  status=1
fi
for expected in cmove bswap cpuid rdtsc fld1 ud2 endbr32 xadd 'mov    $0x1,%eax' 'push   $0x3' \
  'shl    $0x2,%ax' pusha; do
  if ! grep -qF -- "$expected" <<<"$out"; then
    echo "not named: $expected"
    status=1
  fi
done
exit $status
