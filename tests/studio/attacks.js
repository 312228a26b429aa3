// The studio attacked as a stranger on the same machine would: requests without the token,
// with several or foreign Host headers, URL paths through links out of the files folder, a
// page that never reads while another drags, connections beyond the limits and beyond the
// file descriptors the server may open, and a page that presses a knob and goes silent.
// "node attacks.js KELVO_HOST BROWSER_DIR OUT_DIR [no-memory-check [MOVES]]" (the sanitizer
// build's allocator keeps freed memory on purpose, and its runner is several times slower).
'use strict';
const fs = require('fs');
const net = require('net');
const h = require('./studio_harness.js');

// Sends `text` on a fresh connection and resolves with the answer's status and headers.
function raw(server, text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(server.port, '127.0.0.1', () => socket.write(text));
    let answer = '';
    socket.on('data', (d) => {
      answer += d;
      const end = answer.indexOf('\r\n\r\n');
      if (end >= 0) {
        socket.destroy();
        resolve({ status: Number(answer.split(' ')[1]), head: answer.slice(0, end) });
      }
    });
    socket.on('error', reject);
    socket.setTimeout(10000, () => { socket.destroy(); reject(new Error(`no answer to ${text.split('\r\n')[0]}`)); });
  });
}

function request(lines) { return `${lines.join('\r\n')}\r\n\r\n`; }

function upgrade(server, headers) {
  return request(['GET /ws HTTP/1.1', `Host: 127.0.0.1:${server.port}`, 'Upgrade: websocket', 'Connection: Upgrade',
                  'Sec-WebSocket-Version: 13', 'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==', ...headers]);
}

function cookie(server) { return `Cookie: tavrik_token_${server.port}=${server.token}`; }

// Processor time (user and system) of a process, in seconds.
function cpuSeconds(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// Opens `n` TCP connections that send nothing; resolves with them and a count of those the
// server has closed.
async function idleConnections(server, n) {
  const sockets = [];
  const state = { closed: 0 };
  for (let i = 0; i < n; i++) {
    await new Promise((resolve) => {
      const s = net.connect(server.port, '127.0.0.1', resolve);
      s.on('error', () => {});
      s.on('close', () => { state.closed++; });
      s.on('error', resolve);
      sockets.push(s);
    });
  }
  return { sockets, state };
}

async function tokenAndHosts(server, wide) {
  const p = server.port;
  const cases = [
    // [what, request, status]
    ['no token', request(['GET / HTTP/1.1', `Host: 127.0.0.1:${p}`, 'Connection: close']), 403],
    ['the preference files without the token',
     request(['GET /files/preferences/ HTTP/1.1', `Host: 127.0.0.1:${p}`, 'Connection: close']), 403],
    ['a wrong token', request([`GET /?token=${'0'.repeat(32)} HTTP/1.1`, `Host: 127.0.0.1:${p}`, 'Connection: close']), 403],
    ['the token in the address', request([`GET /?token=${server.token} HTTP/1.1`, `Host: 127.0.0.1:${p}`, 'Connection: close']), 303],
    ['the token as a cookie', request(['GET / HTTP/1.1', `Host: 127.0.0.1:${p}`, cookie(server), 'Connection: close']), 200],
    ['a socket without the token', upgrade(server, []), 403],
    ['a socket from another site', upgrade(server, [cookie(server), 'Origin: http://evil.example']), 403],
    ['a socket with the token', upgrade(server, [cookie(server)]), 101],
    ['two names in one Host header',
     request(['GET / HTTP/1.1', `Host: 127.0.0.1:${p}, evil.example`, cookie(server), 'Connection: close']), 400],
    ['two Host headers',
     request(['GET / HTTP/1.1', `Host: 127.0.0.1:${p}`, 'Host: evil.example', cookie(server), 'Connection: close']), 400],
    ['a foreign host name (DNS rebinding)',
     request(['GET / HTTP/1.1', `Host: rebound.example:${p}`, cookie(server), 'Connection: close']), 403],
  ];
  for (const [what, text, status] of cases) {
    const answer = await raw(server, text);
    h.check(answer.status === status, `${wide ? 'wide' : 'loopback'} server, ${what}: ${answer.status}, not ${status}`);
    if (status === 303) {
      const head = answer.head.toLowerCase();
      h.check(/set-cookie: tavrik_token_\d+=[0-9a-f]{32}; path=\/; httponly; samesite=strict/.test(head),
              `the first visit does not keep the token in a strict, script-proof cookie:\n${answer.head}`);
      h.check(/\r\nlocation: \/\r\n/.test(head), 'the first visit is not sent on to the address without the token');
    }
  }
}

async function escapes(server, files, outside) {
  // Each URL path leads out of the files folder through a link, some after a missing name.
  const paths = ['/files/secretlink.tvk', '/files/./downloads/../secretlink.tvk', '/files/nonexist/../secretlink.tvk',
                 '/files/link/secret.tvk', '/files/nonexist/../link/secret.tvk', '/files/inner/../link/secret.tvk'];
  for (const path of paths) {
    const answer = await h.get(server, path, { token: server.token });
    h.check(answer.status === 404 && !answer.body.includes('the secret'), `${path} served a file outside: ${answer.status}`);
  }
  const inside = await h.get(server, '/files/inner/mine.tvk', { token: server.token });
  h.check(inside.status === 200 && inside.body === 'mine\n', `a file inside through an inner link: ${inside.status}`);
  void files;
  void outside;
}

// A socket that completes the upgrade and then does not read until `resume` is called;
// `messages()` then gives the binary messages it received, in order.
function stalledPage(server) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(server.port, '127.0.0.1', () => socket.write(upgrade(server, [cookie(server)])));
    let bytes = Buffer.alloc(0);
    let upgraded = false;
    socket.on('data', (d) => {
      bytes = Buffer.concat([bytes, d]);
      if (upgraded) return;
      const end = bytes.indexOf('\r\n\r\n');
      if (end < 0) return;
      if (!String(bytes.subarray(0, end)).startsWith('HTTP/1.1 101')) reject(new Error(`the stalled page was not let in: ${bytes}`));
      bytes = bytes.subarray(end + 4);
      upgraded = true;
      socket.pause();
      resolve({ socket, resume: () => socket.resume(), received: () => bytes.length, messages: () => binaryMessages(bytes) });
    });
    socket.on('error', () => {});
  });
}

