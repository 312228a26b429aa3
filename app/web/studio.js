// The studio page: draws the plug-in's window from the host's window service, sends every
// user action to the server as one operation, shows the live figure with three.js, the
// measurements, the message log and the questions the plug-in asks.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/OrbitControls.js';
import { frameHead, readWhole, readChanges, applyRuns } from './figure_frame.js';
import { FigureView } from './figure_view.js';

const MEASUREMENT_IDS = ['high', 'head-f', 'leg-h', 'bust', 'waist', 'hip'];
// The window is drawn larger than the host's pixels; actions go back in the host's pixels.
const SCALE = 1.5;

// ---- connection and requests

let socket = null;
let nextSeq = 1;
const waiting = new Map();  // seq -> resolve of the request's promise
let pageNumber = 0;

function connect() {
  socket = new WebSocket(`ws://${location.host}/ws`);
  socket.binaryType = 'arraybuffer';
  socket.onopen = () => { setStatus('connected'); sendWaiting(); };
  socket.onclose = () => {
    setStatus('disconnected: reload the page when the server runs again');
    for (const resolve of waiting.values()) resolve({ ok: false, error: 'disconnected' });
    for (const { resolve } of backlog) resolve({ ok: false, error: 'disconnected' });
    waiting.clear();
    backlog.length = 0;
  };
  socket.onmessage = (event) => {
    if (typeof event.data === 'string') received(JSON.parse(event.data));
    else figure.apply(event.data);
  };
}

// The server keeps a few actions of each page waiting and answers "busy" beyond them: the
// page sends at most this many before their answers come, and keeps the rest here.
const MOST_IN_FLIGHT = 16;
const backlog = [];  // {action, resolve} not sent yet

// Sends one action; the promise gets the server's answer ({ok, error, serial, url}).
function request(action) {
  return new Promise((resolve) => {
    backlog.push({ action, resolve });
    sendWaiting();
  });
}

function sendWaiting() {
  while (backlog.length > 0 && waiting.size < MOST_IN_FLIGHT && socket && socket.readyState === WebSocket.OPEN) {
    const { action, resolve } = backlog.shift();
    const seq = nextSeq++;
    waiting.set(seq, resolve);
    socket.send(JSON.stringify({ ...action, seq }));
  }
}

function act(action) {
  return request(action).then((answer) => {
    if (!answer.ok) showNotice(answer.error);
    return answer;
  });
}

function received(m) {
  switch (m.type) {
    case 'hello': pageNumber = m.page; setStatus(`connected (page ${m.page})`); break;
    case 'window': windowView.full(m.windows); break;
    case 'window-changes': windowView.changes(m); break;
    case 'log': addLog(m.entries); break;
    case 'progress': showProgress(m); break;
    case 'question': questions.show(m); break;
    case 'question-closed': questions.closed(m.question); break;
    case 'error':
      if (m.question) questions.error(m.question, m.error);
      else showNotice(m.error);
      break;
    case 'done': {
      const resolve = waiting.get(m.seq);
      waiting.delete(m.seq);
      if (resolve) resolve(m);
      sendWaiting();
      break;
    }
  }
}

function setStatus(text) { document.getElementById('status').textContent = text; }

function showProgress(m) {
  const el = document.getElementById('progress');
  if (m.done) el.textContent = '';
  else if (m.work) el.textContent = `working: ${m.work}${m.page && m.page !== pageNumber ? ` (page ${m.page})` : ''}`;
  else el.textContent = `reading files: ${m.files}${m.file ? ' (' + m.file + ')' : ''}`;
}

function showNotice(text) {
  const el = document.getElementById('notice');
  el.textContent = text;
  el.hidden = false;
}
document.getElementById('notice').onclick = (e) => { e.target.hidden = true; };

function addLog(entries) {
  const list = document.getElementById('log');
  for (const e of entries) {
    const li = document.createElement('li');
    li.className = e.kind;
    let text = `${e.kind}: ${e.text}`;
    if (e.asked) text += e.answer ? ' → OK' : ' → Cancel';
    li.textContent = text;
    list.appendChild(li);
    // A box that asks nothing is shown until the user clicks it away.
    if (e.kind === 'box' && !e.asked) showNotice(e.text);
  }
  list.parentElement.scrollTop = list.parentElement.scrollHeight;
}

// ---- the plug-in's window

