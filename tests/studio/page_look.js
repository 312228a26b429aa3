// The studio page as a place to work, in headless Chromium: hidden controls neither drawn nor
// clickable; every text readable whole and every row inside the window's frame; typed values
// shown as the slider took them; the measurements named; a narrow page keeping half for the
// view; the page's own words in Japanese; the camera's set views and framing; the keyboard
// (Tab order, arrow keys on sliders, focus ring); the slider search; the file lists of the
// dialogs. Screenshots in English and Japanese at 1400×900 and 800×600 go to the output folder.
'use strict';
const fs = require('fs');
const h = require('./studio_harness.js');

const WIDE = { width: 1400, height: 900 };
const NARROW = { width: 800, height: 600 };

// Runs in the page: what is wrong with the look of the window as drawn now. A visible text
// control must show its whole text (measured to the fraction of a pixel) or carry it in its
// title; no visible label, tab, button or popup item may be empty; every visible control
// must be inside the window's frame.
function lookProblems() {
  const problems = [];
  const visible = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const frame = document.querySelector('#window > .win').getBoundingClientRect();
  const fits = (el) => {
    const range = document.createRange();
    range.selectNodeContents(el);
    const ratio = el.getBoundingClientRect().width / el.offsetWidth || 1;
    const style = getComputedStyle(el);
    const room = el.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    return range.getBoundingClientRect().width / ratio <= room + 0.5;
  };
  for (const ctl of document.querySelectorAll('#window .ctl')) {
    if (!visible(ctl)) continue;
    const texts = ctl.matches('.tabs') ? [...ctl.children] : ctl.matches('.check') ? [ctl.lastChild]
      : ctl.matches('button, .static') ? [ctl] : [];
    for (const el of texts) {
      const text = el.textContent;
      const name = `${ctl.className} "${text}"`;
      if (!text.trim() && !ctl.dataset.id) problems.push(`${name} is empty`);
      if (!fits(el) && !(el.title.includes(text) || ctl.title.includes(text))) problems.push(`${name} does not fit and has no title`);
    }
    if (ctl.matches('.measure') && ctl.scrollWidth > ctl.clientWidth && !ctl.title.includes(ctl.lastChild.textContent)) {
      problems.push(`measurement ${ctl.dataset.id} does not fit and has no title`);
    }
    for (const option of ctl.tagName === 'SELECT' ? ctl.options : []) {
      if (!option.text.trim()) problems.push(`an empty item in popup ${ctl.dataset.control}`);
    }
    const r = ctl.getBoundingClientRect();
    if (r.left < frame.left - 1 || r.right > frame.right + 1 || r.top < frame.top - 1 || r.bottom > frame.bottom + 1) {
      problems.push(`${ctl.className} "${ctl.textContent}" is outside the window's frame`);
    }
  }
  return problems;
}

const tabControl = (page) => page.evaluate(() => [...window.studio.windowView.controls.values()].find((c) => c.data.kind === 'tab').data);
const controlData = (page, n) => page.evaluate((n) => window.studio.windowView.controls.get(n).data, n);

async function choose(page, tab, item) {
  const tabs = await tabControl(page);
  await page.evaluate(([control, index]) => window.studio.request({ op: 'tab', control, index }), [tabs.n, tab]);
  await h.settled(page);
  if (item === undefined) return;
  const popup = await page.evaluate(() => window.studio.control('pop').n);
  await page.evaluate(([control, index]) => window.studio.request({ op: 'popup', control, index }), [popup, item]);
  await h.settled(page);
}

// Tab and item numbers by their names (the English sample's), or the first of each tab.
async function lookEverywhere(page, where) {
  const tabs = await tabControl(page);
  for (const [tab, item] of where) {
    const t = typeof tab === 'number' ? tab : tabs.items.indexOf(tab);
    await choose(page, t);
    const items = await page.evaluate(() => window.studio.control('pop').items);
    const i = typeof item === 'number' ? item : items.indexOf(item);
    await choose(page, t, i);
    const problems = await page.evaluate(lookProblems);
    h.check(problems.length === 0, `tab ${tabs.items[t]}, item ${items[i]}:\n  ${problems.join('\n  ')}`);
  }
}

