#!/bin/sh
# The shared library exports exactly the entry points that mirb.h and mirb_fortran.h declare
# (each declaration marked MIRB_API): no internal C++ symbol, and no declared entry point missing.
set -eu
library=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A declaration's name is the word before its first '(' on the line that begins with MIRB_API.
sed -n 's/^MIRB_API[^(]*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' \
    "$source_dir/mirb/mirb.h" "$source_dir/mirb/mirb_fortran.h" | sort >"$scratch/declared"
nm -D --defined-only "$library" | awk '{print $NF}' | sort >"$scratch/exported"
test "$(wc -l <"$scratch/declared")" -gt 90  # the parse found the declarations
if ! diff "$scratch/declared" "$scratch/exported"; then
  echo "exports of $library differ from the header's entry points (< declared only, > exported only)"
  exit 1
fi
echo "$(wc -l <"$scratch/exported") entry points exported"
