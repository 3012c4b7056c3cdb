#!/usr/bin/env bash
# image_report.sh EXE: the file's size and the conventional memory DOS must
# give it (PSP, load image, .bss and stack), from the MZ header.
set -euo pipefail
exe=$1
word() { od -An -tu2 -j "$1" -N2 "$exe" | tr -d ' '; }
bytes=$(stat -c %s "$exe")
header=$(($(word 8) * 16))
min_alloc=$(($(word 10) * 16))
image=$(((bytes - header + 15) / 16 * 16))
memory=$((256 + image + min_alloc))
echo "$(basename "$exe"): $bytes bytes; needs $memory bytes ($((memory / 1024)) KB) of conventional memory"
