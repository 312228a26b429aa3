#!/usr/bin/env bash
# Installs three.js and playwright-core (pinned by the lock file) into a folder of the build,
# once. Browser tests drive the system's Chromium through playwright-core; nothing downloads a
# browser. Usage: tools/browser/install.sh INSTALL_FOLDER
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
work="$1"
command -v node > /dev/null || { echo "node is missing: run scripts/setup.sh"; exit 1; }
mkdir -p "$work"
cp "$src/package.json" "$src/package-lock.json" "$src/chromium.js" "$work/"
if [ ! -f "$work/node_modules/three/package.json" ] ||
   [ ! -f "$work/node_modules/playwright-core/package.json" ] ||
   ! cmp -s "$src/package-lock.json" "$work/node_modules/.package-lock.json.installed"; then
  (cd "$work" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
    { echo "could not install the browser packages from the npm registry"; exit 1; }
  cp "$src/package-lock.json" "$work/node_modules/.package-lock.json.installed"
fi