// The binary messages in a server's WebSocket bytes (unmasked frames, maybe fragmented).
function binaryMessages(bytes) {
  const messages = [];
  let parts = [], opcode = 0, at = 0;
  while (bytes.length - at >= 2) {
    let length = bytes[at + 1] & 127, head = 2;
    if (length === 126) { length = bytes.readUInt16BE(at + 2); head = 4; }
    if (length === 127) { length = Number(bytes.readBigUInt64BE(at + 2)); head = 10; }
    if (bytes.length - at < head + length) break;
    const code = bytes[at] & 15;
    if (code !== 0) opcode = code;
    parts.push(bytes.subarray(at + head, at + head + length));
    if (bytes[at] & 128) {
      if (opcode === 2) messages.push(Buffer.concat(parts));
      parts = [];
    }
    at += head + length;
  }
  return messages;
}

// The vertex positions a page ends with that applies `frames` as the page's own code does.
async function replayFrames(frames) {
  const source = fs.readFileSync(h.path.join(__dirname, '..', '..', 'app', 'web', 'figure_frame.js'));
  const { frameHead, readWhole, readChanges, applyRuns } =
      await import(`data:text/javascript;base64,${source.toString('base64')}`);
  let meshes = [];
  let wholes = 0;
  for (const frame of frames) {
    const buffer = frame.buffer.slice(frame.byteOffset, frame.byteOffset + frame.byteLength);
    if (frameHead(buffer).kind === 1) {
      wholes++;
      let offset = 0;
      meshes = readWhole(buffer).meshes.map((m) => {
        const mesh = { offset, count: m.positions.length / 3, positions: m.positions };
        offset += mesh.count;
        return mesh;
      });
    } else {
      applyRuns(meshes, readChanges(buffer).runs);
    }
  }
  const out = [];
  for (const m of meshes) for (const x of m.positions) out.push(x);
  return { vertices: out, wholes };
}

// `moves` knob moves on the age slider, each waited for.
function dragAge(page, moves) {
  return page.evaluate(async (moves) => {
    const s = window.studio;
    const slider = [...s.windowView.controls.values()].filter((c) => c.data.kind === 'slider')[1];
    const [x0, y0, width, height] = slider.data.rect;
    const y = y0 + Math.floor(height / 2);
    const press = await s.request({ op: 'press', window: slider.owner, x: x0 + slider.data.knob[0] + 3, y });
    if (!press.ok) return press.error;
    for (let m = 0; m < moves; m++) await s.request({ op: 'move', x: x0 + 5 + (m % 2) * Math.floor(width * 0.8), y });
    const release = await s.request({ op: 'release' });
    return release.ok ? '' : release.error;
  }, moves);
}

async function slowReader(server, browser, checkMemory, moves) {
  const page = await h.openPage(browser, server.url);
  await h.newFigure(page);
  const before = h.residentKb(server.process.pid);
  const stalled = await stalledPage(server);
  const problem = await dragAge(page, moves);
  h.check(problem === '', `the drag was refused: ${problem}`);
  const during = h.residentKb(server.process.pid);
  // When it reads again it gets the latest figure, not every frame in between.
  stalled.resume();
  for (let last = -1; last !== stalled.received();) {
    last = stalled.received();
    await sleep(1500);
  }
  const frames = stalled.messages();
  const replayed = await replayFrames(frames);
  const shown = await page.evaluate(() => window.studio.vertexBuffer());
  const difference = h.compareBuffers(shown, replayed.vertices, 0);
  h.check(difference === '', `the page that fell behind ends with another figure: ${difference}`);
  h.check(replayed.wholes >= 2 && frames.length < moves * 0.8,
          `the page that fell behind got ${frames.length} frames, ${replayed.wholes} of them whole figures`);
  stalled.socket.destroy();
  await sleep(1000);
  const after = h.residentKb(server.process.pid);
  console.log(`a page that never reads, ${moves} knob moves of another: server memory ${before} kB, ` +
              `${during} kB with it, ${after} kB after it closed; it then got ${frames.length} frames ` +
              `(${replayed.wholes} whole) and the same figure`);
  if (checkMemory) {
    h.check(during - before < 48 * 1024, `the server's memory grew by ${during - before} kB for a page that never reads`);
    h.check(after - before < 24 * 1024, `the server kept ${after - before} kB after the stalled page closed`);
  }
  await page.close();
}

