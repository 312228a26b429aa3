// The studio's motion playback, measured in headless Chromium: the project's walk (30 fps)
// loaded onto the sample figure and played for a few seconds; the display's frames drawn
// (requestAnimationFrame ticks of the player) and the motion's time advanced are printed.
// It fails only when playback does not run at all.
// Usage: node motion_playback.js KELVO_HOST BROWSER_DIR OUT_DIR MOTIONS_DIR
'use strict';
const h = require('../../tests/studio/studio_harness.js');

const SECONDS = 4;

async function main() {
  const { kelvoHost, browserDir, outDir } = h.args();
  const motionsDir = h.path.resolve(process.argv[5]);
  const { launch } = require(h.path.join(browserDir, 'chromium.js'));
  const server = await h.startServer(kelvoHost, h.path.join(outDir, 'files'), ['--motions', motionsDir]);
  const browser = await launch();
  try {
    const page = await h.openPage(browser, server.url, { viewport: { width: 1400, height: 900 } });
    await h.newFigure(page);
    const answer = await page.evaluate(() => window.studio.motion.load({ source: 'motions', name: 'walk.t-pose.xyz.bvh' }));
    h.check(answer.ok, `the walk was not loaded: ${answer.error}`);
    await page.evaluate(() => window.studio.motion.play());
    await page.waitForTimeout(SECONDS * 1000);
    const s = await page.evaluate(() => window.studio.motion.state);
    await page.evaluate(() => window.studio.motion.pause());
    const rate = s.elapsed > 0 ? s.ticks / s.elapsed : 0;
    console.log(`motion playback (walk, ${answer.frames} frames at ${answer.fps} fps, software WebGL): ` +
                `${s.ticks} display frames in ${s.elapsed.toFixed(2)} s = ${rate.toFixed(1)} frames per second; ` +
                `the motion's time advanced ${s.advanced.toFixed(2)} s (${(100 * s.advanced / s.elapsed).toFixed(0)} % of real time)`);
    h.check(s.ticks > 0 && s.advanced > 0, 'the motion did not play at all');
  } finally {
    await browser.close();
    await h.stopServer(server);
  }
}

main().catch((e) => { console.error(e.stack || e.message); process.exit(1); });
