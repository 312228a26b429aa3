// The page's connection to the studio server: one WebSocket, the actions sent with a number
// and answered by the server's "done", a few in flight and the rest waiting here, and the
// page's status and notice lines.
import { word } from './page_words.js';

let socket = null;
let nextSeq = 1;
const waiting = new Map();  // seq -> resolve of the request's promise
const handlers = { message: () => {}, frame: () => {} };

// The server keeps a few actions of each page waiting and answers "busy" beyond them: the
// page sends at most this many before their answers come, and keeps the rest here.
const MOST_IN_FLIGHT = 16;
const backlog = [];  // {action, resolve} not sent yet

// Opens the socket; `onMessage` gets every text message (parsed), `onFrame` every figure frame.
export function connect(onMessage, onFrame) {
  handlers.message = onMessage;
  handlers.frame = onFrame;
  socket = new WebSocket(`ws://${location.host}/ws`);
  socket.binaryType = 'arraybuffer';
  socket.onopen = () => { setStatus(word('status.connected')); sendWaiting(); };
  socket.onclose = () => {
    setStatus(word('status.disconnected'));
    for (const resolve of waiting.values()) resolve({ ok: false, error: 'disconnected' });
    for (const { resolve } of backlog) resolve({ ok: false, error: 'disconnected' });
    waiting.clear();
    backlog.length = 0;
  };
  socket.onmessage = (event) => {
    if (typeof event.data === 'string') {
      const m = JSON.parse(event.data);
      if (m.type === 'done') answered(m);
      handlers.message(m);
    } else {
      handlers.frame(event.data);
    }
  };
}

export function connected() { return socket !== null && socket.readyState === WebSocket.OPEN; }

// Sends one action; the promise gets the server's answer ({ok, error, serial, url}).
export function request(action) {
  return new Promise((resolve) => {
    backlog.push({ action, resolve });
    sendWaiting();
  });
}

// The same, and a refused action is shown in the notice line.
export function act(action) {
  return request(action).then((answer) => {
    if (!answer.ok) showNotice(answer.error);
    return answer;
  });
}

// A message outside the action queue (the answer to a question).
export function sendRaw(message) {
  if (connected()) socket.send(JSON.stringify(message));
}

// Requests sent or waiting to be sent whose answer has not come yet.
export function pending() { return waiting.size + backlog.length; }

function sendWaiting() {
  while (backlog.length > 0 && waiting.size < MOST_IN_FLIGHT && connected()) {
    const { action, resolve } = backlog.shift();
    const seq = nextSeq++;
    waiting.set(seq, resolve);
    socket.send(JSON.stringify({ ...action, seq }));
  }
}

function answered(m) {
  const resolve = waiting.get(m.seq);
  waiting.delete(m.seq);
  if (resolve) resolve(m);
  sendWaiting();
}

export function setStatus(text) { document.getElementById('status').textContent = text; }

export function showNotice(text) {
  const el = document.getElementById('notice');
  el.textContent = text;
  el.hidden = false;
}
document.getElementById('notice').onclick = (e) => { e.target.hidden = true; };
