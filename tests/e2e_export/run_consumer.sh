#!/usr/bin/env bash
# Installs the browser tests' packages (playwright-core) and the studio page's (three.js) into
# the build (once, from their pinned lock files) and runs the three.js consumer check of the
# engine exports in the system's Chromium.
# Usage: run_consumer.sh BROWSER_PACKAGES PAGE_PACKAGES EXPORTS_FOLDER [--render OUT.png]
# (BROWSER_PACKAGES, PAGE_PACKAGES: the folders of the build they are installed in)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$here/../.."
bash "$top/cmake/npm_packages.sh" "$top/tests/browser" "$1" "$top/tests/browser/chromium.js"
bash "$top/cmake/npm_packages.sh" "$top/app/web" "$2"
node "$here/consumer.js" "$1" "$2" "$3" "${@:4}"
