// The plug-in's windows as the host's window service describes them, drawn with HTML
// controls: every user action on them goes to the server as one operation, and a slider
// drag as press, moves and release in the window's own pixels. The measurements table
// reads the window's six measurement fields.
//
// The controls stand at the service's rectangles, drawn larger than the host's pixels. A text
// wider than its rectangle (the page's font is not the host's) takes free room beside it,
// then a smaller font, and at the last shows its whole text on hover. The window's frame
// grows to hold every row shown. The controls come in reading order (top to bottom, left to
// right), which is also the order Tab takes; arrow keys on a slider press its row's step
// buttons.
import { act, showNotice } from './connection.js';
import { word, onLanguage } from './page_words.js';

export const MEASUREMENT_IDS = ['high', 'head-f', 'leg-h', 'bust', 'waist', 'hip'];

// The window is drawn at most this much larger than the host's pixels, and at least this much
// when it stands beside the view (else it goes below the view).
const LARGEST_SCALE = 1.5;
const SIDE_BY_SIDE_SCALE = 1.2;
// Room the panel takes around the window (padding, border, scroll bar).
const PANEL_CHROME = 36;
// The font of the window's controls (host pixels) and the smallest it is shrunk to.
const FONT = 9;
const SMALLEST_FONT = 7;
// Arrow keys with Shift (and Page Up/Down) step this many times.
const BIG_STEP = 10;

let scale = LARGEST_SCALE;

const TEXT_KINDS = new Set(['push button', 'checkbox', 'static text', 'tab', 'number']);

