// Posing the figure in the studio's 3D view, in headless Chromium: the left knee picked by a
// click on its centre in the view and by the joint list, turned with the gizmo by real mouse
// drags on its ring, then turned by exactly 30 degrees and compared with the runner's
// "pose l-knee 30"; the head (a ball joint) turned on one of its rings; the T-pose preset,
// rest, and a saved pose loaded back. Screenshots go to the output folder.
'use strict';
const fs = require('fs');
const { execFileSync } = require('child_process');
const h = require('./studio_harness.js');

const index = (page, name) => page.evaluate((n) => window.studio.posing.joints.findIndex((j) => j.name === n), name);
const joint = (page, name) => page.evaluate((n) => window.studio.posing.joints.find((j) => j.name === n), name);

// Where joint `name` is drawn, in the page's pixels.
async function jointOnPage(page, name) {
  const i = await index(page, name);
  const p = await page.evaluate((k) => window.studio.posing.screenPoint(k), i);
  const box = await page.locator('#view').boundingBox();
  return { x: box.x + p.x, y: box.y + p.y };
}

// Looks at joint `name` along `direction` (from the joint towards the camera): from the
// figure's side (+x) the hinge ring of a knee faces the camera.
async function lookAt(page, name, direction) {
  await page.evaluate(([n, d]) => {
    const { figure, posing } = window.studio;
    const at = posing.centre(posing.joints.findIndex((j) => j.name === n));
    const distance = figure.camera.position.distanceTo(figure.controls.target) * 0.6;
    figure.controls.target.copy(at);
    figure.camera.position.set(at.x + d[0] * distance, at.y + d[1] * distance, at.z + d[2] * distance);
    figure.controls.update();
    figure.sendCamera();
    posing.draw();
  }, [name, direction]);
}

// Finds a point of one of the gizmo's rings: walks out from the joint's centre, `start`
// degrees clockwise from straight up, until the gizmo says the pointer is over handle `axis`.
async function ringPoint(page, centre, axis, start = 0) {
  const a = start * Math.PI / 180;
  for (let r = 6; r < 250; r += 3) {
    await page.mouse.move(centre.x + r * Math.sin(a), centre.y - r * Math.cos(a));
    if (await page.evaluate(() => window.studio.posing.gizmo.axis) === axis) return { r, start };
  }
  throw new Error(`the ring ${axis} of the gizmo was not found`);
}

// Drags along the ring from where it was found by `degrees` (on the screen, clockwise when positive).
async function dragRing(page, centre, ring, degrees) {
  const at = (d) => {
    const a = (ring.start + d) * Math.PI / 180;
    return [centre.x + ring.r * Math.sin(a), centre.y - ring.r * Math.cos(a)];
  };
  await page.mouse.move(...at(0));
  await page.mouse.down();
  const steps = 12;
  for (let s = 1; s <= steps; s++) await page.mouse.move(...at((degrees * s) / steps));
  await page.mouse.up();
  await h.settled(page);
  await page.waitForFunction(() => !window.studio.posing.drag.inFlight && !window.studio.posing.drag.pending);
  await h.settled(page);
}