async function screenshot(page, outDir, name, size) {
  await page.setViewportSize(size);
  await page.waitForTimeout(300);
  await page.screenshot({ path: h.path.join(outDir, `${name}-${size.width}x${size.height}.png`) });
}

// Hidden controls (the tabs and the symmetry box before New) are not drawn, and a click where
// they would be sends nothing.
async function hiddenControls(page, sent) {
  const tabs = await tabControl(page);
  h.check(!tabs.shown, 'the tabs are shown before New');
  for (const selector of [`[data-control="${tabs.n}"]`, '[data-id="sym_mode"]']) {
    const display = await page.$eval(selector, (el) => getComputedStyle(el).display);
    h.check(display === 'none', `${selector} is drawn (display ${display}) while the service hides it`);
  }
  const at = await page.evaluate((rect) => {
    const win = document.querySelector('#window > .win');
    const box = win.getBoundingClientRect();
    const scale = box.width / win.offsetWidth;
    return { x: box.left + (rect[0] + 8) * scale, y: box.top + (rect[1] + rect[3] / 2) * scale };
  }, tabs.rect);
  const before = sent.length;
  await page.mouse.click(at.x, at.y);
  await h.settled(page);
  h.check(!sent.slice(before).some((a) => a.op === 'tab'), 'a click on the hidden tabs sent a tab action');
}

// Typed values: out of the slider's span the field shows what the slider took; text that is no
// finite number is refused with a notice and the field shows the value it had.
async function typedValues(page) {
  const field = '#window input.ctl:not([readonly]) >> nth=0';  // the gender row's number field
  const slider = await page.evaluate(() => [...window.studio.windowView.controls.values()].find((c) => c.data.kind === 'slider').data);
  for (const typed of ['5', '-3', '1e300', '0.25']) {
    await page.fill(field, typed);
    await page.press(field, 'Enter');
    await h.settled(page);
    const shown = await page.$eval(field, (el) => el.value);
    const took = await controlData(page, slider.n);
    h.check(Math.abs(Number(shown) - took.value) < 1e-3 && took.value >= slider.min && took.value <= slider.max,
            `typed ${typed}: the field shows ${shown}, the slider took ${took.value}`);
  }
  const before = await page.$eval(field, (el) => el.value);
  for (const typed of ['abc', '1e999', 'inf', '']) {
    await page.evaluate(() => { document.getElementById('notice').hidden = true; });
    await page.fill(field, typed);
    await page.press(field, 'Enter');
    await h.settled(page);
    const notice = await page.$eval('#notice', (el) => (el.hidden ? '' : el.textContent));
    h.check(notice.includes(`"${typed}"`), `typed "${typed}": no notice (${notice})`);
    h.check(await page.$eval(field, (el) => el.value) === before, `typed "${typed}": the field was not restored`);
  }
}

// The measurements, in the table beside the figure and in the window's fields, with their
// names (and in the table their units: centimetres but for the head count).
async function measurements(page, names) {
  const rows = await page.$$eval('#measurements tr', (trs) => trs.map((tr) => [tr.dataset.id, tr.firstChild.textContent, tr.lastChild.textContent,
    document.querySelector(`#window [data-id="${tr.dataset.id}"]`).textContent]));
  h.check(rows.length === 6, `${rows.length} measurements shown`);
  rows.forEach(([id, name, value, field], i) => {
    h.check(name === names[i], `measurement ${id} is named "${name}", not "${names[i]}"`);
    h.check(id === 'head-f' ? /^[\d.]+$/.test(value) : /^[\d.]+ cm$/.test(value), `measurement ${id} shows "${value}"`);
    h.check(field.startsWith(names[i].split(' ')[0]) && field.endsWith(value.split(' ')[0]), `the window's field ${id} shows "${field}"`);
  });
}

