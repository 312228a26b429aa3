// The studio end to end in headless Chromium: pick the sample data folder, build the figure,
// drag the age knob with real mouse events, and compare the page's measurements and vertex
// buffer with the runner's session making the same drag; then save the settings, reset, and
// load them back. Screenshots before and after go to the output folder.
'use strict';
const fs = require('fs');
const { execFileSync } = require('child_process');
const h = require('./studio_harness.js');

async function main() {
  const { kelvoHost, browserDir, outDir } = h.args();
  const { launch } = require(h.path.join(browserDir, 'chromium.js'));
  const files = h.path.join(outDir, 'files');
  const server = await h.startServer(kelvoHost, files);
  const browser = await launch();
  try {
    // Only loopback host names are served, and nothing outside the page's and files' folders.
    const statusOf = async (pathname, host) => (await h.get(server, pathname, { host, token: server.token })).status;
    h.check(await statusOf('/', `rebound.example:${server.port}`) === 403, 'a foreign host name was served');
    h.check(await statusOf('/files/../../../etc/passwd') === 404, 'a path leaving the folders was served');
    h.check(await statusOf('/vendor/three.module.js') === 200, 'three.js is not served');
    for (const bad of ['/textures/0.png', '/textures/-1.png', '/textures/0.png.png', '/textures/../index.html'])
      h.check(await statusOf(bad) === 404, `${bad} was served before any figure`);

    const page = await h.openPage(browser, server.url);
    await h.newFigure(page);
    const before = await page.evaluate(() => window.studio.vertexBuffer());
    h.check(before.length > 0, 'the page shows no figure after New');
    // The sample surfaces' pictures (TIFF, converted by the server) are drawn on the meshes.
    // Waits for a drawing with every mesh that has a picture textured.
    await page.waitForFunction(() => (window.studio.figure.drawn || {}).textured >= 5, null, { timeout: 30000 })
      .catch(() => {});
    const drawn = await page.evaluate(() => window.studio.figure.drawn);
    h.check(drawn && drawn.textured >= 5, `the view drew ${drawn ? drawn.textured : 0} of ${drawn ? drawn.meshes : 0} meshes with a picture`);
    h.check(await statusOf('/textures/0.png') === 200, 'the first picture is not served');
    await page.screenshot({ path: h.path.join(outDir, 'studio-before.png') });

    // Drag the age knob (the second slider) about a third of the way to the right.
    const slider = await page.locator(h.sliderSelector(1)).boundingBox();
    const knob = await page.locator(`${h.sliderSelector(1)} >> .knob`).boundingBox();
    const y = knob.y + knob.height / 2;
    await page.mouse.move(knob.x + knob.width / 2, y);
    await page.mouse.down();
    await page.mouse.move(knob.x + knob.width / 2 + slider.width / 3, y, { steps: 12 });
    await page.mouse.up();
    await h.settled(page);
    const age = await page.evaluate(() => [...window.studio.windowView.controls.values()]
      .filter((c) => c.data.kind === 'slider')[1].data.value);
    const dragged = await page.evaluate(() => window.studio.vertexBuffer());
    const measured = await page.evaluate(() => window.studio.measurements());
    const shown = await page.$$eval('#measurements tr', (rows) => rows.map((r) => r.lastChild.textContent));
    h.check(shown.length === 6, `the page shows ${shown.length} measurements, not six`);
    h.check(h.compareBuffers(before, dragged, 0) !== '', 'the drag did not move the figure');
    await page.screenshot({ path: h.path.join(outDir, 'studio-after.png') });

    // A second page has a figure of its own: none until its New, then the figure at rest,
    // while the first page's dragged figure stays as it is.
    const second = await h.openPage(browser, server.url);
    h.check((await second.evaluate(() => window.studio.vertexBuffer())).length === 0, 'a new page shows the other page\'s figure');
    await h.newFigure(second);
    const secondFigure = await second.evaluate(() => window.studio.vertexBuffer());
    h.check(h.compareBuffers(before, secondFigure, 0) === '', 'the second page\'s New did not build the figure at rest');
    h.check(h.compareBuffers(dragged, await page.evaluate(() => window.studio.vertexBuffer()), 0) === '',
            'the second page changed the first page\'s figure');
    await second.close();

    // The runner's session with the same drag.
    const script = h.path.join(outDir, 'same-drag.session');
    fs.writeFileSync(script, ['show', 'idle 2', 'folder', 'click new', `drag age ${age}`, 'measure',
                              'export obj runner.obj', ''].join('\n'));
    const printed = execFileSync(kelvoHost, ['--script', script, '--out', h.path.join(outDir, 'runner')], { encoding: 'utf8' });
    const reached = Number(printed.match(/age reached (\S+)/)[1]);
    h.check(Math.abs(reached - age) < 1e-4, `the runner's drag reached ${reached}, the page's ${age}`);
    const runnerMeasures = Object.fromEntries([...printed.matchAll(/ (\S+)=(-?[\d.]+)/g)].map((m) => [m[1], m[2]]));
    for (const [id, value] of Object.entries(measured)) {
      h.check(runnerMeasures[id] === value.toFixed(1),
              `measurement ${id}: page ${value.toFixed(1)}, runner ${runnerMeasures[id]}`);
    }
    const obj = fs.readFileSync(h.path.join(outDir, 'runner', 'runner.obj'), 'utf8');
    const runnerVertices = [];
    for (const line of obj.split('\n')) if (line.startsWith('v ')) runnerVertices.push(...line.split(' ').slice(1, 4).map(Number));
    const difference = h.compareBuffers(dragged, runnerVertices, 1e-4);
    h.check(difference === '', `the page's figure is not the runner's: ${difference}`);

    // Save the settings (a name leaving the files folder is refused first), reset, load.
    await h.clickId(page, 'save');
    const refused = await h.answerDialog(page, ['../outside.tvk']);
    h.check(refused.includes('outside'), `a name outside the files folder was not refused (${refused})`);
    h.check(await h.answerDialog(page, ['mine.tvk']) === '', 'saving was refused');
    await h.settled(page);
    h.check(fs.existsSync(h.path.join(files, 'mine.tvk')), 'the settings file was not written');
    h.check(!fs.existsSync(h.path.join(outDir, 'outside.tvk')), 'a file was written outside the files folder');

    await h.clickId(page, 'alu');  // "Init": every morph back to its start
    await h.answerBoxIfAsked(page, true);
    await h.settled(page);
    const reset = await page.evaluate(() => window.studio.vertexBuffer());
    h.check(h.compareBuffers(before, reset, 1e-4) === '', 'reset did not bring back the figure from New');

    await h.clickId(page, 'load');
    h.check(await h.answerDialog(page, ['mine.tvk']) === '', 'loading was refused');
    await h.settled(page);
    const loaded = await page.evaluate(() => window.studio.vertexBuffer());
    const back = h.compareBuffers(dragged, loaded, 1e-4);
    h.check(back === '', `loading the settings did not bring back the dragged figure: ${back}`);
    const loadedMeasures = await page.evaluate(() => window.studio.measurements());
    for (const id of Object.keys(measured))
      h.check(loadedMeasures[id].toFixed(1) === measured[id].toFixed(1), `measurement ${id} after load`);

    // Downloads: the server writes the file into the files folder and the page fetches it.
    for (const what of ['glb', 'obj', 'tvk', 'png']) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(`[data-download="${what}"]`)]);
      const saved = h.path.join(outDir, `download.${what}`);
      await download.saveAs(saved);
      h.check(fs.statSync(saved).size > 0, `the ${what} download is empty`);
    }
    console.log(`age ${age}; measurements ${JSON.stringify(measured)}; ${dragged.length / 3} vertices equal the runner's`);
  } finally {
    await browser.close();
    await h.stopServer(server);
  }
}

main().catch((e) => { console.error(e.stack || e.message); process.exit(1); });