export const windowView = {
  windows: new Map(),   // number -> {data, el, top}
  controls: new Map(),  // number -> {data, el, owner}
  root: document.getElementById('window'),
  size: [0, 0],         // the window's room in host pixels: its frame, grown to its rows
  fitted: {},           // the page width and room the window was last scaled for

  full(list) {
    this.windows.clear();
    this.controls.clear();
    this.root.replaceChildren();
    for (const w of list) this.root.appendChild(this.buildWindow(w, true));
    this.arrange();
    updateMeasurements();
  },

  buildWindow(w, top) {
    const el = document.createElement('div');
    el.className = 'win';
    el.dataset.window = w.n;
    this.windows.set(w.n, { data: w, el, top });
    this.placeWindow(w.n);
    for (const c of w.controls) el.appendChild(this.buildControl(c, w.n));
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
        el.type = 'button';
        el.onclick = () => {
          act({ op: 'click', control: c.n });
          const { id } = this.controls.get(c.n).data;
          if (id) this.root.dispatchEvent(new CustomEvent('window-click', { detail: { id } }));
        };
        break;
      case 'checkbox':
        el = document.createElement('label');
        el.classList.add('check');
        el.append(document.createElement('input'), document.createElement('span'));
        el.firstChild.type = 'checkbox';
        el.firstChild.onclick = (e) => { e.preventDefault(); act({ op: 'toggle', control: c.n }); };
        break;
      case 'number':
        if (!c.editable && MEASUREMENT_IDS.includes(c.id)) {
          // A measurement is read, not typed: its name and value, out of the Tab order.
          el = document.createElement('div');
          el.classList.add('measure');
          el.append(document.createElement('span'), document.createElement('span'));
          el.firstChild.className = 'name';
          el.lastChild.className = 'value';
          break;
        }
        el = document.createElement('input');
        el.onchange = () => this.typed(c.n);
        break;
      case 'popup menu':
        el = document.createElement('select');
        el.onchange = () => act({ op: 'popup', control: c.n, index: el.selectedIndex });
        break;
      case 'tab':
        el = document.createElement('div');
        el.classList.add('tabs');
        el.setAttribute('role', 'tablist');
        break;
      case 'slider':
        el = document.createElement('div');
        el.classList.add('slider');
        el.setAttribute('role', 'slider');
        el.appendChild(document.createElement('div')).className = 'knob';
        el.onmousedown = (e) => sliderDrag.press(e, c.n);
        el.onkeydown = (e) => this.sliderKey(e, c.n);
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

  // A typed value goes to the service, which keeps it inside the slider's span; the field
  // then shows what the service took. Text that is no finite number is refused here.
  typed(n) {
    const { el } = this.controls.get(n);
    const value = Number(el.value);
    if (el.value.trim() === '' || !Number.isFinite(value)) {
      showNotice(word('not-a-number', el.value));
      this.showText(n);
      return;
    }
    act({ op: 'type', control: n, value }).then(() => this.showText(n));
  },

  showText(n) {
    const entry = this.controls.get(n);
    if (entry) entry.el.value = entry.data.text;
  },

  // Shows a control's state as the service has it.
  update(n) {
    const entry = this.controls.get(n);
    const { data: c, el } = entry;
    const [x, y, w, h] = c.rect;
    Object.assign(el.style, { left: `${x}px`, top: `${y}px`, width: `${w}px`, height: `${h}px` });
    el.classList.toggle('hidden', !c.shown);
    el.classList.toggle('inactive', !c.active);
    el.title = c.tooltip || '';
    switch (c.kind) {
      case 'push button':
        el.textContent = c.title;
        el.disabled = !c.active;
        el.tabIndex = 1;
        break;
      case 'checkbox':
        el.firstChild.checked = c.value !== 0;
        el.firstChild.disabled = !c.active;
        el.firstChild.tabIndex = 1;
        el.lastChild.textContent = c.title;
        break;
      case 'number':
        if (el.classList.contains('measure')) {
          el.firstChild.textContent = measurementName(c, true);
          el.lastChild.textContent = c.text;
          el.title = `${measurementName(c)}: ${c.text}${c.unit ? ' ' + unitWord(c.unit) : ''}`;
          break;
        }
        if (document.activeElement !== el) el.value = c.text;
        el.readOnly = !c.editable;
        el.disabled = !c.active;
        // Read-only fields are read, not typed: they stay out of the Tab order.
        el.tabIndex = c.editable ? 1 : -1;
        break;
      case 'popup menu':
        el.replaceChildren(...c.items.map((t, i) => {
          const option = new Option(t || word('unnamed', i + 1));
          if (!t) option.className = 'placeholder';
          return option;
        }));
        el.selectedIndex = c.value;
        el.disabled = !c.active;
        el.tabIndex = 1;
        break;
      case 'tab':
        el.replaceChildren(...c.items.map((t, i) => {
          const b = document.createElement('button');
          b.type = 'button';
          b.setAttribute('role', 'tab');
          b.setAttribute('aria-selected', String(i === c.value));
          b.textContent = t || word('unnamed', i + 1);
          b.title = b.textContent;
          b.classList.toggle('on', i === c.value);
          b.disabled = !c.active;
          b.tabIndex = 1;
          b.onclick = () => act({ op: 'tab', control: n, index: i });
          return b;
        }));
        break;
      case 'slider':
        if (c.knob) Object.assign(el.firstChild.style, { left: `${c.knob[0]}px`, width: `${c.knob[1]}px` });
        el.tabIndex = c.active ? 1 : -1;
        el.setAttribute('aria-valuemin', c.min);
        el.setAttribute('aria-valuemax', c.max);
        el.setAttribute('aria-valuenow', c.value);
        break;
      default:
        el.textContent = c.title;
        el.classList.remove('placeholder');
    }
  },

  changes(m) {
    for (const w of m.windows) {
      const entry = this.windows.get(w.n);
      if (!entry) continue;
      Object.assign(entry.data, w);
      this.placeWindow(w.n);
    }
    const changed = [];
    // Whether something was shown, hidden or moved: then the order, the frame and the row
    // labels are worked out again, else (a knob's move) only the changed texts are fitted.
    let moved = m.windows.length > 0;
    for (const c of m.controls) {
      const entry = this.controls.get(c.n);
      if (!entry) continue;
      if (entry.data.shown !== c.shown || String(entry.data.rect) !== String(c.rect)) moved = true;
      entry.data = c;
      this.update(c.n);
      changed.push(entry);
    }
    this.arrange(moved ? null : changed);
    updateMeasurements();
  },

  byId(id) {
    for (const entry of this.controls.values()) if (entry.data.id === id) return entry.data;
    return null;
  },

  // After the service's state is drawn: every window's contents in reading order, the frame
  // grown to its rows, the texts of the controls that changed (`changed`, else all) fitted,
  // and the window scaled to the page.
  arrange(changed = null) {
    if (!changed) {
      for (const { el } of this.windows.values()) inReadingOrder(el);
      this.growFrame();
      // Shown, hidden or moved neighbours change the room a text may take: fit every one anew.
      for (const entry of this.controls.values()) entry.fit = null;
    }
    // A text fitted before with the same words at the same place takes the same fit again.
    // The others are set back to their rectangle and font first, then all measured at once,
    // and only those that do not fit are worked on (each measure after a change lays the page
    // out again, which a knob's every move cannot afford).
    const texts = [...(changed || this.controls.values())].filter((e) => TEXT_KINDS.has(e.data.kind));
    const fresh = [];
    for (const entry of texts) {
      if (entry.fit && entry.fit.key === this.fitKey(entry)) this.refit(entry);
      else { this.unfit(entry); fresh.push(entry); }
    }
    for (const entry of fresh.filter((e) => !this.fits(e))) this.fitText(entry);
    for (const entry of fresh) this.keepFit(entry);
    if (!changed || texts.some((e) => e.data.kind === 'static text')) this.labelRows();
    if (!changed) this.fitPage();
  },

  // A measurement field's value changes at every knob move but keeps its width within a
  // digit; its fit goes with its name, so a drag does not measure six fields a move.
  fitKey({ data: c, el }) {
    const text = el.classList.contains('measure') ? `${el.firstChild.textContent}|${c.text.length}` : el.textContent;
    return `${text}|${c.rect}|${this.shownOnPage(c.n)}`;
  },

  // The fit a text was given, to give it again without measuring.
  keepFit(entry) {
    const { el } = entry;
    const font = entry.data.kind === 'tab' ? el.firstElementChild?.style.fontSize || '' : el.style.fontSize;
    entry.fit = { key: this.fitKey(entry), left: el.style.left, width: el.style.width, font,
                  align: el.style.textAlign, clipped: el.classList.contains('clipped'), title: el.title };
  },

  refit(entry) {
    const { el, fit } = entry;
    Object.assign(el.style, { left: fit.left, width: fit.width, textAlign: fit.align });
    if (entry.data.kind === 'tab') for (const b of el.children) b.style.fontSize = fit.font;
    else el.style.fontSize = fit.font;
    el.classList.toggle('clipped', fit.clipped);
    el.title = fit.title;
  },

  // The rows shown (a slider row: its number field, the label left of it, its slider and its
  // step buttons), top to bottom; `below` is where the rows of the chosen popup item begin.
  rows() {
    const rows = [];
    for (const [n, entry] of this.controls) {
      const c = entry.data;
      if (c.kind !== 'number' || !c.editable || !this.shownOnPage(n)) continue;
      const same = (o) => o.owner === entry.owner && this.shownOnPage(o.data.n) && overlapsRow(o.data.rect, c.rect);
      const siblings = [...this.controls.values()].filter(same);
      const label = siblings.find((o) => o.data.kind === 'static text' && Math.abs(o.data.rect[0] + o.data.rect[2] - c.rect[0]) <= 2);
      const slider = [...this.controls.values()].find((o) => o.data.kind === 'slider' && this.shownOnPage(o.data.n) &&
        this.windows.get(o.owner).data.parent === entry.owner && overlapsRow(this.windows.get(o.owner).data.frame, c.rect));
      rows.push({ number: entry, label, slider, siblings, y: c.rect[1] });
    }
    rows.sort((a, b) => a.y - b.y);
    const popup = this.byId('pop');
    const below = popup && popup.shown ? popup.rect[1] : -Infinity;
    return { all: rows, item: rows.filter((r) => r.y > below) };
  },

  // A row label the service left empty shows its row's number among the chosen item's rows.
  labelRows() {
    const { item } = this.rows();
    item.forEach((row, i) => {
      const label = row.label;
      if (!label || label.data.title !== '' || label.el.textContent === word('unnamed', i + 1)) return;
      label.el.textContent = word('unnamed', i + 1);
      label.el.classList.add('placeholder');
      this.fitText(label);
      this.keepFit(label);
    });
  },

  shownOnPage(n) {
    const entry = this.controls.get(n);
    if (!entry || !entry.data.shown) return false;
    for (let w = this.windows.get(entry.owner); w; w = this.windows.get(w.data.parent)) if (!w.data.shown) return false;
    return true;
  },

  // Fits a control's text to it: a static text or a checkbox first takes the free room beside
  // it (a text to the left when it ends at the control it names), then the font shrinks down
  // to SMALLEST_FONT;
  // a text that still does not fit is cut with an ellipsis and shown whole on hover.
  fitText(entry) {
    const { data: c, el } = entry;
    const text = c.kind === 'checkbox' ? el.lastChild : el;
    this.unfit(entry);
    if (this.fits(entry)) return;
    const [x, , w] = c.rect;
    const overflows = () => !this.fits(entry);
    if (c.kind === 'static text' || c.kind === 'checkbox') {
      const [left, right] = this.freeRoom(entry);
      const need = Math.ceil(textWidth(text) - roomOf(text)) + 1;
      const anchoredRight = c.kind === 'static text' && (el.style.textAlign === 'right' || this.endsAtControl(entry));
      el.style.textAlign = anchoredRight ? 'right' : '';
      const grow = Math.min(need, anchoredRight ? x - left : right - (x + w));
      if (grow > 0) {
        el.style.width = `${w + grow}px`;
        if (anchoredRight) el.style.left = `${x - grow}px`;
      }
      if (!overflows()) return;
    }
    for (let size = FONT - 0.5; size >= SMALLEST_FONT && overflows(); size -= 0.5) {
      if (c.kind === 'tab') for (const b of el.children) b.style.fontSize = `${size}px`;
      else el.style.fontSize = `${size}px`;
    }
    if (!overflows()) return;
    el.classList.add('clipped');
    const whole = c.kind === 'tab' || c.kind === 'number' ? '' : text.textContent;
    if (whole) el.title = c.tooltip && c.tooltip !== whole ? `${whole}\n${c.tooltip}` : whole;
  },

  // A text control at its own rectangle and font, as the service placed it.
  unfit({ data: c, el }) {
    el.style.fontSize = '';
    el.classList.remove('clipped');
    if (c.kind === 'tab') for (const b of el.children) b.style.fontSize = '';
    el.style.left = `${c.rect[0]}px`;
    el.style.width = `${c.rect[2]}px`;
  },

  // Whether a control's text fits it as it stands (hidden controls and fields that are typed
  // in count as fitting).
  fits({ data: c, el }) {
    if (c.kind === 'number' && !el.classList.contains('measure')) return true;
    if (!this.shownOnPage(c.n)) return true;
    if (c.kind === 'tab' || c.kind === 'number') return partsFit(el);
    return textFits(c.kind === 'checkbox' ? el.lastChild : el);
  },

  // Whether a control ends where another control of its row begins (a row's label).
  endsAtControl(entry) {
    const [x, , w] = entry.data.rect;
    for (const o of this.controls.values()) {
      if (o === entry || o.owner !== entry.owner || !this.shownOnPage(o.data.n)) continue;
      if (overlapsRow(o.data.rect, entry.data.rect) && Math.abs(o.data.rect[0] - (x + w)) <= 2) return true;
    }
    return false;
  },

  // The free room left and right of a control in its row: up to the next control or child
  // window shown there, or the window's edge.
  freeRoom(entry) {
    const [x, , w] = entry.data.rect;
    const owner = this.windows.get(entry.owner);
    let left = 0, right = owner.top ? this.size[0] || owner.data.frame[2] : owner.data.frame[2];
    const take = (r) => {
      if (!overlapsRow(r, entry.data.rect)) return;
      if (r[0] + r[2] <= x) left = Math.max(left, r[0] + r[2] + 1);
      else if (r[0] >= x + w) right = Math.min(right, r[0] - 1);
    };
    for (const o of this.controls.values()) {
      if (o !== entry && o.owner === entry.owner && this.shownOnPage(o.data.n)) take(o.data.rect);
    }
    for (const child of this.windows.values()) {
      if (child.data.parent === entry.owner && child.data.shown) take(child.data.frame);
    }
    return [left, right];
  },

  // The top windows' frames grow to hold every control and child window they show.
  growFrame() {
    let width = 0, height = 0;
    for (const top of this.windows.values()) {
      if (!top.top) continue;
      let [, , w, h] = top.data.frame;
      const reach = (n, dx, dy) => {
        const entry = this.windows.get(n);
        if (!entry.data.shown) return;
        for (const { data: c } of this.controls.values()) {
          if (this.controls.get(c.n).owner !== n || !c.shown) continue;
          w = Math.max(w, dx + c.rect[0] + c.rect[2] + 2);
          h = Math.max(h, dy + c.rect[1] + c.rect[3] + 4);
        }
        for (const child of this.windows.values()) {
          if (child.data.parent !== n || !child.data.shown) continue;
          const [cx, cy, cw, ch] = child.data.frame;
          w = Math.max(w, dx + cx + cw + 2);
          h = Math.max(h, dy + cy + ch + 4);
          reach(child.data.n, dx + cx, dy + cy);
        }
      };
      reach(top.data.n, 0, 0);
      top.el.style.width = `${w}px`;
      top.el.style.height = `${h}px`;
      width = Math.max(width, w);
      height = Math.max(height, h);
    }
    this.size = [width, height];
  },

  // The panel stands beside the view while the window fits in half the page at a readable
  // scale, else below the view; the window takes the largest scale that fits its room.
  fitPage() {
    const [width, height] = this.size;
    if (!width) return;
    const page = document.documentElement.clientWidth;
    if (page === this.fitted.page && width === this.fitted.width && height === this.fitted.height) return;
    this.fitted = { page, width, height };
    const beside = (page / 2 - PANEL_CHROME) / width;
    const stacked = beside < SIDE_BY_SIDE_SCALE;
    document.body.classList.toggle('stacked', stacked);
    drawPanelToggle();
    scale = Math.max(0.5, Math.min(LARGEST_SCALE, stacked ? (page - PANEL_CHROME) / width : beside));
    this.root.style.width = `${width}px`;
    this.root.style.height = `${height}px`;
    this.root.style.transform = `scale(${scale})`;
    // A transform takes no room: margins make the room the scaled window needs.
    this.root.style.marginRight = `${Math.ceil(width * (scale - 1))}px`;
    this.root.style.marginBottom = `${Math.ceil(height * (scale - 1))}px`;
  },

  // The step buttons of a slider's row: the buttons just left and right of its window.
  stepButtons(n) {
    const { owner } = this.controls.get(n);
    const frame = this.windows.get(owner).data.frame;
    const parent = this.windows.get(owner).data.parent;
    let less = null, more = null;
    for (const o of this.controls.values()) {
      const c = o.data;
      if (o.owner !== parent || c.kind !== 'push button' || !c.shown || !overlapsRow(c.rect, frame)) continue;
      if (Math.abs(c.rect[0] + c.rect[2] - frame[0]) <= 2) less = c.n;
      if (Math.abs(c.rect[0] - (frame[0] + frame[2])) <= 2) more = c.n;
    }
    return { less, more };
  },

  // Arrow keys on a slider press its row's step buttons: once, or BIG_STEP times with Shift
  // (Page Up and Page Down too).
  sliderKey(e, n) {
    const keys = { ArrowRight: 1, ArrowUp: 1, PageUp: BIG_STEP, ArrowLeft: -1, ArrowDown: -1, PageDown: -BIG_STEP };
    let steps = keys[e.key];
    if (!steps) return;
    e.preventDefault();
    if (e.shiftKey && Math.abs(steps) === 1) steps *= BIG_STEP;
    const { less, more } = this.stepButtons(n);
    const button = steps > 0 ? more : less;
    if (button === null || !this.controls.get(n).data.active) return;
    for (let i = 0; i < Math.abs(steps); i++) act({ op: 'click', control: button });
  },
};

// The width of an element's text in its own (unscaled) pixels. Whole-pixel widths
// (scrollWidth) would call a text a fraction wider than its box fitting.
function textWidth(el) {
  const range = document.createRange();
  range.selectNodeContents(el);
  const ratio = el.getBoundingClientRect().width / el.offsetWidth || 1;
  return range.getBoundingClientRect().width / ratio;
}

function roomOf(el) {
  const style = getComputedStyle(el);
  return el.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
}

function textFits(el) {
  return textWidth(el) <= roomOf(el) + 0.01;
}

// Tab buttons and a measurement's name and value take the width of their texts: they fit
// when they and the room between them fit inside.
function partsFit(el) {
  const parts = [...el.children];
  if (!parts.length) return true;
  const gap = parseFloat(getComputedStyle(el).columnGap) || 0;
  const style = getComputedStyle(el);
  const room = el.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  return parts.reduce((sum, p) => sum + p.getBoundingClientRect().width, 0) / (el.getBoundingClientRect().width / el.offsetWidth || 1)
    + gap * (parts.length - 1) <= room + 0.01;
}

// Rectangles [x, y, w, h] that share a row.
function overlapsRow(a, b) {
  return a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

// Puts a window's controls and child windows in reading order: by top, then by left.
function inReadingOrder(el) {
  const place = (child) => {
    const n = Number(child.dataset.control || child.dataset.window);
    const item = child.dataset.control ? windowView.controls.get(n).data.rect : windowView.windows.get(n).data.frame;
    return item;
  };
  const children = [...el.children];
  const sorted = [...children].sort((a, b) => {
    const pa = place(a), pb = place(b);
    return pa[1] - pb[1] || pa[0] - pb[0];
  });
  if (sorted.some((child, i) => child !== children[i])) {
    // Moving the focused control would drop its focus: put it back.
    const focused = document.activeElement;
    el.append(...sorted);
    if (focused && el.contains(focused) && document.activeElement !== focused) focused.focus();
  }
}

// A press on a slider starts a drag: the press, the moves and the release go to the server
// in the pixels of the window the slider is in, so the slider's own mouse tracker runs.
// While a move is on its way, newer positions replace the one waiting (as a busy window
// drops events).
const sliderDrag = {
  active: false, owner: 0, origin: null, inFlight: false, pending: null,

  press(e, n) {
    if (e.button !== 0 || this.active) return;
    const { data: c, owner, el } = windowView.controls.get(n);
    if (!c.active) return;
    e.preventDefault();
    el.focus();
    const box = windowView.windows.get(owner).el.getBoundingClientRect();
    this.origin = box;
    this.owner = owner;
    this.active = true;
    act({ op: 'press', window: owner, ...this.point(e) });
    window.addEventListener('mousemove', this.onMove);
    window.addEventListener('mouseup', this.onUp);
  },

  point(e) {
    return { x: Math.floor((e.clientX - this.origin.left) / scale), y: Math.floor((e.clientY - this.origin.top) / scale) };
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

// A measurement's name in the page's words (shorter in the window's narrow fields where
// there is a shorter one), else the service's title.
function measurementName(c, short = false) {
  for (const key of short ? [`measure.${c.id}.short`, `measure.${c.id}`] : [`measure.${c.id}`]) {
    const name = word(key);
    if (name !== key) return name;
  }
  return c.title;
}

function unitWord(unit) {
  const key = `unit.${unit}`;
  const text = word(key);
  return text !== key ? text : unit;
}

// The measurements beside the figure: each field's name, value and unit in the page's
// language. The caption folds the table away.
export function updateMeasurements() {
  const body = document.querySelector('#measurements tbody');
  const rows = [];
  for (const id of MEASUREMENT_IDS) {
    const c = windowView.byId(id);
    if (!c) continue;
    const tr = document.createElement('tr');
    tr.dataset.id = id;
    const name = document.createElement('th');
    name.textContent = measurementName(c);
    const value = document.createElement('td');
    value.className = 'value';
    value.textContent = `${c.text}${c.unit ? ' ' + unitWord(c.unit) : ''}`;
    tr.append(name, value);
    rows.push(tr);
  }
  body.replaceChildren(...rows);
}

const measurementsToggle = document.getElementById('measurements-toggle');
measurementsToggle.onclick = () => {
  const table = document.getElementById('measurements');
  const folded = table.classList.toggle('folded');
  measurementsToggle.setAttribute('aria-expanded', String(!folded));
};

// The panel folds to its bar, giving the view the page.
const panelToggle = document.getElementById('panel-toggle');
function drawPanelToggle() {
  const folded = document.body.classList.contains('panel-folded');
  const stacked = document.body.classList.contains('stacked');
  panelToggle.setAttribute('aria-expanded', String(!folded));
  panelToggle.dataset.wordTitle = folded ? 'panel.show' : 'panel.hide';
  panelToggle.title = word(panelToggle.dataset.wordTitle);
  panelToggle.textContent = stacked ? (folded ? '▲' : '▼') : (folded ? '▶' : '◀');
}
panelToggle.onclick = () => {
  document.body.classList.toggle('panel-folded');
  drawPanelToggle();
};

window.addEventListener('resize', () => windowView.fitPage());
// Texts are fitted again once the page's fonts are in, and in the page's language.
document.fonts.ready.then(() => windowView.arrange());
document.fonts.addEventListener('loadingdone', () => windowView.arrange());
onLanguage(() => {
  for (const entry of windowView.controls.values()) windowView.update(entry.data.n);
  windowView.arrange();
  updateMeasurements();
});