// Tab goes through the window's controls in reading order, reaching the five macro sliders
// and never a read-only field; the focused control shows a ring. Arrow keys on a slider move
// it by the step of its row's step buttons, ten steps with Shift.
async function keyboard(page) {
  await page.focus('[data-id="new"]');
  const visited = [];
  for (let i = 0; i < 80; i++) {
    const at = await page.evaluate(() => {
      const el = document.activeElement;
      if (!el.closest('#window')) return null;
      const r = el.getBoundingClientRect();
      return { top: Math.round(r.top), left: r.left, slider: el.matches('.ctl.slider'), readOnly: !!el.readOnly,
               ring: getComputedStyle(el).outlineStyle !== 'none' && parseFloat(getComputedStyle(el).outlineWidth) >= 1 };
    });
    if (!at) break;
    visited.push(at);
    await page.keyboard.press('Tab');
  }
  h.check(visited.filter((v) => v.slider).length >= 5, `Tab reached ${visited.filter((v) => v.slider).length} sliders`);
  h.check(!visited.some((v) => v.readOnly), 'Tab stopped on a read-only field');
  h.check(visited.slice(1).every((v) => v.ring), 'a control focused with Tab shows no ring');
  for (let i = 1; i < visited.length; i++) {
    const [a, b] = [visited[i - 1], visited[i]];
    h.check(a.top < b.top - 2 || (Math.abs(a.top - b.top) <= 2 && a.left <= b.left), `Tab went back from (${a.left}, ${a.top}) to (${b.left}, ${b.top})`);
  }
  h.check(await page.evaluate(() => document.activeElement !== document.body), 'Tab left the window for nothing');

  const age = '.ctl.slider >> nth=1';
  const value = () => page.evaluate(() => [...window.studio.windowView.controls.values()].filter((c) => c.data.kind === 'slider')[1].data.value);
  await page.focus(age);
  const v0 = await value();
  await page.keyboard.press('ArrowRight');
  await h.settled(page);
  const v1 = await value();
  // The row's ">" button: the button just right of the slider.
  const more = await page.evaluate(() => {
    const slider = document.querySelectorAll('.ctl.slider')[1].getBoundingClientRect();
    const buttons = [...document.querySelectorAll('#window button.ctl')].filter((b) => {
      const r = b.getBoundingClientRect();
      return Math.abs(r.top - slider.top) < 3 && r.left >= slider.right - 2;
    }).sort((a, b) => a.getBoundingClientRect().left - b.getBoundingClientRect().left);
    return buttons[0].dataset.control;
  });
  await page.click(`[data-control="${more}"]`);
  await h.settled(page);
  const v2 = await value();
  h.check(v1 > v0 && Math.abs((v2 - v1) - (v1 - v0)) < 1e-6, `ArrowRight moved the age from ${v0} to ${v1}, its ">" from ${v1} to ${v2}`);
  await page.focus(age);
  await page.keyboard.press('Shift+ArrowLeft');
  await h.settled(page);
  const v3 = await value();
  h.check(Math.abs((v2 - v3) - 10 * (v2 - v1)) < 1e-5, `Shift+ArrowLeft moved the age from ${v2} to ${v3}`);
}

// Runs in the page: the figure's box (from the vertices the server sent) as the camera sees
// it, in the view's normalised coordinates, and where the camera stands from its target.
function cameraState() {
  const { camera, controls } = window.studio.figure;
  const v = window.studio.vertexBuffer();
  const lo = [Infinity, Infinity, Infinity], hi = [-Infinity, -Infinity, -Infinity];
  for (let i = 0; i < v.length; i++) { lo[i % 3] = Math.min(lo[i % 3], v[i]); hi[i % 3] = Math.max(hi[i % 3], v[i]); }
  camera.updateMatrixWorld();
  const ndc = [];
  for (let i = 0; i < 8; i++) {
    const p = camera.position.clone().set(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]).project(camera);
    ndc.push([p.x, p.y]);
  }
  const from = camera.position.clone().sub(controls.target);
  return { ndc, direction: from.clone().normalize().toArray(), distance: from.length(), position: camera.position.toArray() };
}

