#!/usr/bin/env bash
# "kelvo-host animate" as a user runs it: the project's walk (an A-rest capture with the
# lower-case naming) written as an animated glb, a VRM and VRMA, each a binary glTF with its
# animation; bad arguments, a motion that cannot be read and a wrong output each stop with
# exit status 2, one message naming the fault, and the file written before left as it was.
# Usage: animate_command_test.sh RUNNER SAMPLE_FOLDER MOTIONS_FOLDER WORK_FOLDER
set -euo pipefail
runner="$1" sample="$2" motions="$3" work="$4"
rm -rf "$work"
mkdir -p "$work"
walk="$motions/walk.a-pose.xyz.lower-names.bvh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for kind in glb vrm vrma; do
  out="$work/walk.$kind"
  if ! "$runner" animate --motion "$walk" --data "$sample" --out "$out" > "$work/$kind.log" 2>&1; then
    fail "animate to .$kind failed: $(cat "$work/$kind.log")"
    continue
  fi
  [ "$(head -c 4 "$out")" = "glTF" ] || fail "walk.$kind is not binary glTF"
  grep -q '"animations"' "$out" || fail "walk.$kind holds no animation"
done
grep -q '"VRMC_vrm"' "$work/walk.vrm" || fail "walk.vrm is no VRM avatar"
grep -q '"VRMC_vrm_animation"' "$work/walk.vrma" || fail "walk.vrma is no VRM animation"

# Failures: exit status 2, the message, and walk.glb as it was.
before=$(sha256sum "$work/walk.glb" | cut -d' ' -f1)
printf 'HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0\n' > "$work/broken.bvh"
printf '{"Hips": "noSuchBone"}\n' > "$work/bad-map.json"
cases=(
  "--motion $work/missing.bvh --out $work/walk.glb|cannot read the motion file"
  "--motion $walk --out $work/walk.obj|expected a .glb, .vrm or .vrma"
  "--motion $work/broken.bvh --out $work/walk.glb|expected OFFSET"
  "--motion $walk --map $work/bad-map.json --out $work/walk.glb|noSuchBone"
  "--motion $walk --frames 9:3 --out $work/walk.glb|frames"
  "--motion $walk --up x --out $work/walk.glb|--up"
)
for c in "${cases[@]}"; do
  args="${c%%|*}" want="${c#*|}"
  set +e
  # shellcheck disable=SC2086
  "$runner" animate $args --data "$sample" > "$work/bad.log" 2>&1
  status=$?
  set -e
  [ $status -eq 2 ] || fail "animate $args: exit status $status, not 2"
  grep -q -- "$want" "$work/bad.log" || fail "animate $args: no '$want' in: $(cat "$work/bad.log")"
done
[ "$(sha256sum "$work/walk.glb" | cut -d' ' -f1)" = "$before" ] || fail "a failed run changed walk.glb"
[ $failures -eq 0 ] && echo "animate ok"
exit $((failures > 0))
