#!/bin/sh
# Runs one session with the native runner and with the Windows runner under wine, on the same
# data folder, and compares what they print (line ends and path separators aside) and the
# vertices of every OBJ file they export (as sets: the order of meshes may differ).
# Usage: session_compare.sh <work folder> <script> <data folder>
#          <native kelvo-host> <native bundle> <wine.sh> <wine64> <prefix> <kelvo-host.exe> <windows bundle>
set -eu
work=$1 script=$2 data=$3 native=$4 native_bundle=$5 wine=$6 wine64=$7 prefix=$8 windows=$9
shift 9
windows_bundle=$1

rm -rf "$work"
mkdir -p "$work/native" "$work/windows"
status=0
(cd "$work/native" && "$native" --bundle "$native_bundle" --data "$data" --script "$script" --out out \
   > printed.txt 2>&1) || { echo "FAIL: the native runner failed"; status=1; }
start=$(date +%s)
(cd "$work/windows" && sh "$wine" "$wine64" "$prefix" run "$windows" --bundle "$windows_bundle" --data "$data" \
   --script "$script" --out out > printed.raw 2>&1) || { echo "FAIL: the Windows runner failed under wine"; status=1; }
echo "the Windows runner took $(( $(date +%s) - start )) s under wine"

# Windows paths of this machine's files come back as Z:\...; separators as backslashes.
tr -d '\r' < "$work/windows/printed.raw" | sed -e 's|Z:\\|/|g' -e 's|\\|/|g' > "$work/windows/printed.txt"
echo "--- printed under wine:"
cat "$work/windows/printed.txt"
if ! diff -u "$work/native/printed.txt" "$work/windows/printed.txt"; then
  echo "FAIL: the two runners printed differently"
  status=1
fi
for obj in "$work"/native/out/*.obj; do
  [ -e "$obj" ] || continue
  name=$(basename "$obj")
  if [ ! -f "$work/windows/out/$name" ]; then
    echo "FAIL: no $name from the Windows runner"
    status=1
    continue
  fi
  grep '^v ' "$obj" | sort > "$work/native.v"
  tr -d '\r' < "$work/windows/out/$name" | grep '^v ' | sort > "$work/windows.v"
  if cmp -s "$work/native.v" "$work/windows.v"; then
    echo "PASS: $name has the same $(wc -l < "$work/native.v") vertices"
  else
    echo "FAIL: the vertices of $name differ"
    status=1
  fi
done
[ $status -eq 0 ] && echo "PASS: same session output on Linux and under wine"
exit $status
