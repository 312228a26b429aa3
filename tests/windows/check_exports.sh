#!/bin/sh
# Compares the export table of a Windows DLL with the names the host's module loader looks
# for, read from the loader's own table (module_export_names in its source, one
# {"plain", "decorated"} pair per export): the same names, nothing more, and every export
# reached by name. The 64-bit module must export the plain names, the 32-bit one the
# decorated names.
# Usage: check_exports.sh <objdump> <dll> plain|decorated <module_loader.cpp>
set -eu
objdump=$1 dll=$2 form=$3 loader=$4

case "$form" in
  plain) field=1 ;;
  decorated) field=2 ;;
  *) echo "check_exports.sh: expected plain or decorated, not '$form'" >&2; exit 2 ;;
esac

# The loader's table: its declared size and its entries, one "plain decorated" line each.
size=$(sed -n 's/.*module_export_names\[\([0-9][0-9]*\)\] = {.*/\1/p' "$loader")
pairs=$(sed -n '/module_export_names\[[0-9]*\] = {/,/^};/p' "$loader" |
        grep -o '{ *"[^"]*" *, *"[^"]*" *}' | sed 's/{ *"\([^"]*\)" *, *"\([^"]*\)" *}/\1 \2/' || true)
n=$(printf '%s' "$pairs" | grep -c . || true)
if [ -z "$size" ] || [ "$n" -ne "$size" ]; then
  echo "FAIL: read $n entries of the loader's table of ${size:-unknown size} in $loader"
  exit 1
fi
expected=$(printf '%s\n' "$pairs" | cut -d' ' -f$field | sort)

table=$("$objdump" -p "$dll")
actual=$(printf '%s\n' "$table" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
         sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
count=$(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*Export Address Table[[:space:]]*\([0-9a-fA-F]*\)$/\1/p' | head -n1)

echo "exports of $(basename "$dll"):"
printf '%s\n' "$table" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p'
status=0
if [ "$actual" != "$expected" ]; then
  echo "FAIL: the export names differ from the $form names the loader looks for"
  printf 'the loader looks for:\n%s\nthe module exports:\n%s\n' "$expected" "$actual"
  status=1
fi
if [ "$((0x${count:-0}))" -ne "$n" ]; then
  echo "FAIL: the export address table has $((0x${count:-0})) entries, not $n"
  status=1
fi
[ $status -eq 0 ] && echo "PASS: exactly the $n $form names the loader looks for"
exit $status
