#!/bin/sh
# Runs one session with the native runner and with the Windows runner under wine, on the same
# data folder, and compares what they print (line ends and path spellings aside) and every
# file they write (exports, pictures, settings, surfaces, poses, targets, preferences).
# Usage: session_compare.sh <work folder> <script> <data folder>
#          <native kelvo-host> <native bundle> <wine.sh> <wine64> <prefix> <kelvo-host.exe> <windows bundle>
set -eu
work=$1 script=$2 data=$3 native=$4 native_bundle=$5 wine=$6 wine64=$7 prefix=$8 windows=$9
shift 9
windows_bundle=$1

rm -rf "$work"
mkdir -p "$work/native" "$work/windows"
status=0
# The Windows runner is built without an image library, so it cannot turn the data folder's
# TIFF pictures into glTF textures; both runners export their glTF files without textures, so
# the rest of each file can be compared byte for byte.
sed 's/^\(export glb .*\)$/\1 no-textures/' "$script" > "$work/session"
script=$work/session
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
# What differs by nature between two runs: how long an export took, and the name of the
# scratch folder the export saves the figure's settings into.
volatile() { sed -E -e 's/, [0-9]+ ms$/, (time) ms/' -e 's|[^][ ]*kelvo-host-[0-9]+/|(scratch)/|g' "$1"; }
volatile "$work/native/printed.txt" > "$work/native/printed.cmp"
volatile "$work/windows/printed.txt" > "$work/windows/printed.cmp"
if ! diff -u "$work/native/printed.cmp" "$work/windows/printed.cmp"; then
  echo "FAIL: the two runners printed differently"
  status=1
fi
# Every file the native session wrote, the Windows session must have written with the same
# bytes, except that paths of this machine's files read Z:\... there.
normalize() { LC_ALL=C sed -e 's|Z:\\|/|g' -e 's|\\|/|g' "$1"; }
files=0
for file in $(cd "$work/native" && find . -type f ! -name 'printed.*' | sort); do
  files=$((files + 1))
  if [ ! -f "$work/windows/$file" ]; then
    echo "FAIL: the Windows session wrote no $file"
    status=1
  elif cmp -s "$work/native/$file" "$work/windows/$file"; then
    echo "PASS: $file is the same"
  elif normalize "$work/windows/$file" | cmp -s - "$work/native/$file"; then
    echo "PASS: $file is the same but for the spelling of paths"
  else
    echo "FAIL: $file differs"
    normalize "$work/windows/$file" | diff "$work/native/$file" - | head -10
    status=1
  fi
done
extra=$(cd "$work/windows" && find . -type f ! -name 'printed.*' | sort |
        while read -r f; do [ -f "$work/native/$f" ] || echo "$f"; done)
if [ -n "$extra" ]; then
  echo "FAIL: only the Windows session wrote: $extra"
  status=1
fi
echo "$files files compared"
[ $status -eq 0 ] && echo "PASS: same session output on Linux and under wine"
exit $status
