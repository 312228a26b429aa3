// The scene list beside the view: every shape at the top of the host scene (each figure's
// root part; a finished figure stays as plain parts) with the one the window edits marked,
// and select, hide or show, and delete for each, done in the host scene. While the scene
// holds no figure the view says what to do next.
import { act } from './connection.js';
import { word, onLanguage } from './page_words.js';
import { windowView } from './window_view.js';

export const sceneList = {
  figures: [],  // as the server last sent them
  edited: 0,    // key of the figure being edited, 0: none

  init() {
    onLanguage(() => this.draw());
  },

  // A "scene" message from the server.
  show(m) {
    this.figures = m.figures;
    this.edited = m.edited;
    // Without a figure being edited there is nothing to measure.
    document.body.classList.toggle('no-edited', !m.edited);
    this.draw();
  },

  draw() {
    const list = document.getElementById('scene-list');
    if (!list) return;
    list.replaceChildren(...this.figures.map((f) => this.entry(f)));
    document.getElementById('scene').hidden = this.figures.length === 0;
    this.hint();
  },

  entry(f) {
    const li = document.createElement('li');
    li.dataset.key = f.key;
    li.classList.toggle('edited', f.edited);
    li.classList.toggle('selected', f.selected);
    li.classList.toggle('hidden-shape', f.hidden);
    const shown = document.createElement('input');
    shown.type = 'checkbox';
    shown.checked = !f.hidden;
    shown.title = word(f.hidden ? 'scene.show' : 'scene.hide');
    shown.setAttribute('aria-label', shown.title);
    shown.onclick = (e) => { e.preventDefault(); act({ op: 'hide', shape: f.key, hidden: !f.hidden }); };
    const name = document.createElement('button');
    name.type = 'button';
    name.className = 'scene-name';
    const state = f.edited ? word('scene.editing') : f.figure ? word('scene.finished') : '';
    name.textContent = state ? `${f.name} — ${state}` : f.name;
    name.title = word('scene.select-tip', f.vertices);
    name.onclick = () => act({ op: 'select', shape: f.key });
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'scene-delete';
    remove.textContent = '×';
    remove.title = word(f.edited ? 'scene.delete' : 'scene.delete-for-good');
    remove.setAttribute('aria-label', remove.title);
    remove.onclick = () => {
      // Only the figure being edited comes back with undo; anything else goes for good.
      if (!f.edited && !window.confirm(word('scene.delete-confirm', f.name))) return;
      act({ op: 'delete', shape: f.key });
    };
    li.append(shown, name, remove);
    return li;
  },

  // What to do next while no figure exists, in the plug-in's own button titles.
  hint() {
    const el = document.getElementById('next-step');
    if (!el) return;
    const anyFigure = this.figures.some((f) => f.figure);
    const newButton = windowView.byId('new');
    const pathButton = windowView.byId('get-path');
    let text = '';
    if (!anyFigure && newButton) {
      text = newButton.active && newButton.shown ? word('hint.new', newButton.title)
                                                 : word('hint.folder', pathButton ? pathButton.title : 'Tavrik path');
    }
    el.textContent = text;
    el.hidden = text === '';
  },
};
