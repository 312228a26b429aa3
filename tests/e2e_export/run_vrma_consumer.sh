#!/usr/bin/env bash
# Installs the browser tests' packages (playwright-core) and the VRM checks' (three.js,
# @pixiv/three-vrm, @pixiv/three-vrm-animation) into the build (once, from their pinned lock
# files) and runs the VRMA consumer check in the system's Chromium.
# Usage: run_vrma_consumer.sh BROWSER_PACKAGES VRM_PACKAGES EXPORTS_FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$here/../.."
bash "$top/cmake/npm_packages.sh" "$top/tests/browser" "$1" "$top/tests/browser/chromium.js"
bash "$top/cmake/npm_packages.sh" "$here/vrm-consumer" "$2"
node "$here/vrma_consumer.js" "$1" "$2" "$3"
