#!/usr/bin/env bash
# Installs three.js (pinned beside the VRM consumer check) into the build once, then plays
# the animated glb of one figure in plain Node.
# Usage: run_animation_check.sh PACKAGES_FOLDER FIGURE_FOLDER [--without-travel]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$here/../.."
bash "$top/cmake/npm_packages.sh" "$top/tests/e2e_export/vrm-consumer" "$1"
node "$here/animation_in_three.mjs" "$1" "$2" "${@:3}"
