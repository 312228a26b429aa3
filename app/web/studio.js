// The studio page: connects to the server, hands its messages to the parts of the page
// (the plug-in's window, the live figure, the questions, the log) and offers the downloads.
// What the tests and benchmarks read is on window.studio.
import { connect, connected, request, act, pending, setStatus, showNotice } from './connection.js';
import { windowView, MEASUREMENT_IDS } from './window_view.js';
import { questions } from './questions.js';
import { figure } from './figure_page.js';
import { posing } from './pose_gizmo.js';
import { word, setLanguage } from './page_words.js';
import { findSlider } from './find_slider.js';
import { initCameraViews } from './camera.js';
import { sceneList } from './scene_list.js';
import { history } from './history.js';
import { motionPanel } from './motion_panel.js';

let pageNumber = 0;

function received(m) {
  switch (m.type) {
    case 'hello': pageNumber = m.page; setLanguage(m.language); setStatus(word('status.page', m.page)); break;
    case 'window': windowView.full(m.windows); sceneList.hint(); break;
    case 'window-changes': windowView.changes(m); sceneList.hint(); break;
    case 'scene': sceneList.show(m); break;
    case 'history': history.show(m); break;
    case 'skeleton': posing.show(m); break;
    case 'log': addLog(m.entries); break;
    case 'progress': showProgress(m); break;
    case 'question': questions.show(m); break;
    case 'catalogue': findSlider.catalogue(m); break;
    case 'motion-files': motionPanel.files(m); break;
    case 'question-closed': questions.closed(m.question); break;
    case 'error':
      if (m.question) questions.error(m.question, m.error);
      else showNotice(m.error);
      break;
  }
}

function showProgress(m) {
  const el = document.getElementById('progress');
  if (m.done) el.textContent = '';
  else if (m.work) el.textContent = word('progress.work', m.work) + (m.page && m.page !== pageNumber ? word('progress.other-page', m.page) : '');
  else el.textContent = word('progress.files', m.files) + (m.file ? ' (' + m.file + ')' : '');
}

function addLog(entries) {
  const list = document.getElementById('log');
  for (const e of entries) {
    const li = document.createElement('li');
    li.className = e.kind;
    let text = `${word('log.' + e.kind)}: ${e.text}`;
    if (e.asked) text += word(e.answer ? 'log.ok' : 'log.cancel');
    li.textContent = text;
    list.appendChild(li);
    // A box that asks nothing is shown until the user clicks it away.
    if (e.kind === 'box' && !e.asked) showNotice(e.text);
  }
  list.parentElement.scrollTop = list.parentElement.scrollHeight;
}

// Keys held over the page reach the host (for buttons that act differently with a key held).
for (const [type, down] of [['keydown', true], ['keyup', false]]) {
  window.addEventListener(type, (e) => {
    if (e.repeat || e.target.tagName === 'INPUT' || !connected()) return;
    if (['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) act({ op: 'key', code: e.keyCode, down });
  });
}

for (const button of document.querySelectorAll('[data-download]')) {
  button.onclick = async () => {
    const scene = document.getElementById('download-scene').checked;
    const answer = await act({ op: 'download', what: button.dataset.download, scene });
    if (!answer.ok || !answer.url) return;
    const a = document.createElement('a');
    a.href = answer.url;
    a.download = answer.url.split('/').pop();
    document.body.appendChild(a);
    a.click();
    a.remove();
  };
}

figure.init();
posing.init(figure);
initCameraViews(figure);
sceneList.init();
history.init();
motionPanel.init(figure);
connect(received, (buffer) => figure.apply(buffer));

// For tests and measurements in the browser.
window.studio = {
  request, figure, windowView, questions, sceneList, history, posing, motion: motionPanel,
  get page() { return pageNumber; },
  pending,
  vertexBuffer: () => figure.vertexBuffer(),
  measurements: () => Object.fromEntries(MEASUREMENT_IDS.map((id) => [id, windowView.byId(id)?.value])),
  control: (id) => windowView.byId(id),
};
