// The studio as a place to work, in headless Chromium: the data folder chosen at start and
// the next step said; twenty random actions undone to the figure New built and redone to the
// last, exactly; a second figure in the scene list, the first faded, hidden and shown, the
// downloads holding the figure being edited unless the whole scene is asked for; deleting
// the edited figure and undoing it; Finish leaving no measurements of a figure no longer
// edited; a data folder without figure data refused at start and in the folder dialog.
'use strict';
const fs = require('fs');
const { spawnSync } = require('child_process');
const h = require('./studio_harness.js');

// A small seeded generator, so a failure can be run again as it was.
function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The shown controls of the window as the page has them: {n, kind, title, editable, owner}.
function shownControls(page) {
  return page.evaluate(() => [...window.studio.windowView.controls.values()]
    .filter((c) => c.data.shown && c.data.active)
    .map((c) => ({ n: c.data.n, kind: c.data.kind, title: c.data.title, editable: c.data.editable, items: c.data.items })));
}

async function act(page, action) {
  const answer = await page.evaluate((a) => window.studio.request(a), action);
  await h.settled(page);
  return answer;
}

// One random action that may change the figure: a typed value (inside or outside the span),
// a step button, a drag of a macro knob, a joint turned, or a category row after choosing a
// tab and an item.
async function randomAction(page, next) {
  const controls = await shownControls(page);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const choice = next();
  if (choice < 0.25) {
    const field = pick(controls.filter((c) => c.kind === 'number' && c.editable));
    const value = Math.round((next() * 1.4 - 0.2) * 1000) / 1000;
    return `type ${field.n} ${value}: ${JSON.stringify(await act(page, { op: 'type', control: field.n, value }))}`;
  }
  if (choice < 0.45) {
    const button = pick(controls.filter((c) => c.kind === 'push button' && ['<', '>', 'R'].includes(c.title)));
    return `step ${button.n} ${button.title}: ${JSON.stringify(await act(page, { op: 'click', control: button.n }))}`;
  }
  if (choice < 0.6) {
    const k = Math.floor(next() * 5);
    const box = await page.locator(h.sliderSelector(k)).boundingBox();
    const knob = await page.locator(`${h.sliderSelector(k)} >> .knob`).boundingBox();
    const y = knob.y + knob.height / 2;
    await page.mouse.move(knob.x + knob.width / 2, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * (0.1 + 0.8 * next()), y, { steps: 6 });
    await page.mouse.up();
    await h.settled(page);
    return `drag macro ${k}`;
  }
  if (choice < 0.75) {
    const joints = await page.evaluate(() => window.studio.posing.joints.filter((j) => j.kind !== 'scale')
      .map((j) => ({ key: j.key, name: j.name, kind: j.kind })));
    const joint = pick(joints);
    const angle = (next() - 0.5) * 60;
    const half = (angle * Math.PI) / 360;
    const values = joint.kind === 'axis' ? [angle] : [Math.sin(half), 0, 0, Math.cos(half)];
    return `pose ${joint.name} ${values}: ${JSON.stringify(await act(page, { op: 'pose', joint: joint.key, values }))}`;
  }
  const tabs = controls.find((c) => c.kind === 'tab');
  const tab = Math.floor(next() * tabs.items.length);
  await act(page, { op: 'tab', control: tabs.n, index: tab });
  const popup = (await shownControls(page)).find((c) => c.kind === 'popup menu');
  if (popup && popup.items.length) await act(page, { op: 'popup', control: popup.n, index: Math.floor(next() * popup.items.length) });
  const fields = (await shownControls(page)).filter((c) => c.kind === 'number' && c.editable);
  const field = fields[5 + Math.floor(next() * Math.max(1, fields.length - 5))] || pick(fields);
  const value = Math.round(next() * 1000) / 1000;
  return `tab ${tab}, type ${field.n} ${value}: ${JSON.stringify(await act(page, { op: 'type', control: field.n, value }))}`;
}

