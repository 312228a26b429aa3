// Starts the system's Chromium (Debian package "chromium") headless through playwright-core.
// The flags keep it from reaching the network on its own; playwright gives every launch a
// fresh temporary profile. `extraArgs` adds flags for one use (for example software WebGL
// for pictures: --enable-unsafe-swiftshader).
'use strict';
const fs = require('fs');
const { chromium } = require('playwright-core');

const EXECUTABLE = process.env.TAVRIK_CHROMIUM || '/usr/bin/chromium';

async function launch(extraArgs = []) {
  if (!fs.existsSync(EXECUTABLE)) {
    throw new Error(`Chromium is missing at ${EXECUTABLE}: run scripts/setup.sh`);
  }
  return chromium.launch({
    executablePath: EXECUTABLE,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', ...extraArgs],
  });
}

module.exports = { launch };
