// The studio page: draws the plug-in's window from the host's window service, sends every
// user action to the server as one operation, shows the live figure with three.js, the
// measurements, the message log and the questions the plug-in asks.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/OrbitControls.js';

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
  socket.onopen = () => setStatus('connected');
  socket.onclose = () => {
    setStatus('disconnected: reload the page when the server runs again');
    for (const resolve of waiting.values()) resolve({ ok: false, error: 'disconnected' });
    waiting.clear();
  };
  socket.onmessage = (event) => {
    if (typeof event.data === 'string') received(JSON.parse(event.data));
    else figure.apply(event.data);
  };
}

// Sends one action; the promise gets the server's answer ({ok, error, serial, url}).
function request(action) {
  const seq = nextSeq++;
  return new Promise((resolve) => {
    waiting.set(seq, resolve);
    socket.send(JSON.stringify({ ...action, seq }));
  });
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
      break;
    }
  }
}

function setStatus(text) { document.getElementById('status').textContent = text; }

function showProgress(m) {
  const el = document.getElementById('progress');
  el.textContent = m.done ? '' : `reading files: ${m.files}${m.file ? ' (' + m.file + ')' : ''}`;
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

const figure = {
  renderer: null, scene: null, camera: null, controls: null,
  meshes: [],  // {name, geometry, offset, count, positions, source, own, normals}: see whole()
  joints: null, bones: null, jointParents: [],
  frame: 0,
  framed: false,

  init() {
    const canvas = document.getElementById('view');
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: false, preserveDrawingBuffer: true });
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0xd9dde3);
    this.camera = new THREE.PerspectiveCamera(35, 1, 0.01, 1000);
    this.camera.position.set(0, 1, 5);
    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.addEventListener('change', () => this.draw());
    this.scene.add(new THREE.HemisphereLight(0xffffff, 0x667788, 1.6));
    const sun = new THREE.DirectionalLight(0xffffff, 1.8);
    sun.position.set(2, 4, 5);
    this.scene.add(sun);
    this.group = new THREE.Group();
    this.scene.add(this.group);
    new ResizeObserver(() => this.resize()).observe(canvas);
    document.getElementById('skeleton').onchange = () => this.showSkeleton();
  },

  resize() {
    const canvas = this.renderer.domElement;
    const w = canvas.clientWidth, h = canvas.clientHeight;
    if (!w || !h) return;
    this.renderer.setSize(w, h, false);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    this.draw();
  },

  // Drawing waits for the browser's next frame, so a burst of changes is drawn once.
  draw() {
    if (!this.renderer || this.drawPending) return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      for (const mesh of this.stale) this.shape(mesh);
      this.stale.clear();
      const started = performance.now();
      this.renderer.render(this.scene, this.camera);
      this.drawTimes.push(performance.now() - started);
      if (this.drawTimes.length > 200) this.drawTimes.shift();
    });
  },
  drawTimes: [],  // milliseconds of the latest drawings, for the round-trip benchmark
  drawPending: false,
  stale: new Set(),  // meshes whose corners and normals wait for the next drawing

  colour(name) {
    if (name.includes('cornea')) return 0xebf0fa;
    if (name.includes('eye-ball')) return 0x465a82;
    if (name.includes('teeth')) return 0xf5f5eb;
    if (name.includes('tongue')) return 0xbe505a;
    if (name.includes('brow') || name.includes('lash')) return 0x463228;
    return 0xd6b096;
  },

  apply(buffer) {
    const view = new DataView(buffer);
    const kind = view.getUint32(0, true);
    this.frame = view.getUint32(4, true);
    if (kind === 1) this.whole(view);
    else this.changes(view);
    this.draw();
  },

  // A surface picture by its number, loaded once; the mesh is drawn again when it arrives.
  picture(number) {
    if (!this.pictures.has(number)) {
      const texture = new THREE.TextureLoader().load(`/textures/${number}.png`, () => this.draw());
      texture.flipY = false;  // the host's v already runs down the picture
      texture.colorSpace = THREE.SRGBColorSpace;
      this.pictures.set(number, texture);
    }
    return this.pictures.get(number);
  },
  pictures: new Map(),

  whole(view) {
    this.group.clear();
    this.stale.clear();
    for (const m of this.meshes) m.geometry.dispose();
    this.meshes = [];
    let at = 8;
    const words = (n, Type) => { const a = new Type(view.buffer.slice(at, at + n * 4)); at += n * 4; return a; };
    const count = view.getUint32(at, true); at += 4;
    let offset = 0;
    const box = new THREE.Box3();
    for (let m = 0; m < count; m++) {
      const nameLength = view.getUint32(at, true); at += 4;
      const name = new TextDecoder().decode(new Uint8Array(view.buffer, at, nameLength));
      at += Math.ceil(nameLength / 4) * 4;
      const vertices = view.getUint32(at, true); at += 4;
      const positions = words(vertices * 3, Float32Array);
      const corners = view.getUint32(at, true); at += 4;
      const cornerWords = new DataView(view.buffer.slice(at, at + corners * 12)); at += corners * 12;
      const source = new Uint32Array(corners);
      const uv = new Float32Array(corners * 2);
      for (let c = 0; c < corners; c++) {
        source[c] = cornerWords.getUint32(c * 12, true);
        uv[c * 2] = cornerWords.getFloat32(c * 12 + 4, true);
        uv[c * 2 + 1] = cornerWords.getFloat32(c * 12 + 8, true);
      }
      const triangles = view.getUint32(at, true); at += 4;
      const indices = words(triangles * 3, Uint32Array);
      const picture = view.getInt32(at, true), flags = view.getUint32(at + 4, true); at += 8;
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(corners * 3), 3));
      geometry.setAttribute('normal', new THREE.BufferAttribute(new Float32Array(corners * 3), 3));
      geometry.setAttribute('uv', new THREE.BufferAttribute(uv, 2));
      geometry.setIndex(new THREE.BufferAttribute(indices, 1));
      const material = picture >= 0
        ? new THREE.MeshStandardMaterial({ map: this.picture(picture), roughness: 0.75, side: THREE.DoubleSide,
                                           transparent: (flags & 1) !== 0 })
        : new THREE.MeshStandardMaterial({ color: this.colour(name), roughness: 0.75, side: THREE.DoubleSide });
      const mesh = new THREE.Mesh(geometry, material);
      this.group.add(mesh);
      // The triangles over the mesh's own vertices, for normals that do not break at seams.
      const own = new Uint32Array(indices.length);
      for (let i = 0; i < indices.length; i++) own[i] = source[indices[i]];
      const entry = { name, geometry, offset, count: vertices, positions, source, own, normals: new Float32Array(vertices * 3) };
      this.shape(entry);
      geometry.computeBoundingBox();
      if (corners) box.union(geometry.boundingBox);
      this.meshes.push(entry);
      offset += vertices;
    }
    const joints = view.getUint32(at, true); at += 4;
    const points = new Float32Array(joints * 3);
    this.jointParents = [];
    for (let j = 0; j < joints; j++) {
      for (let k = 0; k < 3; k++) points[j * 3 + k] = view.getFloat32(at + k * 4, true);
      this.jointParents.push(view.getInt32(at + 12, true));
      at += 16;
    }
    this.buildSkeleton(points);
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
    }
  },

  // Gives a mesh's corners the positions and normals of their vertices. Normals are summed
  // over the faces around each vertex (weighted by area), so a seam of the picture, where a
  // vertex is two corners, does not show in the shading.
  shape(mesh) {
    const p = mesh.positions, n = mesh.normals, own = mesh.own;
    n.fill(0);
    for (let i = 0; i < own.length; i += 3) {
      const a = own[i] * 3, b = own[i + 1] * 3, c = own[i + 2] * 3;
      const ux = p[b] - p[a], uy = p[b + 1] - p[a + 1], uz = p[b + 2] - p[a + 2];
      const vx = p[c] - p[a], vy = p[c + 1] - p[a + 1], vz = p[c + 2] - p[a + 2];
      const x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
      n[a] += x; n[a + 1] += y; n[a + 2] += z;
      n[b] += x; n[b + 1] += y; n[b + 2] += z;
      n[c] += x; n[c + 1] += y; n[c + 2] += z;
    }
    for (let v = 0; v < n.length; v += 3) {
      const length = Math.hypot(n[v], n[v + 1], n[v + 2]) || 1;
      n[v] /= length; n[v + 1] /= length; n[v + 2] /= length;
    }
    const position = mesh.geometry.getAttribute('position'), normal = mesh.geometry.getAttribute('normal');
    const cp = position.array, cn = normal.array, source = mesh.source;
    for (let k = 0; k < source.length; k++) {
      const v = source[k] * 3, o = k * 3;
      cp[o] = p[v]; cp[o + 1] = p[v + 1]; cp[o + 2] = p[v + 2];
      cn[o] = n[v]; cn[o + 1] = n[v + 1]; cn[o + 2] = n[v + 2];
    }
    position.needsUpdate = true;
    normal.needsUpdate = true;
  },

  buildSkeleton(points) {
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(points, 3));
    this.joints = new THREE.Points(geometry, new THREE.PointsMaterial({ color: 0xd03030, size: 5, sizeAttenuation: false, depthTest: false }));
    const pairs = [];
    this.jointParents.forEach((p, j) => { if (p >= 0) pairs.push(p, j); });
    const boneGeometry = new THREE.BufferGeometry();
    boneGeometry.setAttribute('position', geometry.getAttribute('position'));
    boneGeometry.setIndex(pairs);
    this.bones = new THREE.LineSegments(boneGeometry, new THREE.LineBasicMaterial({ color: 0x303080, depthTest: false }));
    this.joints.renderOrder = this.bones.renderOrder = 1;
    this.group.add(this.joints, this.bones);
    this.showSkeleton();
  },

  showSkeleton() {
    const on = document.getElementById('skeleton').checked;
    if (this.joints) this.joints.visible = this.bones.visible = on;
    this.draw();
  },

  // The vertices that moved, in runs (first vertex as an index over all meshes in order,
  // count, positions), and the joints. The corners follow when the figure is next drawn.
  changes(view) {
    let at = 8;
    const runs = view.getUint32(at, true); at += 4;
    let m = 0;
    for (let r = 0; r < runs; r++) {
      const first = view.getUint32(at, true), n = view.getUint32(at + 4, true); at += 8;
      while (m < this.meshes.length && first >= this.meshes[m].offset + this.meshes[m].count) m++;
      if (m >= this.meshes.length || first + n > this.meshes[m].offset + this.meshes[m].count) break;
      const mesh = this.meshes[m];
      mesh.positions.set(new Float32Array(view.buffer, at, n * 3), (first - mesh.offset) * 3);
      at += n * 12;
      this.stale.add(mesh);
    }
    const joints = view.getUint32(at, true); at += 4;
    if (joints && this.joints) {
      const attribute = this.joints.geometry.getAttribute('position');
      for (let i = 0; i < joints; i++, at += 16) {
        const j = view.getUint32(at, true);
        if (j * 3 + 2 < attribute.array.length)
          for (let k = 0; k < 3; k++) attribute.array[j * 3 + k] = view.getFloat32(at + 4 + k * 4, true);
      }
      attribute.needsUpdate = true;
    }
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
  pending: () => waiting.size,
  vertexBuffer: () => figure.vertexBuffer(),
  measurements: () => Object.fromEntries(MEASUREMENT_IDS.map((id) => [id, windowView.byId(id)?.value])),
  control: (id) => windowView.byId(id),
};
