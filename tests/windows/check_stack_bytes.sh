#!/bin/sh
# For a 32-bit DLL whose exports are decorated "_name@N": disassembles each export's entry
# and checks that the function pops exactly N bytes of arguments ("ret $N"), so the number
# in the name is what the code really does, not only what a compiler wrote into a name.
# Usage: check_stack_bytes.sh <objdump> <dll>
set -eu
objdump=$1 dll=$2

table=$("$objdump" -p "$dll")
base=$(printf '%s\n' "$table" | sed -n 's/^ImageBase[[:space:]]*\([0-9a-fA-F]*\)$/\1/p')
names=$(printf '%s\n' "$table" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p')
rvas=$(printf '%s\n' "$table" | sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' |
       sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] +base\[ *[0-9]*\] *\([0-9a-fA-F]*\) Export RVA$/\1 \2/p')

status=0
checked=0
echo "$names" | {
  while read -r index name; do
    [ -n "$name" ] || continue
    rva=$(echo "$rvas" | awk -v i="$index" '$1 == i { print $2 }')
    declared=${name##*@}
    start=$(printf '0x%x' $((0x$base + 0x$rva)))
    stop=$(printf '0x%x' $((0x$base + 0x$rva + 0x800)))
    ret=$("$objdump" -d --start-address="$start" --stop-address="$stop" "$dll" |
          grep -m1 -E '[[:space:]]ret[lw]?([[:space:]]|$)' || true)
    popped=$(echo "$ret" | sed -n 's/.*ret[lw]\{0,1\}[[:space:]]*\$0x\([0-9a-fA-F]*\).*/\1/p')
    popped=$((0x${popped:-0}))
    if [ "$popped" -eq "$declared" ]; then
      echo "PASS: $name pops $popped bytes"
    else
      echo "FAIL: $name pops $popped bytes (${ret:-no ret found})"
      status=1
    fi
    checked=$((checked + 1))
  done
  if [ $checked -ne 6 ]; then
    echo "FAIL: $checked exports checked, the module has six"
    status=1
  fi
  exit $status
}