async function main() {
  const { kelvoHost, browserDir, outDir } = h.args();
  const { launch } = require(h.path.join(browserDir, 'chromium.js'));
  const files = h.path.join(outDir, 'files');
  const server = await h.startServer(kelvoHost, files);
  const browser = await launch();
  try {
    const page = await h.openPage(browser, server.url);
    await h.newFigure(page);
    await page.waitForFunction(() => window.studio.posing.joints.length > 0);
    const rest = await page.evaluate(() => window.studio.vertexBuffer());
    await page.check('#skeleton');

    // Pick by a click on the knee's centre, and by the list.
    const knee = await index(page, 'l-knee');
    h.check(knee >= 0, 'the skeleton has no l-knee');
    const kneeAt = await jointOnPage(page, 'l-knee');
    await page.mouse.click(kneeAt.x, kneeAt.y);
    h.check(await page.evaluate(() => window.studio.posing.picked) === knee, 'a click on the left knee did not pick it');
    // The view's skeleton draws a hinge at its start (where the frames put it): a click there picks it too.
    await page.selectOption('#pose-joint', '-1');
    h.check(await page.evaluate(() => window.studio.posing.picked) === -1, 'choosing no joint in the list kept one picked');
    const drawn = await page.evaluate((k) => {
      const { posing, figure } = window.studio;
      const c = figure.joints.centres;
      return posing.project(posing.proxy.position.clone().set(c[k * 3], c[k * 3 + 1], c[k * 3 + 2]));
    }, knee);
    const viewBox = await page.locator('#view').boundingBox();
    await page.mouse.click(viewBox.x + drawn.x, viewBox.y + drawn.y);
    h.check(await page.evaluate(() => window.studio.posing.picked) === knee, 'a click on the knee\'s drawn point did not pick it');
    await page.selectOption('#pose-joint', String(await index(page, 'r-knee')));
    h.check(await page.evaluate(() => window.studio.posing.picked) === await index(page, 'r-knee'),
            'choosing the right knee in the list did not pick it');
    await page.selectOption('#pose-joint', String(knee));
    h.check(await page.evaluate(() => window.studio.posing.picked) === knee, 'choosing the left knee in the list did not pick it');
    h.check((await joint(page, 'l-knee')).kind === 'axis', 'the left knee is not a hinge');

    // Turn it with the gizmo: real drags on the hinge ring, seen from the side. The knee bends
    // one way only; a drag the other way stops at its limit.
    await lookAt(page, 'l-knee', [1, 0, 0]);
    const centre = await jointOnPage(page, 'l-knee');
    const ring = await ringPoint(page, centre, 'X');
    await dragRing(page, centre, ring, 40);
    let bent = (await joint(page, 'l-knee')).value;
    if (bent === 0) {
      await dragRing(page, centre, ring, -40);
      bent = (await joint(page, 'l-knee')).value;
    }
    const sent = await page.evaluate(() => window.studio.posing.sent);
    h.check(bent > 5, `dragging the ring bent the knee by ${bent} degrees only`);
    h.check(sent && sent.joint === (await joint(page, 'l-knee')).key && Math.abs(sent.values[0] - bent) < 1e-3,
            `the knee shows ${bent} degrees, the gizmo sent ${JSON.stringify(sent)}`);
    h.check(h.compareBuffers(rest, await page.evaluate(() => window.studio.vertexBuffer()), 0) !== '',
            'the figure did not move with the knee');
    await page.screenshot({ path: h.path.join(outDir, 'posing-knee.png') });

    // Exactly 30 degrees, against the runner's "pose l-knee 30".
    const answer = await page.evaluate((key) => window.studio.request({ op: 'pose', joint: key, values: [30] }),
                                       (await joint(page, 'l-knee')).key);
    h.check(answer.ok, `the pose was refused: ${answer.error}`);
    await h.settled(page);
    const posed = await page.evaluate(() => window.studio.vertexBuffer());
    const script = h.path.join(outDir, 'knee.session');
    fs.writeFileSync(script, ['show', 'idle 2', 'folder', 'click new', 'pose l-knee 30', 'export obj knee.obj posed', ''].join('\n'));
    execFileSync(kelvoHost, ['--script', script, '--out', h.path.join(outDir, 'runner')], { encoding: 'utf8' });
    const runner = [];
    for (const line of fs.readFileSync(h.path.join(outDir, 'runner', 'knee.obj'), 'utf8').split('\n'))
      if (line.startsWith('v ')) runner.push(...line.split(' ').slice(1, 4).map((x) => Number(x) / 100));
    const difference = h.compareBuffers(posed.map((x) => x / 100), runner, 1e-5);
    h.check(difference === '', `the page's posed figure is not the runner's (metres): ${difference}`);

    // A ball joint turns about any axis: the head, seen from the front, by a short drag on its z ring;
    // the figure shows the rotation the gizmo sent.
    const beforeHead = await page.evaluate(() => window.studio.vertexBuffer());
    await page.selectOption('#pose-joint', String(await index(page, 'head')));
    await lookAt(page, 'head', [0, 0, 1]);
    const head = await jointOnPage(page, 'head');
    const headRing = await ringPoint(page, head, 'Z', 45);
    await dragRing(page, head, headRing, 8);
    const headSent = await page.evaluate(() => window.studio.posing.sent);
    const headShown = (await joint(page, 'head')).rotation;
    h.check(headSent && headSent.joint === (await joint(page, 'head')).key, 'the gizmo sent no turn of the head');
    const same = Math.abs(headSent.values.reduce((sum, v, k) => sum + v * headShown[k], 0));
    h.check(same > 1 - 1e-6 && Math.abs(headShown[3]) < 0.9999,
            `the head shows ${JSON.stringify(headShown)}, the gizmo sent ${JSON.stringify(headSent.values)} (ring z)`);
    h.check(h.compareBuffers(beforeHead, await page.evaluate(() => window.studio.vertexBuffer()), 0) !== '',
            'the figure did not move with the head');
    await page.screenshot({ path: h.path.join(outDir, 'posing-head.png') });

    // T-pose: the upper arms horizontal; rest: the figure from New again, exactly.
    await page.click('#posing [data-preset="t-pose"]');
    await h.settled(page);
    const arms = await page.evaluate(() => {
      const { posing } = window.studio;
      const at = (n) => posing.centre(posing.joints.findIndex((j) => j.name === n));
      return ['l-', 'r-'].map((side) => {
        const d = at(side + 'elbow').sub(at(side + 'shoulder'));
        return Math.asin(Math.abs(d.y) / d.length()) * 180 / Math.PI;
      });
    });
    h.check(arms.every((a) => a < 1), `the upper arms are ${arms.map((a) => a.toFixed(2)).join(' and ')} degrees off horizontal`);
    for (const view of ['front', 'frame']) await page.click(`[data-view="${view}"]`).catch(() => {});
    await page.screenshot({ path: h.path.join(outDir, 'posing-t-pose.png') });
    const tPose = await page.evaluate(() => window.studio.vertexBuffer());
    await page.click('#posing [data-preset="rest"]');
    await h.settled(page);
    h.check(h.compareBuffers(rest, await page.evaluate(() => window.studio.vertexBuffer()), 0) === '',
            'rest did not bring back the figure from New');

    // Save a pose (the plug-in writes the pose file beside the settings), rest, load it back.
    await page.click('#posing [data-preset="t-pose"]');
    await h.settled(page);
    await h.clickId(page, 'save');
    h.check(await h.answerDialog(page, ['posed.tvk']) === '', 'saving was refused');
    await h.settled(page);
    const written = fs.readdirSync(files);
    h.check(written.includes('posed.tvk'), `the settings were not written: ${written.join(' ')}`);
    h.check(written.some((f) => f.startsWith('posed') && /mtn$/.test(f)), `no pose file beside the settings: ${written.join(' ')}`);
    await page.click('#posing [data-preset="rest"]');
    await h.settled(page);
    await h.clickId(page, 'load');
    h.check(await h.answerDialog(page, ['posed.tvk']) === '', 'loading was refused');
    await h.settled(page);
    const loaded = h.compareBuffers(tPose, await page.evaluate(() => window.studio.vertexBuffer()), 1e-4);
    h.check(loaded === '', `loading did not bring back the T-pose: ${loaded}`);
    console.log(`knee bent by the gizmo to ${bent.toFixed(2)} degrees; 30 degrees equal the runner's; ` +
                `T-pose upper arms ${arms.map((a) => a.toFixed(3)).join(', ')} degrees off horizontal`);
  } finally {
    await browser.close();
    await h.stopServer(server);
  }
}

main().catch((e) => { console.error(e.stack || e.message); process.exit(1); });