async function camera(page) {
  const state = () => page.evaluate(cameraState);
  const close = (a, b, e = 1e-3) => a.every((x, i) => Math.abs(x - b[i]) < e);
  await page.click('[data-view="front"]');
  const front = await state();
  await page.click('[data-view="side"]');
  const side = await state();
  h.check(close(front.direction, [0, 0, 1]) && close(side.direction, [1, 0, 0]), `front looks from ${front.direction}, side from ${side.direction}`);
  h.check(Math.abs(front.distance - side.distance) < 1e-3 * front.distance, 'the side view changed the distance');
  // Zoomed in close, the key F frames the whole figure again: every corner of its box in view,
  // the box filling most of the view's width or height.
  await page.mouse.move(1000, 400);
  for (let i = 0; i < 6; i++) await page.mouse.wheel(0, -400);
  await page.waitForTimeout(200);
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('f');
  const framed = await state();
  const inside = framed.ndc.every(([x, y]) => Math.abs(x) <= 1 && Math.abs(y) <= 1);
  const spanX = Math.max(...framed.ndc.map((p) => p[0])) - Math.min(...framed.ndc.map((p) => p[0]));
  const spanY = Math.max(...framed.ndc.map((p) => p[1])) - Math.min(...framed.ndc.map((p) => p[1]));
  h.check(inside && Math.max(spanX, spanY) > 1.6, `framed: box corners ${JSON.stringify(framed.ndc)}`);
  h.check(close(framed.direction, [1, 0, 0]), 'framing turned the camera');
  // A new figure keeps the camera where the user put it.
  await page.keyboard.press('4');
  const quarter = await state();
  h.check(close(quarter.direction, [Math.SQRT1_2, 0, Math.SQRT1_2]), `key 4 looks from ${quarter.direction}`);
  const frame = await page.evaluate(() => window.studio.figure.frame);
  await h.clickId(page, 'new');
  await page.waitForFunction((f) => window.studio.figure.frame !== f, frame);
  await h.settled(page);
  h.check(close((await state()).position, quarter.position, 1e-6), 'New moved the camera');
}

// The search box finds a row of another tab by its name, in any letter width; choosing it
// opens its tab and item and highlights the row.
async function search(page, received) {
  await page.focus('#find-input');
  await page.waitForFunction(() => window.studio.pending() === 0);
  const catalogue = received.filter((m) => m.type === 'catalogue').pop();
  h.check(catalogue && catalogue.tabs.length > 0, 'the search box did not ask for the catalogue');
  const tabs = await tabControl(page);
  const count = new Map();
  for (const t of catalogue.tabs) {
    for (const name of [t.title, ...t.items.map((i) => i.title)]) count.set(name, 2);
    for (const i of t.items) for (const r of i.rows) count.set(r.title, (count.get(r.title) || 0) + 1);
  }
  let target = null;
  for (const t of catalogue.tabs) {
    for (const i of t.items) for (const r of i.rows) if (!target && t.index !== tabs.value && r.title && count.get(r.title) === 1) target = { t, i, r };
  }
  h.check(target, 'no row of another tab has a name of its own');
  const wide = [...target.r.title].map((c) => (c > ' ' && c <= '~' ? String.fromCharCode(c.charCodeAt(0) + 0xfee0) : c)).join('');
  for (const typed of [wide.toUpperCase(), target.r.title]) {
    await page.fill('#find-input', typed);
    await page.waitForSelector('#find-results li[role="option"]');
    const first = await page.$eval('#find-results li[role="option"]', (li) => li.textContent);
    h.check(first.endsWith(target.r.title) && first.includes(target.i.title || ''), `"${typed}" found first "${first}"`);
  }
  await page.press('#find-input', 'Enter');
  await page.waitForSelector('.ctl.found');
  await h.settled(page);
  h.check((await controlData(page, target.t.control)).value === target.t.index, 'the search did not open the row\'s tab');
  h.check((await controlData(page, target.t.popup)).value === target.i.index, 'the search did not choose the row\'s item');
  const found = await page.evaluate(() => {
    const panel = document.getElementById('panel').getBoundingClientRect();
    return [...document.querySelectorAll('.ctl.found')].map((el) => {
      const r = el.getBoundingClientRect();
      return { text: el.textContent, inView: r.top >= panel.top && r.bottom <= panel.bottom };
    });
  });
  h.check(found.some((f) => f.text === target.r.title), `the highlighted row is not "${target.r.title}": ${JSON.stringify(found)}`);
  h.check(found.every((f) => f.inView), 'the highlighted row is not scrolled into view');
}

