// The questions the plug-in asks (message boxes and file dialogs), shown over the page and
// answered from it; a refused answer shows the server's reason under the items.
import { sendRaw } from './connection.js';

export const questions = {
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
    sendRaw({ op: 'answer', question: this.current, ok, strings });
  },
  error(number, text) { if (number === this.current) document.getElementById('question-error').textContent = text; },
  closed(number) { if (number === this.current) { document.getElementById('question').hidden = true; this.current = 0; } },
};
document.getElementById('question-form').onsubmit = (e) => { e.preventDefault(); questions.answer(true); };
document.getElementById('question-cancel').onclick = () => questions.answer(false);

