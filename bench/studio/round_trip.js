// The studio's round trip, measured in the browser: a move of the age knob is sent, the
// server runs the plug-in's frame, and the moved vertices are applied in the page; 100 moves
// on the sample figure, median and 95th percentile printed.
'use strict';
const h = require('../../tests/studio/studio_harness.js');

async function main() {
  const { kelvoHost, browserDir, outDir } = h.args();
  const { launch } = require(h.path.join(browserDir, 'chromium.js'));
  const server = await h.startServer(kelvoHost, h.path.join(outDir, 'files'));
  const browser = await launch();
  try {
    const page = await h.openPage(browser, server.url);
    await h.newFigure(page);
    const result = await page.evaluate(async () => {
      const s = window.studio;
      const slider = [...s.windowView.controls.values()].filter((c) => c.data.kind === 'slider')[1];
      const [x0, y0, width, height] = slider.data.rect;
      const y = y0 + Math.floor(height / 2);
      const frame = () => s.figure.frame;
      await s.request({ op: 'press', window: slider.owner, x: x0 + slider.data.knob[0] + 3, y });
      const out = [];
      for (let i = 0; i < 100; i++) {
        // Back and forth over the range, so every move changes the figure.
        const x = x0 + 4 + Math.round((width - 8) * Math.abs(((i * 7) % 40) - 20) / 20);
        const seen = frame();
        const t0 = performance.now();
        const answer = await s.request({ op: 'move', x, y });
        if (!answer.ok) throw new Error(answer.error);
        out.push({ ms: performance.now() - t0, server: answer.ms, changed: frame() !== seen });
      }
      await s.request({ op: 'release' });
      return { out, draws: [...s.figure.drawTimes] };
    });
    const draws = result.draws.sort((a, b) => a - b);
    const times = result.out;
    const ms = times.map((t) => t.ms).sort((a, b) => a - b);
    const at = (q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))];
    const onServer = times.map((t) => t.server).sort((a, b) => a - b);
    const changed = times.filter((t) => t.changed).length;
    console.log(`round trip of an age-knob move (${ms.length} moves, ${changed} changed the figure): ` +
                `median ${at(0.5).toFixed(1)} ms, 95th percentile ${at(0.95).toFixed(1)} ms, ` +
                `min ${ms[0].toFixed(1)} ms, max ${ms[ms.length - 1].toFixed(1)} ms; ` +
                `of which on the server: median ${onServer[50].toFixed(1)} ms; ` +
                `drawing the figure (software WebGL here) median ${draws[Math.floor(draws.length / 2)].toFixed(1)} ms`);
    h.check(changed > 50, 'most moves did not change the figure');
  } finally {
    await browser.close();
    await h.stopServer(server);
  }
}

main().catch((e) => { console.error(e.stack || e.message); process.exit(1); });
