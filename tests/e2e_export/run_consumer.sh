#!/usr/bin/env bash
# Installs three.js and playwright-core into the build (once, from the pinned lock file) and
# runs the three.js consumer check of the engine exports in the system's Chromium.
# Usage: run_consumer.sh BROWSER_SOURCES INSTALL_FOLDER EXPORTS_FOLDER [--render OUT.png]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$1/install.sh" "$2"
node "$here/consumer.js" "$2" "$3" "${@:4}"
