#!/usr/bin/env bash
# Installs the browser tests' packages (playwright-core) and this check's (three.js and
# @pixiv/three-vrm) into the build (once, from their pinned lock files) and runs the VRM
# consumer check in the system's Chromium.
# Usage: run_vrm_consumer.sh BROWSER_PACKAGES VRM_PACKAGES EXPORTS_FOLDER [--render OUT.png]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$here/../.."
bash "$top/cmake/npm_packages.sh" "$top/tests/browser" "$1" "$top/tests/browser/chromium.js"
bash "$top/cmake/npm_packages.sh" "$here/vrm-consumer" "$2"
node "$here/vrm_consumer.js" "$1" "$2" "$3" "${@:4}"
