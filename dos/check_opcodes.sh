#!/usr/bin/env bash
# check_opcodes.sh OBJDUMP ELF: refuses a DOS image that a 386 cannot run.
# g++ emits cmov, bswap and friends unless told -march=i386, and an emulated
# 386 hangs on them; the start-up's first section must even run on an 8086,
# so that an older processor gets a message instead of a crash.
set -euo pipefail
objdump=$1
elf=$2
status=0

listing=$("$objdump" -d -w -m i8086 "$elf")
# Instructions that came after the 386 (486 and later), and every x87, MMX or
# SSE instruction: the program uses no floating point.
later='cmov[a-z]*|bswap|cmpxchg[a-z0-9]*|xadd|cpuid|rdtsc[a-z]*|rdmsr|wrmsr|rdpmc|endbr(32|64)|ud[012]|sysenter|sysexit|syscall|sysret|popcnt|lzcnt|tzcnt|movbe|invlpg|invd|wbinvd|rsm|prefetch[a-z0-9]*|clflush|[lms]fence|emms|f[a-z0-9]*|\(bad\)'
bad=$(printf '%s\n' "$listing" | awk -F'\t' 'NF >= 3 { print $1 "\t" $3 }' |
  grep -E $'\t'"(([a-z0-9]+ )*)($later)( |$)" | grep -vE $'\t''(([a-z0-9]+ )*)fs ' || true)
# The segment prefix fs shows as a word of its own and is no x87 opcode.
bad=$(printf '%s\n' "$bad" | grep -vE $'\t''fs( |$)' || true)
if [ -n "$bad" ]; then
  echo "$elf: instructions a 386 does not have:"
  printf '%s\n' "$bad" | head -20
  status=1
fi

# The 8086 part: no operand-size, address-size, FS or GS prefix, no 0Fh
# opcode, none of the 80186 additions (pusha, push imm, imul imm, shift by
# imm, enter, leave, bound, ins, outs).
# It runs from _start to dos_start_386.
nm=${NM:-nm}
start=$("$nm" "$elf" | awk '$3 == "_start" { print $1 }')
stop=$("$nm" "$elf" | awk '$3 == "dos_start_386" { print $1 }')
section=""
if [ -n "$start" ] && [ -n "$stop" ]; then
  section=$("$objdump" -d -w -m i8086 --start-address=0x"$start" --stop-address=0x"$stop" "$elf" |
    awk -F'\t' 'NF >= 3 { print }')
fi
if [ -z "$section" ]; then
  echo "$elf: no processor check between _start and dos_start_386"
  status=1
fi
not8086=$(printf '%s\n' "$section" |
  awk -F'\t' '{ split($2, b, " "); if (b[1] ~ /^(0f|6[0-9a-f]|c[01]|c[89])$/) print }')
if [ -n "$not8086" ]; then
  echo "$elf: the processor check uses instructions an 8086 lacks:"
  printf '%s\n' "$not8086"
  status=1
fi
exit $status
