#!/usr/bin/env bash
# Installs the npm packages that a folder's package-lock.json pins into a folder of the build
# (npm ci), once: again only when the lock changes or a package is missing. The FILES given
# are copied beside the packages, so that they find them with require(). Nothing downloads a
# browser: the browser tests drive the system's Chromium.
# Usage: cmake/npm_packages.sh SOURCE_FOLDER INSTALL_FOLDER [FILE...]
set -euo pipefail
src="$1"
work="$2"
shift 2
for tool in node npm; do
  command -v "$tool" > /dev/null || { echo "$tool is missing: run scripts/setup.sh"; exit 1; }
done
mkdir -p "$work"
cp "$src/package.json" "$src/package-lock.json" "$@" "$work/"
# Every package the lock names, as a folder with its package.json.
missing=$(cd "$work" && node -e '
  const fs = require("fs");
  const lock = JSON.parse(fs.readFileSync("package-lock.json", "utf8"));
  for (const p of Object.keys(lock.packages || {})) if (p && !fs.existsSync(p + "/package.json")) console.log(p);')
if [ -n "$missing" ] || ! cmp -s "$src/package-lock.json" "$work/node_modules/.package-lock.json.installed"; then
  (cd "$work" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
    { echo "could not install the npm packages of $src from the npm registry"; exit 1; }
  cp "$src/package-lock.json" "$work/node_modules/.package-lock.json.installed"
fi
