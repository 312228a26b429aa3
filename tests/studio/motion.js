// Motions in the studio, in headless Chromium: a bad motion file and one missing the legs'
// bones refused with their message and the figure left as it was; the project's walk loaded,
// played, paused and scrubbed to a frame, where the body skinned by three.js in the page
// stands where the server's `frame k` put the host's figure (within 0.1 mm); Stop leaves the
// live figure in the frame shown as one step of undo; Close shows the live figure again.
// Usage: node motion.js KELVO_HOST BROWSER_DIR OUT_DIR MOTIONS_DIR [SCREENSHOT.png]
'use strict';
const fs = require('fs');
const h = require('./studio_harness.js');

const TOLERANCE = 1e-4;  // metres; the page's live figure is in centimetres, the glb in metres
const CM = 100;
const WALK = 'walk.t-pose.xyz.bvh';
const BODY = 'base_body';

// The server's body mesh as the page holds it (centimetres).
async function serverBody(page) {
  return page.evaluate((name) => {
    const m = window.studio.figure.meshes.find((x) => x.name === name || x.name.endsWith('/' + name));
    return m ? Array.from(m.positions) : null;
  }, BODY);
}

// For each vertex of the glb's body (one per texture corner), the server's body vertices at
// the same rest place.
function matchRest(glbRest, serverRest) {
  const cell = 1e-3;
  const key = (x, y, z) => `${Math.floor(x / cell)},${Math.floor(y / cell)},${Math.floor(z / cell)}`;
  const grid = new Map();
  for (let i = 0; i < serverRest.length / 3; i++) {
    const k = key(serverRest[i * 3] / CM, serverRest[i * 3 + 1] / CM, serverRest[i * 3 + 2] / CM);
    if (!grid.has(k)) grid.set(k, []);
    grid.get(k).push(i);
  }
  const source = [];
  for (let i = 0; i < glbRest.length / 3; i++) {
    const [x, y, z] = [glbRest[i * 3], glbRest[i * 3 + 1], glbRest[i * 3 + 2]];
    const found = [];
    for (const dx of [-1, 0, 1]) for (const dy of [-1, 0, 1]) for (const dz of [-1, 0, 1]) {
      const k = `${Math.floor(x / cell) + dx},${Math.floor(y / cell) + dy},${Math.floor(z / cell) + dz}`;
      for (const j of grid.get(k) ?? []) {
        const d = Math.hypot(serverRest[j * 3] / CM - x, serverRest[j * 3 + 1] / CM - y, serverRest[j * 3 + 2] / CM - z);
        if (d < 1e-5) found.push(j);
      }
    }
    h.check(found.length > 0, `glb vertex ${i} stands at no rest place of the server's body`);
    source.push(found);
  }
  return source;
}

// The largest distance (metres) between the page's skinned body, less `travel`, and the
// server's posed body.
function worstDistance(posed, travel, source, server) {
  let worst = 0;
  for (let i = 0; i < source.length; i++) {
    const x = posed[i * 3] - travel[0], y = posed[i * 3 + 1] - travel[1], z = posed[i * 3 + 2] - travel[2];
    let best = Infinity;
    for (const j of source[i])
      best = Math.min(best, Math.hypot(server[j * 3] / CM - x, server[j * 3 + 1] / CM - y, server[j * 3 + 2] / CM - z));
    worst = Math.max(worst, best);
  }
  return worst;
}

// Empty when the vertices `a` are `b` shifted as a whole (within `tolerance`), else how not.
function sameUpToShift(a, b, tolerance) {
  if (a.length !== b.length) return `${a.length} and ${b.length} coordinates`;
  const shift = [0, 1, 2].map((c) => a[c] - b[c]);
  let worst = 0;
  for (let i = 0; i < a.length; i++) worst = Math.max(worst, Math.abs(a[i] - b[i] - shift[i % 3]));
  return worst <= tolerance ? '' : `the vertices differ by ${worst} beyond a shift of ${shift.join(' ')}`;
}