const windowView = {
  windows: new Map(),   // number -> {data, el}
  controls: new Map(),  // number -> {data, el, owner}
  root: document.getElementById('window'),

  full(list) {
    this.windows.clear();
    this.controls.clear();
    this.root.replaceChildren();
    let width = 0, height = 0;
    for (const w of list) {
      const el = this.buildWindow(w, true);
      this.root.appendChild(el);
      width = Math.max(width, w.frame[2]);
      height = Math.max(height, w.frame[3]);
    }
    this.root.style.width = `${width}px`;
    this.root.style.height = `${height}px`;
    this.root.style.transform = `scale(${SCALE})`;
    // A transform takes no room: margins make the room the scaled window needs.
    this.root.style.marginRight = `${Math.ceil(width * (SCALE - 1))}px`;
    this.root.style.marginBottom = `${Math.ceil(height * (SCALE - 1))}px`;
    updateMeasurements();
  },

  buildWindow(w, top) {
    const el = document.createElement('div');
    el.className = 'win';
    el.dataset.window = w.n;
    this.windows.set(w.n, { data: w, el, top });
    this.placeWindow(w.n);
    for (const c of w.controls) {
      const cel = this.buildControl(c, w.n);
      el.appendChild(cel);
    }
    for (const child of w.children) el.appendChild(this.buildWindow(child, false));
    return el;
  },

  placeWindow(n) {
    const { data: w, el, top } = this.windows.get(n);
    el.style.left = top ? '0px' : `${w.frame[0]}px`;
    el.style.top = top ? '0px' : `${w.frame[1]}px`;
    el.style.width = `${w.frame[2]}px`;
    el.style.height = `${w.frame[3]}px`;
    el.classList.toggle('hidden', !w.shown);
  },

  buildControl(c, owner) {
    let el;
    switch (c.kind) {
      case 'push button':
        el = document.createElement('button');
        el.onclick = () => act({ op: 'click', control: c.n });
        break;
      case 'checkbox':
        el = document.createElement('label');
        el.classList.add('check');
        el.append(document.createElement('input'), document.createElement('span'));
        el.firstChild.type = 'checkbox';
        el.firstChild.onclick = (e) => { e.preventDefault(); act({ op: 'toggle', control: c.n }); };
        break;
      case 'number':
        el = document.createElement('input');
        el.onchange = () => {
          const value = Number(el.value);
          if (el.value.trim() === '' || !Number.isFinite(value)) { showNotice(`"${el.value}" is not a number`); this.update(c.n); return; }
          act({ op: 'type', control: c.n, value });
        };
        break;
      case 'popup menu':
        el = document.createElement('select');
        el.onchange = () => act({ op: 'popup', control: c.n, index: el.selectedIndex });
        break;
      case 'tab':
        el = document.createElement('div');
        el.classList.add('tabs');
        break;
      case 'slider':
        el = document.createElement('div');
        el.classList.add('slider');
        el.appendChild(document.createElement('div')).className = 'knob';
        el.onmousedown = (e) => sliderDrag.press(e, c.n);
        break;
      default:
        el = document.createElement('div');
        el.classList.add('static');
    }
    el.classList.add('ctl');
    el.dataset.control = c.n;
    if (c.id) el.dataset.id = c.id;
    this.controls.set(c.n, { data: c, el, owner });
    this.update(c.n);
    return el;
  },

  // Shows a control's state as the service has it.
  update(n) {
    const { data: c, el } = this.controls.get(n);
    const [x, y, w, h] = c.rect;
    Object.assign(el.style, { left: `${x}px`, top: `${y}px`, width: `${w}px`, height: `${h}px` });
    el.classList.toggle('hidden', !c.shown);
    el.classList.toggle('inactive', !c.active);
    el.title = c.tooltip || '';
    switch (c.kind) {
      case 'push button': el.textContent = c.title; el.disabled = !c.active; break;
      case 'checkbox':
        el.firstChild.checked = c.value !== 0;
        el.firstChild.disabled = !c.active;
        el.lastChild.textContent = c.title;
        break;
      case 'number':
        if (document.activeElement !== el) el.value = c.text;
        el.readOnly = !c.editable;
        el.disabled = !c.active;
        break;
      case 'popup menu':
        el.replaceChildren(...c.items.map((t) => new Option(t)));
        el.selectedIndex = c.value;
        el.disabled = !c.active;
        break;
      case 'tab':
        el.replaceChildren(...c.items.map((t, i) => {
          const b = document.createElement('button');
          b.textContent = t;
          b.classList.toggle('on', i === c.value);
          b.disabled = !c.active;
          b.onclick = () => act({ op: 'tab', control: n, index: i });
          return b;
        }));
        break;
      case 'slider':
        if (c.knob) Object.assign(el.firstChild.style, { left: `${c.knob[0]}px`, width: `${c.knob[1]}px` });
        break;
      default:
        el.textContent = c.title;
    }
  },

  changes(m) {
    for (const w of m.windows) {
      const entry = this.windows.get(w.n);
      if (!entry) continue;
      Object.assign(entry.data, w);
      this.placeWindow(w.n);
    }
    for (const c of m.controls) {
      const entry = this.controls.get(c.n);
      if (!entry) continue;
      entry.data = c;
      this.update(c.n);
    }
    updateMeasurements();
  },

  byId(id) {
    for (const entry of this.controls.values()) if (entry.data.id === id) return entry.data;
    return null;
  },
};

