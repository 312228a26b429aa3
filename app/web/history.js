// Undo and redo of the figure: the buttons with how many steps each way, and the keys
// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y outside text fields. The server keeps the steps.
import { act } from './connection.js';
import { word, onLanguage } from './page_words.js';

export const history = {
  undo: 0,
  redo: 0,

  init() {
    document.getElementById('undo').onclick = () => this.go('undo');
    document.getElementById('redo').onclick = () => this.go('redo');
    window.addEventListener('keydown', (e) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
      const t = e.target;
      if (t && (t.tagName === 'INPUT' && t.type !== 'checkbox' || t.tagName === 'TEXTAREA' || t.isContentEditable)) return;
      const key = e.key.toLowerCase();
      if (key === 'z' && !e.shiftKey) this.go('undo');
      else if ((key === 'z' && e.shiftKey) || key === 'y') this.go('redo');
      else return;
      e.preventDefault();
    });
    onLanguage(() => this.draw());
  },

  go(way) { return act({ op: way }); },

  // A "history" message from the server.
  show(m) {
    this.undo = m.undo;
    this.redo = m.redo;
    this.draw();
  },

  draw() {
    const undo = document.getElementById('undo'), redo = document.getElementById('redo');
    undo.disabled = this.undo === 0;
    redo.disabled = this.redo === 0;
    undo.title = word('history.undo-tip', this.undo);
    redo.title = word('history.redo-tip', this.redo);
  },
};
