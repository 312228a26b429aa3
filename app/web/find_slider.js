// The search box over the panel: finds a tab, a popup item or a slider row by its name among
// every tab of the window (the server's catalogue of them, asked for when the box first gets
// the focus after a figure exists, and again after New or Load). Choosing a result opens its
// tab and its popup item and shows its row, highlighted for a few seconds.
// Names match whatever their case and width (both sides NFKC-normalised), so full-width and
// half-width letters, kana and digits find each other; every word typed must be in the
// result's tab, item or row name.
import { act, request } from './connection.js';
import { windowView } from './window_view.js';
import { figure } from './figure_page.js';
import { word } from './page_words.js';

const MOST_SHOWN = 60;
const HIGHLIGHT_MS = 4000;

const input = document.getElementById('find-input');
const list = document.getElementById('find-results');

const normal = (text) => text.normalize('NFKC').toLowerCase();

export const findSlider = {
  entries: null,   // {path: [names], tab, item, row, key: normalised names}
  stale: true,
  loading: null,
  shown: [],       // the entries listed now
  chosen: -1,      // the one the arrow keys are on

  // The server's catalogue: {tabs: [{title, control, index, popup, items: [{title, index, rows: [{title, index}]}]}]}.
  catalogue(m) {
    const entries = [];
    const name = (title, index) => title || word('unnamed', index + 1);
    for (const tab of m.tabs || []) {
      const tabName = name(tab.title, tab.index);
      entries.push({ path: [tabName], tab, key: [normal(tabName)] });
      for (const item of tab.items || []) {
        const itemName = name(item.title, item.index);
        entries.push({ path: [tabName, itemName], tab, item, key: [normal(tabName), normal(itemName)] });
        for (const row of item.rows || []) {
          const rowName = name(row.title, row.index);
          entries.push({ path: [tabName, itemName, rowName], tab, item, row,
                         key: [normal(tabName), normal(itemName), normal(rowName)] });
        }
      }
    }
    this.entries = entries;
    this.stale = false;
  },

  // Asks for the catalogue when there is none yet (or it is out of date) and a figure exists.
  async fetch() {
    if (!this.stale || figure.meshes.length === 0) return;
    if (!this.loading) {
      this.loading = request({ op: 'catalogue' }).finally(() => { this.loading = null; });
    }
    await this.loading;
  },

  // The entries matching the text typed: every word in one of the entry's names; entries whose
  // own name holds the whole text come first, then the shorter paths (tabs, then items).
  search(text) {
    const query = normal(text).trim();
    if (!query || !this.entries) return [];
    const words = query.split(/\s+/);
    const found = [];
    for (const e of this.entries) {
      if (!words.every((w) => e.key.some((k) => k.includes(w)))) continue;
      const own = e.key[e.key.length - 1];
      const rank = own === query ? 0 : own.startsWith(query) ? 1 : own.includes(query) ? 2 : 3;
      found.push({ e, rank });
    }
    found.sort((a, b) => a.rank - b.rank || a.e.path.length - b.e.path.length);
    return found.map((f) => f.e);
  },

  async list() {
    const text = input.value;
    if (!text.trim()) { this.close(); return; }
    if (figure.meshes.length === 0) { this.note(word('find.no-figure')); return; }
    if (this.stale) {
      this.note(word('find.reading'));
      await this.fetch();
      if (input.value !== text) return;
    }
    const found = this.search(text);
    this.shown = found.slice(0, MOST_SHOWN);
    this.chosen = this.shown.length ? 0 : -1;
    if (!found.length) { this.note(word('find.none')); return; }
    const items = this.shown.map((e, i) => {
      const li = document.createElement('li');
      li.setAttribute('role', 'option');
      li.id = `find-result-${i}`;
      const path = document.createElement('span');
      path.className = 'path';
      path.textContent = e.path.slice(0, -1).map((p) => `${p} › `).join('');
      li.append(path, e.path[e.path.length - 1]);
      li.onmousedown = (ev) => ev.preventDefault();  // keeps the focus in the box
      li.onclick = () => this.choose(e);
      return li;
    });
    if (found.length > MOST_SHOWN) items.push(this.noteItem(word('find.more', found.length - MOST_SHOWN)));
    this.open(items);
    this.mark();
  },

  noteItem(text) {
    const li = document.createElement('li');
    li.className = 'note';
    li.textContent = text;
    return li;
  },

  note(text) {
    this.shown = [];
    this.chosen = -1;
    this.open([this.noteItem(text)]);
  },

  open(items) {
    list.replaceChildren(...items);
    list.hidden = false;
    input.setAttribute('aria-expanded', 'true');
  },

  close() {
    list.hidden = true;
    list.replaceChildren();
    input.setAttribute('aria-expanded', 'false');
    input.removeAttribute('aria-activedescendant');
  },

  mark() {
    [...list.children].forEach((li, i) => li.setAttribute('aria-selected', String(i === this.chosen)));
    const li = list.children[this.chosen];
    if (li) { li.scrollIntoView({ block: 'nearest' }); input.setAttribute('aria-activedescendant', li.id); }
  },

  // Opens the entry's tab and popup item, then shows its row.
  async choose(e) {
    this.close();
    await act({ op: 'tab', control: e.tab.control, index: e.tab.index });
    if (e.item) await act({ op: 'popup', control: e.tab.popup, index: e.item.index });
    const target = e.row ? this.findRow(e.row) : null;
    if (target) {
      highlight(target);
      if (target.slider) target.slider.el.focus({ preventScroll: true });
    } else if (e.item || e.tab) {
      const popup = windowView.byId('pop');
      const el = e.item && popup ? windowView.controls.get(popup.n).el : null;
      if (el) el.scrollIntoView({ block: 'nearest' });
    }
  },

  // The row shown for a catalogue row: the row at its index among the item's rows when its
  // name is that row's, else the first row of that name.
  findRow(row) {
    const rows = windowView.rows().item;
    const title = (r) => (r.label ? r.label.data.title : '');
    const at = rows[row.index];
    if (at && title(at) === row.title) return at;
    return rows.find((r) => title(r) === row.title) || null;
  },
};

// Marks a row's controls and slider for a while and scrolls the panel to it.
function highlight(row) {
  const els = [...row.siblings.map((s) => s.el), row.slider && row.slider.el].filter(Boolean);
  for (const el of document.querySelectorAll('.ctl.found')) el.classList.remove('found');
  for (const el of els) el.classList.add('found');
  (row.label || row.number).el.scrollIntoView({ block: 'center' });
  setTimeout(() => { for (const el of els) el.classList.remove('found'); }, HIGHLIGHT_MS);
}

input.addEventListener('focus', () => { findSlider.fetch(); if (input.value.trim()) findSlider.list(); });
input.addEventListener('input', () => findSlider.list());
input.addEventListener('blur', () => setTimeout(() => findSlider.close(), 150));
input.addEventListener('keydown', (e) => {
  const count = findSlider.shown.length;
  if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
    if (!count) return;
    e.preventDefault();
    findSlider.chosen = (findSlider.chosen + (e.key === 'ArrowDown' ? 1 : count - 1)) % count;
    findSlider.mark();
  } else if (e.key === 'Enter') {
    e.preventDefault();
    if (findSlider.chosen >= 0) findSlider.choose(findSlider.shown[findSlider.chosen]);
  } else if (e.key === 'Escape') {
    findSlider.close();
  }
});
// The catalogue changes with the data: read it again after New or Load.
windowView.root.addEventListener('window-click', (e) => {
  if (['new', 'load', 'set', 'clear'].includes(e.detail.id)) findSlider.stale = true;
});