// A press on a slider starts a drag: the press, the moves and the release go to the server
// in the pixels of the window the slider is in, so the slider's own mouse tracker runs.
// While a move is on its way, newer positions replace the one waiting (as a busy window
// drops events).
const sliderDrag = {
  active: false, owner: 0, origin: null, inFlight: false, pending: null,

  press(e, n) {
    if (e.button !== 0 || this.active) return;
    const { data: c, owner } = windowView.controls.get(n);
    if (!c.active) return;
    e.preventDefault();
    const box = windowView.windows.get(owner).el.getBoundingClientRect();
    this.origin = box;
    this.owner = owner;
    this.active = true;
    act({ op: 'press', window: owner, ...this.point(e) });
    window.addEventListener('mousemove', this.onMove);
    window.addEventListener('mouseup', this.onUp);
  },

  point(e) {
    return { x: Math.floor((e.clientX - this.origin.left) / SCALE), y: Math.floor((e.clientY - this.origin.top) / SCALE) };
  },

  sendMove(p) {
    this.inFlight = true;
    act({ op: 'move', ...p }).then(() => {
      this.inFlight = false;
      if (this.pending) { const next = this.pending; this.pending = null; this.sendMove(next); }
    });
  },

  onMove: (e) => {
    const p = sliderDrag.point(e);
    if (sliderDrag.inFlight) sliderDrag.pending = p;
    else sliderDrag.sendMove(p);
  },

  onUp: (e) => {
    const self = sliderDrag;
    window.removeEventListener('mousemove', self.onMove);
    window.removeEventListener('mouseup', self.onUp);
    const last = self.pending || self.point(e);
    self.pending = null;
    act({ op: 'move', ...last });
    act({ op: 'release' }).then(() => { self.active = false; });
  },
};

function updateMeasurements() {
  const table = document.getElementById('measurements');
  const rows = [];
  for (const id of MEASUREMENT_IDS) {
    const c = windowView.byId(id);
    if (!c) continue;
    const label = windowView.controls.get(c.n);
    rows.push(`<tr data-id="${id}"><td>${id}</td><td class="value">${c.text}${c.unit ? ' ' + c.unit : ''}</td></tr>`);
    void label;
  }
  table.innerHTML = rows.join('');
}