const shown = (page) => page.evaluate(() => ({ notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent }));

async function refusedLoads(page, filesDir) {
  const motions = h.path.join(filesDir, 'motions');
  fs.mkdirSync(motions, { recursive: true });
  fs.writeFileSync(h.path.join(motions, 'bad.bvh'), 'HIERARCHY\nROOT Hips\n{\n  OFFSET 0 zero 0\n');
  // A skeleton of the hips and spine alone: the legs' bones are missing.
  fs.writeFileSync(h.path.join(motions, 'no-legs.bvh'), [
    'HIERARCHY', 'ROOT Hips', '{', '  OFFSET 0 100 0', '  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation',
    '  JOINT Spine', '  {', '    OFFSET 0 10 0', '    CHANNELS 3 Zrotation Xrotation Yrotation', '    End Site', '    {', '      OFFSET 0 10 0', '    }', '  }', '}',
    'MOTION', 'Frames: 2', 'Frame Time: 0.0333333', '0 100 0 0 0 0 0 0 0', '0 100 0 0 10 0 0 0 0', ''].join('\n'));
  const before = await page.evaluate(() => window.studio.vertexBuffer());
  const steps = await page.evaluate(() => window.studio.history.undo);
  for (const [name, expect] of [['motions/bad.bvh', /bad\.bvh/], ['motions/no-legs.bvh', /./], ['../escape.bvh', /./], ['motions/none.bvh', /none\.bvh/]]) {
    const answer = await page.evaluate((n) => window.studio.motion.load({ source: 'files', name: n }), name);
    h.check(!answer.ok, `${name} was loaded`);
    h.check(expect.test(answer.error), `${name}: the message "${answer.error}" does not say what is wrong`);
    const notice = (await shown(page)).notice;
    h.check(notice === answer.error, `${name}: the page shows "${notice}", not the message "${answer.error}"`);
    console.log(`${name} refused: ${answer.error}`);
    await h.settled(page);
  }
  h.check(await page.evaluate(() => window.studio.motion.loaded === null), 'a refused motion is shown');
  h.check(h.compareBuffers(await page.evaluate(() => window.studio.vertexBuffer()), before, 0) === '',
          'a refused motion changed the figure');
  h.check(await page.evaluate(() => window.studio.history.undo) === steps, 'a refused motion made a step of undo');
}