async function heldKnob(server, browser) {
  const holder = await h.openPage(browser, server.url);
  const other = await h.openPage(browser, server.url);
  // The holder presses the knob and says nothing more.
  const pressed = await holder.evaluate(async () => {
    const s = window.studio;
    const slider = [...s.windowView.controls.values()].filter((c) => c.data.kind === 'slider')[1];
    const [x0, y0, , height] = slider.data.rect;
    return s.request({ op: 'press', window: slider.owner, x: x0 + slider.data.knob[0] + 3, y: y0 + Math.floor(height / 2) });
  });
  h.check(pressed.ok, `the holder's press was refused: ${pressed.error}`);
  const first = await dragAge(other, 2);
  h.check(first.includes('held on another page'), `another page's drag while the knob is held: "${first}"`);
  await sleep(3500);
  const later = await dragAge(other, 2);
  h.check(later === '', `another page's drag after the holder went silent: "${later}"`);
  const told = await holder.evaluate(() => window.studio.request({ op: 'move', x: 10, y: 10 }));
  h.check(!told.ok && told.error.includes('let go'), `the silent holder is not told its knob was let go: ${told.error}`);
  await holder.close();
  await other.close();
}

async function descriptors(kelvoHost, outDir) {
  // 128 descriptors for the server, 150 idle connections: it must not spin, and it must
  // answer again once the idle ones time out.
  const server = await h.startServer(kelvoHost, h.path.join(outDir, 'files-limited'), ['--shared'], 128);
  try {
    const { sockets } = await idleConnections(server, 150);
    await sleep(500);
    const start = cpuSeconds(server.process.pid);
    await sleep(2000);
    const used = cpuSeconds(server.process.pid) - start;
    h.check(used < 0.5, `out of file descriptors, the server used ${used.toFixed(2)} s of processor time in 2 s`);
    let status = 0;
    for (let waited = 0; waited < 30 && status !== 200; waited++) {
      status = await h.get(server, '/', { token: server.token }).then((a) => a.status, () => 0);
      if (status !== 200) await sleep(1000);
    }
    h.check(status === 200, 'the server did not answer again after its idle connections timed out');
    for (const s of sockets) s.destroy();
    console.log(`out of descriptors: ${used.toFixed(2)} s of processor time in 2 s, then answered again`);
  } finally {
    await h.stopServer(server);
  }
}

async function connectionLimit(server) {
  const { sockets, state } = await idleConnections(server, 300);
  await sleep(1000);
  const closed = state.closed;
  for (const s of sockets) s.destroy();
  h.check(closed >= 300 - 256, `of 300 idle connections the server kept ${300 - closed} (limit 256)`);
  const answer = await h.get(server, '/', { token: server.token });
  h.check(answer.status === 200, 'the server does not answer after the connection limit was reached');
}

async function main() {
  const { kelvoHost, browserDir, outDir } = h.args();
  const { launch } = require(h.path.join(browserDir, 'chromium.js'));
  const files = h.path.join(outDir, 'files');
  const outside = h.path.join(outDir, 'outside');
  fs.mkdirSync(h.path.join(files, 'sub'), { recursive: true });
  fs.mkdirSync(outside, { recursive: true });
  fs.writeFileSync(h.path.join(outside, 'secret.tvk'), 'the secret\n');
  fs.writeFileSync(h.path.join(files, 'sub', 'mine.tvk'), 'mine\n');
  fs.symlinkSync(outside, h.path.join(files, 'link'));
  fs.symlinkSync(h.path.join(outside, 'secret.tvk'), h.path.join(files, 'secretlink.tvk'));
  fs.symlinkSync(h.path.join(files, 'sub'), h.path.join(files, 'inner'));

  const server = await h.startServer(kelvoHost, files, ['--shared']);
  const browser = await launch();
  try {
    await tokenAndHosts(server, false);
    await escapes(server, files, outside);
    await slowReader(server, browser, process.argv[5] !== 'no-memory-check', Number(process.argv[6] || 500));
    await heldKnob(server, browser);
    await connectionLimit(server);
  } finally {
    await browser.close();
    await h.stopServer(server);
  }
  // Listening on every address: host names other than loopback ones are still refused.
  const wide = await h.startServer(kelvoHost, h.path.join(outDir, 'files-wide'), ['--host', '0.0.0.0', '--shared']);
  try {
    await tokenAndHosts(wide, true);
  } finally {
    await h.stopServer(wide);
  }
  await descriptors(kelvoHost, outDir);
  console.log('every attack was refused');
}

main().catch((e) => { console.error(e.stack || e.message); process.exit(1); });