// The meshes a .glb holds.
function glbMeshes(file) {
  const b = fs.readFileSync(file);
  const length = b.readUInt32LE(12);
  return JSON.parse(b.subarray(20, 20 + length).toString()).meshes.length;
}

async function download(page, what, outFile) {
  const [d] = await Promise.all([page.waitForEvent('download'), page.click(`[data-download="${what}"]`)]);
  await d.saveAs(outFile);
  await h.settled(page);
}

async function main() {
  const { kelvoHost, browserDir, outDir } = h.args();
  const { launch } = require(h.path.join(browserDir, 'chromium.js'));

  // A data folder without figure data: the server says what is missing and stops with 2.
  const sample = h.path.resolve(h.path.dirname(kelvoHost), '..', 'sample');
  const wrong = spawnSync(kelvoHost, ['serve', '--port', '0', '--out', h.path.join(outDir, 'wrong'),
                                      '--data', h.path.join(sample, 'data')], { encoding: 'utf8' });
  h.check(wrong.status === 2, `a data folder without figure data: exit ${wrong.status}`);
  h.check(wrong.stderr.includes('data/3dobjs/base.obj is missing') && wrong.stderr.includes('data folder itself'),
          `the server did not say what is missing: ${wrong.stderr}`);

  const files = h.path.join(outDir, 'files');
  const server = await h.startServer(kelvoHost, files);
  const browser = await launch();
  try {
    const page = await h.openPage(browser, server.url);
    // Started with the data folder chosen: New is usable at once, and the page says so.
    await page.waitForFunction(() => window.studio.control('new').active);
    const hint = await page.$eval('#next-step', (e) => (e.hidden ? '' : e.textContent));
    h.check(hint.includes('New'), `the page does not say to press New: "${hint}"`);

    // A folder in the data folder that holds no figure data is refused in the dialog.
    await h.clickId(page, 'get-path');
    const refused = await h.answerDialog(page, ['data']);
    h.check(refused.includes('data/3dobjs/base.obj is missing'), `a wrong folder was not refused: "${refused}"`);
    await page.click('#question-cancel');
    await h.settled(page);

    await h.clickId(page, 'new');
    await page.waitForFunction(() => window.studio.figure.meshes.length > 0);
    await h.settled(page);
    h.check(await page.$eval('#next-step', (e) => e.hidden), 'the next-step hint stays after New');
    const first = await page.evaluate(() => window.studio.vertexBuffer());
    const atNew = await page.evaluate(() => window.studio.history.undo);
    h.check(atNew >= 1, 'New is not a step of the history');

    // Twenty random actions, undone one step each back to the figure New built, then redone.
    const next = random(20261213);
    const done = [];
    for (let i = 0; i < 20; i++) done.push(await randomAction(page, next));
    const last = await page.evaluate(() => window.studio.vertexBuffer());
    const steps = await page.evaluate(() => window.studio.history.undo) - atNew;
    h.check(steps >= 15, `only ${steps} of 20 actions became steps:\n${done.join('\n')}`);
    for (let i = 0; i < steps; i++) await act(page, { op: 'undo' });
    const undone = h.compareBuffers(first, await page.evaluate(() => window.studio.vertexBuffer()), 0);
    h.check(undone === '', `twenty undos did not bring back the figure New built: ${undone}\n${done.join('\n')}`);
    h.check(await page.evaluate(() => window.studio.history.undo) === atNew, 'the undos went past New');
    for (let i = 0; i < steps; i++) await act(page, { op: 'redo' });
    // The settings file keeps six decimals of a value, so a dragged value comes back within
    // a hundred-thousandth of a metre (the scene counts centimetres), not bit for bit.
    const redone = h.compareBuffers(last, await page.evaluate(() => window.studio.vertexBuffer()), 1e-3);
    h.check(redone === '', `twenty redos did not bring back the last figure: ${redone}`);
    // The keys do the same as the buttons.
    await page.locator('#view').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Control+z');
    await h.settled(page);
    h.check(await page.evaluate(() => window.studio.history.redo) === 1, 'Ctrl+Z did not undo');
    await page.keyboard.press('Control+Shift+z');
    await h.settled(page);
    h.check(await page.evaluate(() => window.studio.history.redo) === 0, 'Ctrl+Shift+Z did not redo');

    // A second figure: two entries, the new one edited, the old one faded; downloads hold
    // the edited figure unless the whole scene is asked for.
    await h.clickId(page, 'new');
    await page.waitForFunction(() => window.studio.sceneList.figures.length === 2);
    await h.settled(page);
    const scene = await page.evaluate(() => window.studio.sceneList.figures);
    h.check(!scene[0].edited && scene[1].edited, `the scene list does not mark the new figure: ${JSON.stringify(scene)}`);
    const faded = await page.evaluate(() => window.studio.figure.meshes.filter((m) => m.notEdited).length);
    h.check(faded === 10, `${faded} meshes are marked as outside the edited figure, not 10`);
    await download(page, 'glb', h.path.join(outDir, 'edited.glb'));
    h.check(glbMeshes(h.path.join(outDir, 'edited.glb')) === 10, 'the download holds more than the edited figure');
    await page.check('#download-scene');
    await download(page, 'glb', h.path.join(outDir, 'scene.glb'));
    h.check(glbMeshes(h.path.join(outDir, 'scene.glb')) === 20, 'the whole-scene download does not hold both figures');
    await page.uncheck('#download-scene');

    // Hide the old figure: it is not drawn; show it again.
    await page.click(`#scene-list li[data-key="${scene[0].key}"] input[type=checkbox]`);
    await h.settled(page);
    await page.waitForFunction(() => (window.studio.figure.drawn || {}).shown === 10);
    await page.waitForTimeout(300);  // the drawing reaches the screen a frame after the view reports it
    await page.screenshot({ path: h.path.join(outDir, 'old-figure-hidden.png') });
    await page.click(`#scene-list li[data-key="${scene[0].key}"] input[type=checkbox]`);
    await h.settled(page);
    await page.waitForFunction(() => (window.studio.figure.drawn || {}).shown === 20);

    // Delete the edited figure from the list (the plug-in says its parts go), then undo.
    const before = await page.evaluate(() => window.studio.vertexBuffer().slice(-30000));
    await page.click(`#scene-list li[data-key="${scene[1].key}"] .scene-delete`);
    await h.answerBoxIfAsked(page, true);
    await h.settled(page);
    h.check(await page.evaluate(() => window.studio.sceneList.figures.length) === 1, 'the figure was not deleted');
    h.check(await page.evaluate(() => document.body.classList.contains('no-edited')), 'measurements shown with no figure edited');
    await act(page, { op: 'undo' });
    const back = await page.evaluate(() => window.studio.sceneList.figures);
    h.check(back.length === 2 && back[1].edited, `undo did not bring the deleted figure back: ${JSON.stringify(back)}`);
    const restored = h.compareBuffers(before, await page.evaluate(() => window.studio.vertexBuffer().slice(-30000)), 0);
    h.check(restored === '', `the figure undo brought back differs: ${restored}`);

    // Finish: the figure stays in the scene as finished, and no measurements are shown.
    await h.clickId(page, 'finish');
    await h.settled(page);
    const finished = await page.evaluate(() => window.studio.sceneList.figures);
    h.check(finished.every((f) => !f.edited), 'a figure is still marked as edited after Finish');
    h.check(await page.$eval('#measurements', (e) => getComputedStyle(e).display === 'none'), 'the measurements stay after Finish');
    await page.screenshot({ path: h.path.join(outDir, 'finished.png') });
    const kinds = {};
    for (const d of done) kinds[d.split(' ')[0]] = (kinds[d.split(' ')[0]] || 0) + 1;
    console.log(`actions ${JSON.stringify(kinds)}: ${steps} steps undone to the figure New built exactly and redone; scene list, downloads, delete and undo, finish checked`);
  } finally {
    await browser.close();
    await h.stopServer(server);
  }
}

main().catch((e) => { console.error(e.stack || e.message); process.exit(1); });