async function main() {
  const { kelvoHost, browserDir, outDir } = h.args();
  const motionsDir = h.path.resolve(process.argv[5]);
  const screenshot = process.argv[6];
  const { launch } = require(h.path.join(browserDir, 'chromium.js'));
  const filesDir = h.path.join(outDir, 'files');
  const server = await h.startServer(kelvoHost, filesDir, ['--motions', motionsDir]);
  const browser = await launch();
  try {
    const page = await h.openPage(browser, server.url, { viewport: { width: 1400, height: 900 } });
    await h.newFigure(page);
    const serverRest = await serverBody(page);
    h.check(serverRest !== null, `the server sent no mesh ${BODY}`);

    await refusedLoads(page, filesDir);

    // The walk from the motions folder, offered in the list.
    await page.hover('#motion');
    await page.waitForFunction((n) => [...document.getElementById('motion-list').options].some((o) => o.value === `motions:${n}`), WALK);
    await page.selectOption('#motion-list', `motions:${WALK}`);
    const answer = await page.evaluate(() => window.studio.motion.load());
    h.check(answer.ok, `the walk was not loaded: ${answer.error}`);
    h.check(answer.frames === 73 && Math.abs(answer.fps - 30) < 1e-6, `the walk has ${answer.frames} frames at ${answer.fps} fps, not 73 at 30`);
    await h.settled(page);
    h.check(h.compareBuffers(await serverBody(page), serverRest, 0) === '', 'loading the motion moved the figure');

    // Play a while, pause: the host's figure takes the frame shown.
    await page.click('#motion-play');
    await page.waitForFunction(() => window.studio.motion.state.frame > 5);
    const paused = await page.evaluate(() => window.studio.motion.pause());
    h.check(paused && paused.ok, `pausing did not pose the figure: ${paused && paused.error}`);
    await h.settled(page);
    const pausedAt = await page.evaluate(() => window.studio.motion.state.frame);
    h.check(h.compareBuffers(await serverBody(page), serverRest, 0.01) !== '', `the figure did not take frame ${pausedAt}`);

    // Scrubbed to frame k with the timeline (as the user drags it), let go there.
    const k = 17;
    await page.evaluate((f) => {
      const t = document.getElementById('motion-timeline');
      t.value = String(f);
      t.dispatchEvent(new Event('input'));
      t.dispatchEvent(new Event('change'));
    }, k);
    await page.waitForFunction((f) => window.studio.motion.state.frame === f && window.studio.motion.posedFrame === f, k);
    await h.settled(page);
    const shownFrame = await page.evaluate(() => window.studio.motion.vertices('base_body'));
    h.check(!shownFrame.error, shownFrame.error);
    const source = matchRest(shownFrame.rest, serverRest);
    const atK = await serverBody(page);
    // The server's `frame` moves the hips as the glb's hips node does (the travel included).
    const worst = worstDistance(shownFrame.posed, [0, 0, 0], source, atK);
    const moved = worstDistance(shownFrame.rest, [0, 0, 0], source, atK);
    console.log(`frame ${k}: ${source.length} skinned vertices of ${BODY}, largest distance to the server's frame ` +
                `${(worst * 1000).toFixed(4)} mm (the hips' travel ${shownFrame.travel.map((x) => (x * 100).toFixed(2)).join(' ')} cm; ` +
                `the frame is up to ${(moved * 100).toFixed(1)} cm from rest)`);
    h.check(moved > 0.01, `frame ${k} hardly moved the figure: the comparison would prove nothing`);
    h.check(worst <= TOLERANCE, `the page's skinned body is ${worst} m from the server's frame ${k}`);
    // The picture of the studio with the timeline: the figure framed where the frame put it.
    await page.evaluate(() => { document.getElementById('notice').hidden = true; });
    await page.click('[data-view="frame"]');
    await page.waitForTimeout(500);
    if (screenshot) await page.screenshot({ path: screenshot });
    await page.screenshot({ path: h.path.join(outDir, 'motion-scrubbed.png') });

    // Stop after playing on: the live figure back, in the frame shown, one step of undo.
    await page.click('#motion-play');
    await page.waitForFunction((f) => window.studio.motion.state.playing && window.studio.motion.state.frame > f + 5, k);
    const stopped = await page.evaluate(() => window.studio.motion.stop());
    await h.settled(page);
    const stopFrame = await page.evaluate(() => window.studio.motion.state.frame);
    h.check(stopped && stopped.ok && stopFrame !== k, `stopping did not pose the figure in a new frame (${stopFrame})`);
    const atStop = await serverBody(page);
    h.check(h.compareBuffers(atStop, atK, 0.01) !== '', 'the figure did not take the frame where it stopped');
    // Undo and redo go through the figure's pose file, which keeps the joints' turns but not
    // the hips' travel: the body comes back up to one shift of the whole.
    await page.click('#undo');
    await h.settled(page);
    let d = sameUpToShift(await serverBody(page), atK, 1e-3);
    h.check(d === '', `one undo after Stop did not bring back frame ${k}: ${d}`);
    await page.click('#redo');
    await h.settled(page);
    d = sameUpToShift(await serverBody(page), atStop, 1e-3);
    h.check(d === '', `redo did not bring back the frame of the stop: ${d}`);

    await page.click('#motion-close');
    h.check(await page.evaluate(() => window.studio.motion.loaded === null), 'Close left the motion');
    console.log('motion checks passed');
  } finally {
    await browser.close();
    await h.stopServer(server);
  }
}

main().catch((e) => { console.error(e.stack || e.message); process.exit(1); });