// Keys held over the page reach the host (for buttons that act differently with a key held).
for (const [type, down] of [['keydown', true], ['keyup', false]]) {
  window.addEventListener(type, (e) => {
    if (e.repeat || e.target.tagName === 'INPUT' || !socket || socket.readyState !== 1) return;
    if (['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) act({ op: 'key', code: e.keyCode, down });
  });
}

// ---- questions: message boxes and file dialogs of the plug-in, answered here

const questions = {
  current: 0,
  show(q) {
    this.current = q.question;
    document.getElementById('question-title').textContent = q.kind === 'box' ? 'Question' : q.title;
    document.getElementById('question-text').textContent = q.kind === 'box' ? q.text : '';
    document.getElementById('question-error').textContent = '';
    const items = document.getElementById('question-items');
    items.replaceChildren(...(q.items || []).map((item, i) => {
      const label = document.createElement('label');
      const where = item.kind === 'folder' ? 'a folder inside the data folder' : 'a file name inside the files folder';
      const types = item.types && item.types.length ? ` (${item.types.map((t) => '.' + t).join(', ')})` : '';
      label.textContent = `${item.label}: ${where}${types}`;
      const input = document.createElement('input');
      input.name = `item${i}`;
      input.value = item.text || (item.kind === 'folder' ? '.' : '');
      label.appendChild(input);
      return label;
    }));
    document.getElementById('question').hidden = false;
    const first = items.querySelector('input');
    (first || document.getElementById('question-ok')).focus();
  },
  answer(ok) {
    const strings = [...document.querySelectorAll('#question-items input')].map((i) => i.value);
    socket.send(JSON.stringify({ op: 'answer', question: this.current, ok, strings }));
  },
  error(number, text) { if (number === this.current) document.getElementById('question-error').textContent = text; },
  closed(number) { if (number === this.current) { document.getElementById('question').hidden = true; this.current = 0; } },
};
document.getElementById('question-form').onsubmit = (e) => { e.preventDefault(); questions.answer(true); };
document.getElementById('question-cancel').onclick = () => questions.answer(false);

// ---- downloads

for (const button of document.querySelectorAll('[data-download]')) {
  button.onclick = async () => {
    const answer = await act({ op: 'download', what: button.dataset.download });
    if (!answer.ok || !answer.url) return;
    const a = document.createElement('a');
    a.href = answer.url;
    a.download = answer.url.split('/').pop();
    document.body.appendChild(a);
    a.click();
    a.remove();
  };
}

// ---- the live figure

// The 3D view draws in a worker when the browser can hand it the canvas, else on the page.
function openView(canvas, report) {
  if (canvas.transferControlToOffscreen && typeof Worker !== 'undefined') {
    const offscreen = canvas.transferControlToOffscreen();
    const worker = new Worker('figure_worker.js', { type: 'module' });
    worker.onmessage = (e) => report(e.data);
    worker.onerror = (e) => showNotice(`the 3D view stopped: ${e.message}`);
    worker.postMessage({ type: 'canvas', canvas: offscreen }, [offscreen]);
    return { post: (m, transfer = []) => worker.postMessage(m, transfer) };
  }
  const view = new FigureView(canvas, report);
  return { post: (m) => view.handle(m) };
}

// The page's side of the figure: the vertex positions as the server sent them (for the
// measurements of tests and the camera's framing), and the camera with its orbit controls.
const figure = {
  camera: null, controls: null, view: null,
  meshes: [],  // {name, offset, count, positions}
  frame: 0,
  framed: false,
  drawTimes: [],  // milliseconds of the latest drawings, for the round-trip benchmark
  drawn: null,    // what the view said about its latest drawing

  init() {
    const canvas = document.getElementById('view');
    this.camera = new THREE.PerspectiveCamera(35, 1, 0.01, 1000);
    this.camera.position.set(0, 1, 5);
    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.addEventListener('change', () => this.sendCamera());
    this.view = openView(canvas, (m) => this.viewSaid(m));
    new ResizeObserver(() => this.resize()).observe(canvas);
    const skeleton = document.getElementById('skeleton');
    skeleton.onchange = () => this.view.post({ type: 'skeleton', on: skeleton.checked });
  },

  resize() {
    const canvas = document.getElementById('view');
    const width = canvas.clientWidth, height = canvas.clientHeight;
    if (!width || !height) return;
    this.view.post({ type: 'size', width, height, ratio: window.devicePixelRatio || 1 });
    this.camera.aspect = width / height;
    this.camera.updateProjectionMatrix();
    this.sendCamera();
  },

  sendCamera() {
    const c = this.camera;
    this.view.post({ type: 'camera', position: c.position.toArray(), quaternion: c.quaternion.toArray(), fov: c.fov,
                     aspect: c.aspect, near: c.near, far: c.far });
  },

  viewSaid(m) {
    if (m.type === 'error') showNotice(m.error);
    if (m.type !== 'drawn') return;
    this.drawn = m;
    this.drawTimes.push(m.ms);
    if (this.drawTimes.length > 200) this.drawTimes.shift();
  },

  // A frame from the server: kept here, then handed over to the view.
  apply(buffer) {
    const head = frameHead(buffer);
    this.frame = head.frame;
    if (head.kind === 1) this.whole(buffer);
    else this.changes(buffer);
    this.view.post({ type: 'frame', buffer }, [buffer]);
  },

  whole(buffer) {
    const { meshes } = readWhole(buffer);
    let offset = 0;
    const box = new THREE.Box3();
    this.meshes = meshes.map((m) => {
      const count = m.positions.length / 3;
      const entry = { name: m.name, offset, count, positions: m.positions };
      offset += count;
      if (count) box.union(new THREE.Box3().setFromArray(m.positions));
      return entry;
    });
    if (!this.framed && !box.isEmpty()) {
      const centre = box.getCenter(new THREE.Vector3());
      const size = box.getSize(new THREE.Vector3());
      const distance = size.y / (2 * Math.tan((this.camera.fov * Math.PI) / 360)) * 1.25;
      this.camera.near = distance / 100;
      this.camera.far = distance * 100;
      this.camera.position.set(centre.x, centre.y, centre.z + distance);
      this.camera.updateProjectionMatrix();
      this.controls.target.copy(centre);
      this.controls.update();
      this.framed = true;
      this.sendCamera();
    }
  },

  changes(buffer) {
    applyRuns(this.meshes, readChanges(buffer).runs);
  },

  // Every mesh's vertex positions one after another, as the server sent them.
  vertexBuffer() {
    const out = [];
    for (const m of this.meshes) for (const x of m.positions) out.push(x);
    return out;
  },
};

figure.init();
connect();

// For tests and measurements in the browser.
window.studio = {
  request, figure, windowView, questions,
  get page() { return pageNumber; },
  pending: () => waiting.size + backlog.length,
  vertexBuffer: () => figure.vertexBuffer(),
  measurements: () => Object.fromEntries(MEASUREMENT_IDS.map((id) => [id, windowView.byId(id)?.value])),
  control: (id) => windowView.byId(id),
};
