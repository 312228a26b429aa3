// The studio under load: four pages on one shared figure (--shared) send 1,000 actions each
// as fast as they can (drags of the age knob: press, eight moves, release, over and over).
// The server must stay up, apply them one at a time in arrival order (the final figure equals
// the accepted actions replayed in that order on a fresh server), and keep its memory from
// growing between two rounds.
// The sanitizer build passes fewer drags and no memory check (its allocator keeps freed
// memory on purpose): "node load.js ... OUT_DIR [DRAGS_PER_PAGE] [no-memory-check]".
'use strict';
const h = require('./studio_harness.js');

// One page's round: `drags` drags of the age knob, all sent without waiting; resolves with the
// answers, each with the action it answers.
function round(page, seed, drags) {
  return page.evaluate(async ({ seed, drags }) => {
    const s = window.studio;
    const slider = [...s.windowView.controls.values()].filter((c) => c.data.kind === 'slider')[1];
    const [x0, y0, width, height] = slider.data.rect;
    let r = seed;
    const random = () => { r = (r * 1103515245 + 12345) % 2147483648; return r / 2147483648; };
    const actions = [];
    for (let d = 0; d < drags; d++) {
      // Press where the knob is now (when this page's press comes, another page may have moved it).
      const knob = slider.data.knob ? slider.data.knob[0] : 0;
      actions.push({ op: 'press', window: slider.owner, x: x0 + knob + 3, y: y0 + Math.floor(height / 2) });
      for (let m = 0; m < 8; m++) actions.push({ op: 'move', x: x0 + Math.floor(random() * width), y: y0 + 2 });
      actions.push({ op: 'release' });
    }
    const answers = await Promise.all(actions.map((a) => s.request(a)));
    return answers.map((answer, i) => ({ action: actions[i], serial: answer.serial, ok: answer.ok }));
  }, { seed, drags });
}

async function finalState(page) {
  // An action queued after everything else: its answer comes after every change was sent.
  await page.evaluate(() => window.studio.request({ op: 'key', code: 0, down: false }));
  return page.evaluate(() => ({ vertices: window.studio.vertexBuffer(), measurements: window.studio.measurements() }));
}

async function main() {
  const { kelvoHost, browserDir, outDir } = h.args();
  const drags = Number(process.argv[5] || 100);
  const checkMemory = process.argv[6] !== 'no-memory-check';
  const { launch } = require(h.path.join(browserDir, 'chromium.js'));
  const server = await h.startServer(kelvoHost, h.path.join(outDir, 'files'), ['--shared']);
  const browser = await launch();
  try {
    const pages = [];
    for (let i = 0; i < 4; i++) pages.push(await h.openPage(browser, server.url));
    await h.newFigure(pages[0]);
    await pages[3].waitForFunction(() => window.studio.figure.meshes.length > 0);

    const rounds = [];
    const memory = [];
    for (let n = 0; n < 2; n++) {
      const started = Date.now();
      const answers = (await Promise.all(pages.map((p, i) => round(p, 17 + i + 4 * n, drags)))).flat();
      rounds.push(...answers);
      memory.push(h.residentKb(server.process.pid));
      const accepted = answers.filter((a) => a.ok).length;
      console.log(`round ${n + 1}: ${answers.length} actions in ${Date.now() - started} ms, ${accepted} applied, ` +
                  `${answers.length - accepted} refused (the mouse held on another page); server memory ${memory[n]} kB`);
    }
    const serials = new Set(rounds.map((a) => a.serial));
    h.check(serials.size === rounds.length, 'two actions got the same place in the order');
    const final = await finalState(pages[1]);
    h.check(h.residentKb(server.process.pid) > 0, 'the server is gone');
    const growth = memory[1] - memory[0];
    if (checkMemory) h.check(growth < 8 * 1024, `the server's memory grew by ${growth} kB in the second round`);

    // The same actions, in the order the server applied them, on a fresh server.
    const fresh = await h.startServer(kelvoHost, h.path.join(outDir, 'files-replay'), ['--shared']);
    try {
      const page = await h.openPage(browser, fresh.url);
      await h.newFigure(page);
      const applied = rounds.filter((a) => a.ok).sort((a, b) => a.serial - b.serial).map((a) => a.action);
      // The windows of the fresh server have other numbers: map the slider's window.
      const refused = await page.evaluate(async (actions) => {
        const s = window.studio;
        const owner = [...s.windowView.controls.values()].filter((c) => c.data.kind === 'slider')[1].owner;
        // One page's actions are applied in the order sent: no need to wait for each.
        const answers = await Promise.all(actions.map((a) => s.request(a.op === 'press' ? { ...a, window: owner } : a)));
        return answers.filter((answer) => !answer.ok).length;
      }, applied);
      h.check(refused === 0, `${refused} of the applied actions were refused when replayed`);
      const replayed = await finalState(page);
      const difference = h.compareBuffers(final.vertices, replayed.vertices, 0);
      h.check(difference === '', `the figure after the load is not the replayed one: ${difference}`);
      h.check(JSON.stringify(final.measurements) === JSON.stringify(replayed.measurements),
              `measurements after the load ${JSON.stringify(final.measurements)}, replayed ${JSON.stringify(replayed.measurements)}`);
      console.log(`replayed ${applied.length} applied actions: the same figure and measurements`);
    } finally {
      await h.stopServer(fresh);
    }
  } finally {
    await browser.close();
    const code = await h.stopServer(server);
    if (code !== 0) throw new Error(`the studio ended with ${code}`);
  }
}

main().catch((e) => { console.error(e.stack || e.message); process.exit(1); });
