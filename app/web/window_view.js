// The plug-in's windows as the host's window service describes them, drawn with HTML
// controls: every user action on them goes to the server as one operation, and a slider
// drag as press, moves and release in the window's own pixels. The measurements table
// reads the window's six measurement fields.
import { act, showNotice } from './connection.js';

export const MEASUREMENT_IDS = ['high', 'head-f', 'leg-h', 'bust', 'waist', 'hip'];
// The window is drawn larger than the host's pixels; actions go back in the host's pixels.
const SCALE = 1.5;

export const windowView = {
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

export function updateMeasurements() {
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

