// Shared by the browser checks of the studio: starts "kelvo-host serve" on a free port,
// opens pages in the system's headless Chromium, and acts on the page like a user.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

// Arguments of every check: the runner, the folder the browser packages were installed in,
// and a folder for the check's files.
function args() {
  const [kelvoHost, browserDir, outDir] = process.argv.slice(2).map((p) => path.resolve(p));
  if (process.argv.length < 5) throw new Error('usage: node CHECK.js KELVO_HOST BROWSER_DIR OUT_DIR');
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir, { recursive: true });
  return { kelvoHost, browserDir, outDir };
}

// Starts the studio; resolves with {url, token, origin, process} once it prints its address
// (which carries the token). `limit`: a limit of open files for the server.
function startServer(kelvoHost, filesDir, extra = [], limit = 0) {
  return new Promise((resolve, reject) => {
    const command = ['serve', '--port', '0', '--out', filesDir, ...extra];
    const child = limit
      ? spawn('bash', ['-c', `ulimit -n ${limit} && exec "$0" "$@"`, kelvoHost, ...command], { stdio: ['ignore', 'pipe', 'pipe'] })
      : spawn(kelvoHost, command, { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    const timer = setTimeout(() => reject(new Error(`the studio did not start:\n${output}`)), 60000);
    child.stdout.on('data', (d) => {
      output += d;
      const m = output.match(/studio: (http:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        const url = new URL(m[1]);
        resolve({ url: m[1], token: url.searchParams.get('token'), origin: url.origin, port: Number(url.port),
                  process: child, output: () => output });
      }
    });
    child.stderr.on('data', (d) => { output += d; process.stderr.write(d); });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the studio ended (${code}):\n${output}`)); });
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    server.process.removeAllListeners('exit');
    server.process.on('exit', (code) => resolve(code));
    server.process.kill('SIGTERM');
  });
}

// A GET to the studio: resolves with {status, headers, body}. `options`: host (the Host
// header), token (sent as the page's cookie), headers (more of them).
function get(server, pathname, options = {}) {
  const http = require('http');
  const headers = { ...(options.headers || {}) };
  if (options.host) headers.Host = options.host;
  if (options.token) headers.Cookie = `tavrik_token_${server.port}=${options.token}`;
  return new Promise((resolve, reject) => {
    http.get({ hostname: '127.0.0.1', port: server.port, path: pathname, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks).toString() }));
    }).on('error', reject);
  });
}

// Resident memory of a process in kB.
function residentKb(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(/VmRSS:\s+(\d+)/)[1]);
}

// Opens the studio in a new page; `viewport` ({width, height}) is its size, `sent` (an array)
// gets every action the page sends to the server and `received` every text message the server
// sends, parsed.
async function openPage(browser, url, { viewport = { width: 1500, height: 950 }, sent = null, received = null } = {}) {
  const page = await browser.newPage({ viewport });
  page.on('pageerror', (e) => { throw new Error(`page error: ${e.message}`); });
  if (sent || received) {
    page.on('websocket', (ws) => {
      if (sent) ws.on('framesent', (f) => { if (typeof f.payload === 'string') sent.push(JSON.parse(f.payload)); });
      if (received) ws.on('framereceived', (f) => { if (typeof f.payload === 'string') received.push(JSON.parse(f.payload)); });
    });
  }
  await page.goto(url);
  await page.waitForFunction(() => window.studio && window.studio.page > 0 && window.studio.control('new'));
  return page;
}

// Waits until every request the page sent has its answer.
async function settled(page) {
  await page.waitForFunction(() => window.studio.pending() === 0);
}

async function clickId(page, id) {
  await page.click(`[data-id="${id}"]`);
}

// Answers the dialog the page shows with `texts` (one per item), or cancels it; resolves
// with the error the page shows when the answer is refused, else ''.
async function answerDialog(page, texts) {
  await page.waitForSelector('#question:not([hidden])');
  const inputs = await page.$$('#question-items input');
  for (let i = 0; i < inputs.length && i < texts.length; i++) await inputs[i].fill(texts[i]);
  await page.click('#question-ok');
  await page.waitForFunction(() => document.getElementById('question').hidden ||
                                   document.getElementById('question-error').textContent !== '');
  return page.$eval('#question-error', (e) => (document.getElementById('question').hidden ? '' : e.textContent));
}

// Answers a message box if one comes within `ms`; resolves with its text or ''.
async function answerBoxIfAsked(page, ok, ms = 1500) {
  try {
    await page.waitForSelector('#question:not([hidden])', { timeout: ms });
  } catch (e) {
    return '';
  }
  const text = await page.$eval('#question-text', (e) => e.textContent);
  await page.click(ok ? '#question-ok' : '#question-cancel');
  await page.waitForSelector('#question', { state: 'hidden' });
  return text;
}

// Picks the data folder and builds the figure.
async function newFigure(page) {
  await clickId(page, 'get-path');
  const refused = await answerDialog(page, ['.']);
  if (refused) throw new Error(`the data folder was refused: ${refused}`);
  await settled(page);
  await clickId(page, 'new');
  await page.waitForFunction(() => window.studio.figure.meshes.length > 0);
  await settled(page);
}

// The k-th slider of the window (the macro rows come first: gender, age, tone, weight, height).
function sliderSelector(k) {
  return `.ctl.slider >> nth=${k}`;
}

function compareBuffers(a, b, tolerance) {
  if (a.length !== b.length) return `the vertex buffers differ in length: ${a.length} and ${b.length}`;
  let worst = 0, at = -1;
  for (let i = 0; i < a.length; i++) {
    const d = Math.abs(a[i] - b[i]);
    if (d > worst) { worst = d; at = i; }
  }
  return worst <= tolerance ? '' : `vertex coordinate ${at} differs by ${worst} (${a[at]} and ${b[at]})`;
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

module.exports = {
  args, startServer, stopServer, get, residentKb, openPage, settled, clickId, answerDialog, answerBoxIfAsked, newFigure,
  sliderSelector, compareBuffers, check, path,
};
