// The questions the plug-in asks (message boxes and file dialogs), shown over the page and
// answered from it; a refused answer shows the server's reason under the items. A dialog's
// item lists what its folder holds (the server sends the names, files already of the item's
// types): a click puts a name into the item (a folder's as the start of a name inside it), a
// double click on a file answers with it. While a question is open the rest of the page
// takes no focus.
import { sendRaw } from './connection.js';
import { word } from './page_words.js';

// The parts of the page behind the question.
const behind = () => document.querySelectorAll('body > header, body > main, body > footer');

function entryList(item, input) {
  const entries = item.entries || [];
  if (!entries.length) return [];
  const note = document.createElement('div');
  note.className = 'entries-note';
  note.textContent = word('question.entries');
  const list = document.createElement('div');
  list.className = 'entries';
  list.setAttribute('role', 'listbox');
  // Folders first, then files, each by name.
  const sorted = [...entries].sort((a, b) => (b.folder - a.folder) || a.name.localeCompare(b.name));
  list.append(...sorted.map((entry) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.setAttribute('role', 'option');
    b.className = entry.folder ? 'folder' : 'file';
    b.dataset.name = entry.name;
    b.textContent = entry.folder ? word('question.folder-entry', entry.name) : entry.name;
    // A folder's name is the start of a name inside it; a file's name is an answer.
    b.onclick = () => { input.value = entry.folder && item.kind !== 'folder' ? `${entry.name}/` : entry.name; input.focus(); };
    b.ondblclick = () => { if (!entry.folder || item.kind === 'folder') { input.value = entry.name; questions.answer(true); } };
    return b;
  }));
  return [note, list];
}

export const questions = {
  current: 0,
  show(q) {
    this.current = q.question;
    document.getElementById('question-title').textContent = q.kind === 'box' ? word('question.title') : q.title;
    document.getElementById('question-text').textContent = q.kind === 'box' ? q.text : '';
    document.getElementById('question-error').textContent = '';
    const items = document.getElementById('question-items');
    items.replaceChildren(...(q.items || []).flatMap((item, i) => {
      const label = document.createElement('label');
      const where = word(item.kind === 'folder' ? 'question.folder' : 'question.file');
      const types = item.types && item.types.length ? ` (${item.types.map((t) => '.' + t).join(', ')})` : '';
      label.textContent = `${item.label}: ${where}${types}`;
      const input = document.createElement('input');
      input.name = `item${i}`;
      input.value = item.text || item.default || (item.kind === 'folder' ? '.' : '');
      label.appendChild(input);
      return [label, ...entryList(item, input)];
    }));
    for (const el of behind()) el.inert = true;
    document.getElementById('question').hidden = false;
    const first = items.querySelector('input');
    (first || document.getElementById('question-ok')).focus();
  },
  answer(ok) {
    const strings = [...document.querySelectorAll('#question-items input')].map((i) => i.value);
    sendRaw({ op: 'answer', question: this.current, ok, strings });
  },
  error(number, text) { if (number === this.current) document.getElementById('question-error').textContent = text; },
  closed(number) {
    if (number !== this.current) return;
    document.getElementById('question').hidden = true;
    for (const el of behind()) el.inert = false;
    this.current = 0;
  },
};
document.getElementById('question-form').onsubmit = (e) => { e.preventDefault(); questions.answer(true); };
document.getElementById('question-cancel').onclick = () => questions.answer(false);
