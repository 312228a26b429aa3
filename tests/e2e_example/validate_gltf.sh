#!/usr/bin/env bash
# Runs the Khronos glTF validator (an npm package, installed once into the build folder from
# the pinned lock file) on a binary glTF file; fails on any error the validator reports, and
# with --strict on any warning too.
# Usage: validate_gltf.sh CHECK_SOURCES INSTALL_FOLDER FILE.glb [--strict]
set -euo pipefail
src="$1"
work="$2"
glb="$3"
[ -s "$glb" ] || { echo "no file to validate: $glb"; exit 1; }
command -v node > /dev/null || { echo "node is missing: run scripts/setup.sh"; exit 1; }
mkdir -p "$work"
cp "$src/package.json" "$src/package-lock.json" "$src/validate.js" "$work/"
if [ ! -f "$work/node_modules/gltf-validator/package.json" ]; then
  (cd "$work" && npm ci --no-audit --no-fund --loglevel=error) ||
    { echo "could not install the glTF validator from the npm registry"; exit 1; }
fi
node "$work/validate.js" "$glb" ${4:+"$4"}
