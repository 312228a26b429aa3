#!/bin/sh
# Lists the resources of a built Windows DLL and checks them: exactly the "KVUL" documents
# "TEXT" and "WINDOW_ID" in languages 1033 and 1041 and the version resource 2.8.0.0
# "Kelvo plugin", and the DLL's resources equal to those compiled from the source .rc (so
# every document carries the bytes of its XML file).
# Usage: check_resources.sh <windres> <resources folder> <dll> <module file name>
set -eu
windres=$1 resources=$2 dll=$3 module=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$windres" -i "$dll" -O rc -o "$work/dll.rc"
"$windres" -I "$resources" "-DTAVRIK_MODULE_FILE=\\\"$module\\\"" -i "$resources/windows/tavrik.rc" \
  -O rc -o "$work/source.rc"

# One line per resource: type, name, language id (primary + sublanguage * 1024).
list() {
  awk '
    /^\/\* Type: / { type = $3; gsub(/"/, "", type) }
    /Name: /       { for (i = 1; i <= NF; i++) if ($i == "Name:") { name = $(i + 1) }
                     gsub(/["*\/.]/, "", name) }
    /^LANGUAGE /   { split($0, l, /[ ,]+/); print type, name, l[2] + l[3] * 1024 }
  ' "$1"
}
list "$work/dll.rc" > "$work/list"
echo "resources of $(basename "$dll"):"
cat "$work/list"

status=0
expected='KVUL TEXT 1033
KVUL TEXT 1041
KVUL WINDOW_ID 1033
KVUL WINDOW_ID 1041
version 1 1033'
if [ "$(sort "$work/list")" != "$expected" ]; then
  echo "FAIL: the resources differ from the expected list:"
  echo "$expected"
  status=1
fi
grep -q '^ FILEVERSION 2, 8, 0, 0$' "$work/dll.rc" || { echo "FAIL: file version is not 2.8.0.0"; status=1; }
grep -q 'VALUE "FileVersion", "2.8.0.0"$' "$work/dll.rc" || { echo "FAIL: no FileVersion text 2.8.0.0"; status=1; }
grep -q 'VALUE "FileDescription", "Kelvo plugin"$' "$work/dll.rc" ||
  { echo "FAIL: the description is not \"Kelvo plugin\""; status=1; }
grep -q "VALUE \"OriginalFilename\", \"$module\"\$" "$work/dll.rc" ||
  { echo "FAIL: the original file name is not $module"; status=1; }
# The memory flags of the source form are not kept in a DLL; everything else must match.
sed 's/ MOVEABLE PURE DISCARDABLE$//' "$work/source.rc" > "$work/source-plain.rc"
if ! cmp -s "$work/dll.rc" "$work/source-plain.rc"; then
  echo "FAIL: the DLL's resources differ from those compiled from the sources:"
  diff "$work/source-plain.rc" "$work/dll.rc" | head -20
  status=1
fi
[ $status -eq 0 ] && echo "PASS: four KVUL documents equal to their files, version 2.8.0.0 \"Kelvo plugin\""
exit $status
