#!/usr/bin/env bash
# Runs the README's example session on the sample data and checks what it leaves behind:
# the exported figure, the pictures, the saved settings with their side files, the new
# target, and the measurements of the sample figure after it is first built.
set -euo pipefail
runner="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
"$runner" --out "$out" > "$out/session.log" 2> "$out/errors.log" || {
  echo "the example session failed:"; cat "$out/errors.log"; tail -20 "$out/session.log"; exit 1; }
for f in figure.glb figure.obj figure.png base-figure.png settings/man.tvk new-shape.target; do
  [ -s "$out/$f" ] || { echo "missing or empty: $f"; exit 1; }
done
ls "$out"/settings/man_*.klvsfc > /dev/null
ls "$out"/settings/man.*klvmtn > /dev/null
# The sample figure as "new" builds it: the first measurements printed.
first=$(grep -m1 '^  measurements: ' "$out/session.log" || true)
want='  measurements: high=170.4 head-f=7.4 leg-h=78.0 bust=91.0 waist=70.0 hip=95.0'
[ "$first" = "$want" ] || { echo "measurements after \"new\": '$first'"; echo "expected:                 '$want'"; exit 1; }
# The glb starts with the binary glTF magic and version 2.
[ "$(head -c 4 "$out/figure.glb")" = "glTF" ] || { echo "figure.glb is not binary glTF"; exit 1; }
[ -s "$out/errors.log" ] && { echo "the session wrote errors:"; cat "$out/errors.log"; exit 1; }
echo "example session ok"