// The save dialog starts with the server's name for a new file and lists the files folder's
// settings files: a click puts a name in, a double click answers with it.
async function dialogList(page, received) {
  await h.clickId(page, 'save');
  await page.waitForSelector('#question:not([hidden])');
  const item = received.filter((m) => m.type === 'question').pop().items[0];
  const start = await page.$eval('#question-items input', (el) => el.value);
  h.check(start !== '' && start === (item.text || item.default), `the save dialog starts with "${start}"`);
  h.check(await h.answerDialog(page, ['listed.tvk']) === '', 'saving was refused');
  await h.settled(page);
  await h.clickId(page, 'save');
  await page.waitForSelector('#question:not([hidden])');
  const entry = '#question .entries button[data-name="listed.tvk"]';
  h.check(await page.$(entry), 'the save dialog does not list listed.tvk');
  await page.fill('#question-items input', 'other');
  await page.click(entry);
  h.check(await page.$eval('#question-items input', (el) => el.value) === 'listed.tvk', 'a click on a listed file did not fill in its name');
  const saved = received.filter((m) => m.type === 'question-closed').length;
  await page.dblclick(entry);
  await page.waitForFunction(() => document.getElementById('question').hidden || document.getElementById('question-text').textContent);
  await h.answerBoxIfAsked(page, true, 500);
  await page.waitForSelector('#question', { state: 'hidden' });
  const closed = received.filter((m) => m.type === 'question-closed').slice(saved);
  h.check(closed.length > 0 && closed[0].ok, 'a double click on a listed file did not answer the dialog');
}

// A narrow page: the view keeps at least half of the page (its width beside the panel, its
// height above it), the measurements cover a small part of it and fold away, the panel too.
async function narrow(page) {
  await page.setViewportSize(NARROW);
  await page.waitForTimeout(300);
  const share = () => page.evaluate(() => {
    const view = document.getElementById('view').getBoundingClientRect();
    const table = document.getElementById('measurements').getBoundingClientRect();
    const w = Math.max(0, Math.min(view.right, table.right) - Math.max(view.left, table.left));
    const hgt = Math.max(0, Math.min(view.bottom, table.bottom) - Math.max(view.top, table.top));
    const stacked = document.body.classList.contains('stacked');
    return { view: stacked ? view.height / innerHeight : view.width / innerWidth, covered: (w * hgt) / (view.width * view.height),
             width: view.width, window: document.getElementById('window').getClientRects().length > 0 };
  });
  const open = await share();
  h.check(open.view >= 0.5, `at 800×600 the view has ${(open.view * 100).toFixed(0)}% of the page`);
  h.check(open.covered <= 0.12, `the measurements cover ${(open.covered * 100).toFixed(0)}% of the view`);
  await page.click('#measurements-toggle');
  h.check((await share()).covered <= 0.02, 'the folded measurements still cover the view');
  await page.click('#measurements-toggle');
  await page.click('#panel-toggle');
  const folded = await share();
  h.check(!folded.window, 'the folded panel still shows the window');
  await page.click('#panel-toggle');
  h.check((await share()).window, 'the panel did not open again');
}

