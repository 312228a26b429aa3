#!/bin/sh
# Compares the export table of a Windows DLL with an exact list of names: the same names,
# nothing more, and every export reached by name.
# Usage: check_exports.sh <objdump> <dll> <name>...
set -eu
objdump=$1 dll=$2
shift 2

table=$("$objdump" -p "$dll")
actual=$(printf '%s\n' "$table" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
         sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
expected=$(printf '%s\n' "$@" | sort)
count=$(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*Export Address Table[[:space:]]*\([0-9a-fA-F]*\)$/\1/p' | head -n1)

echo "exports of $(basename "$dll"):"
printf '%s\n' "$table" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p'
status=0
if [ "$actual" != "$expected" ]; then
  echo "FAIL: export names differ from the expected list"
  printf 'expected:\n%s\nactual:\n%s\n' "$expected" "$actual"
  status=1
fi
if [ "$((0x${count:-0}))" -ne "$#" ]; then
  echo "FAIL: the export address table has $((0x${count:-0})) entries, not $#"
  status=1
fi
[ $status -eq 0 ] && echo "PASS: exactly the $# expected exports"
exit $status