async function main() {
  const { kelvoHost, browserDir, outDir } = h.args();
  const { launch } = require(h.path.join(browserDir, 'chromium.js'));
  const browser = await launch();
  try {
    // English.
    const server = await h.startServer(kelvoHost, h.path.join(outDir, 'files'));
    try {
      const sent = [], received = [];
      const page = await h.openPage(browser, server.url, { viewport: WIDE, sent, received });
      await hiddenControls(page, sent);
      await h.newFigure(page);
      await page.waitForFunction(() => (window.studio.figure.drawn || {}).textured >= 5, null, { timeout: 30000 }).catch(() => {});
      await measurements(page, ['Height', 'Heads tall', 'Inseam', 'Bust', 'Waist', 'Hip']);
      await lookEverywhere(page, [['Ethnic', 0], ['Base', 'Tool'], ['Base', 'nose'], ['Head', 'nose-tip'], ['Limbs', 0], ['Opt.Body', 0]]);
      await choose(page, 0);
      await screenshot(page, outDir, 'en', WIDE);
      await typedValues(page);
      await keyboard(page);
      await camera(page);
      await search(page, received);
      await narrow(page);
      await screenshot(page, outDir, 'en', NARROW);
      await dialogList(page, received);
      await h.clickId(page, 'finish');
      await h.answerBoxIfAsked(page, true);
      await h.settled(page);
      h.check(await page.$eval(`[data-control="${(await tabControl(page)).n}"]`, (el) => getComputedStyle(el).display) === 'none',
              'the tabs are drawn after Finish');
    } finally {
      await h.stopServer(server);
    }

    // Japanese: the plug-in's texts and the page's own words.
    const ja = await h.startServer(kelvoHost, h.path.join(outDir, 'files-ja'), ['--lang', 'ja']);
    try {
      const page = await h.openPage(browser, ja.url, { viewport: WIDE });
      await h.newFigure(page);
      await page.waitForFunction(() => (window.studio.figure.drawn || {}).textured >= 5, null, { timeout: 30000 }).catch(() => {});
      const words = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        skeleton: document.querySelector('[data-word="skeleton"]').textContent,
        download: document.querySelector('[data-word="download"]').textContent,
        front: document.querySelector('[data-view="front"]').textContent,
        cancel: document.getElementById('question-cancel').textContent,
        status: document.getElementById('status').textContent,
        find: document.getElementById('find-input').placeholder,
      }));
      const expected = { lang: 'ja', skeleton: '骨格', download: 'ダウンロード', front: '正面', cancel: 'キャンセル', status: '接続しました (ページ 1)', find: 'スライダーを検索…' };
      for (const [k, v] of Object.entries(expected)) h.check(words[k] === v, `in Japanese the page's ${k} is "${words[k]}"`);
      // Every word of the page in both languages.
      const missing = await page.evaluate(async () => {
        const { WORDS } = await import('./page_words.js');
        const keys = new Set(Object.values(WORDS).flatMap((t) => Object.keys(t)));
        return Object.entries(WORDS).flatMap(([language, t]) => [...keys].filter((k) => !(k in t)).map((k) => `${language}: ${k}`));
      });
      h.check(missing.length === 0, `words missing: ${missing.join(', ')}`);
      await measurements(page, ['身長', '頭身', '股下', 'バスト', 'ウエスト', 'ヒップ']);
      await lookEverywhere(page, [[1, 4], [2, 0], [6, 0]]);
      await screenshot(page, outDir, 'ja', WIDE);
      await screenshot(page, outDir, 'ja', NARROW);
    } finally {
      await h.stopServer(ja);
    }
    console.log(`screenshots in ${outDir}`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(e.stack || e.message); process.exit(1); });
