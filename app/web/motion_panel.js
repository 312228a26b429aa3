// The motion panel under the view: a motion file chosen from the server's list and loaded
// onto the figure being edited (the server answers with the figure's animated glb), played,
// paused, looped and scrubbed in the view; pausing, scrubbing and stopping put the host's
// figure in the frame shown, so Save, downloads and measurements see it.
import { act, request } from './connection.js';
import { word } from './page_words.js';

const $ = (id) => document.getElementById(id);

export const motionPanel = {
  figure: null,
  loaded: null,     // {frames, fps, duration} of the motion shown, or null
  state: { time: 0, frame: 0, playing: false, ticks: 0, advanced: 0, elapsed: 0 },
  posedFrame: -1,   // the frame the host's figure was last put in
  opened: 0,        // loads asked for, so a late answer of an older one is dropped
  waiters: [],      // {type, resolve} waiting for the view's next report of that type
  nextId: 1,

  init(figure) {
    this.figure = figure;
    figure.motionSaid = (m) => this.viewSaid(m);
    // The list is asked for when the user turns to it, so files added meanwhile are offered.
    $('motion-list').onfocus = () => request({ op: 'motion-files' });
    $('motion').onpointerenter = () => request({ op: 'motion-files' });
    $('motion-load').onclick = () => this.load();
    $('motion-play').onclick = () => (this.state.playing ? this.pause() : this.play());
    $('motion-stop').onclick = () => this.stop();
    $('motion-close').onclick = () => this.close();
    $('motion-loop').onchange = (e) => this.post({ type: 'motion-loop', on: e.target.checked });
    const timeline = $('motion-timeline');
    timeline.oninput = () => this.post({ type: 'motion-seek', frame: Number(timeline.value) });
    timeline.onchange = () => this.poseHost(Number(timeline.value));
    this.enable();
  },

  post(m) { this.figure.view.post(m); },

  // The server's list of motion files: {source, name} each.
  files(m) {
    const list = $('motion-list');
    const chosen = list.value;
    list.replaceChildren();
    for (const f of m.files) {
      const option = document.createElement('option');
      option.value = `${f.source}:${f.name}`;
      option.textContent = `${word('motion.source.' + f.source)}: ${f.name}`;
      list.appendChild(option);
    }
    if ([...list.options].some((o) => o.value === chosen)) list.value = chosen;
    this.enable();
  },

  // Loads the motion chosen in the list (or `choice`: {source, name}); resolves with the
  // server's answer once the view shows it (or with the error).
  async load(choice = null) {
    if (!choice) {
      const value = $('motion-list').value;
      if (!value) {
        request({ op: 'motion-files' });
        $('motion-status').textContent = word('motion.none');
        return { ok: false, error: word('motion.none') };
      }
      const colon = value.indexOf(':');
      choice = { source: value.slice(0, colon), name: value.slice(colon + 1) };
    }
    const number = ++this.opened;
    const fps = Number($('motion-fps').value) || 0;
    $('motion-status').textContent = word('motion.loading');
    const answer = await act({ op: 'motion', source: choice.source, name: choice.name, inPlace: $('motion-in-place').checked, fps });
    if (number !== this.opened) return answer;
    if (!answer.ok) {
      $('motion-status').textContent = this.loaded ? '' : word('motion.none');
      return answer;
    }
    const ready = this.next('motion-ready', 'motion-error');
    this.post({ type: 'motion-open', url: `${answer.url}?serial=${answer.serial}`, frames: answer.frames, fps: answer.fps });
    const shown = await ready;
    if (shown.type === 'motion-error') return { ok: false, error: shown.error };
    this.loaded = { frames: answer.frames, fps: answer.fps, duration: shown.duration, name: choice.name };
    this.posedFrame = -1;
    const timeline = $('motion-timeline');
    timeline.max = String(answer.frames - 1);
    timeline.value = '0';
    this.enable();
    this.showTime();
    return answer;
  },

  play() {
    if (!this.loaded) return;
    this.post({ type: 'motion-play' });
    this.state.playing = true;
    this.enable();
  },

  // Stops where it is and puts the host's figure in that frame (one step of undo).
  async pause() {
    if (!this.loaded) return null;
    const said = this.next('motion-time');
    this.post({ type: 'motion-pause' });
    this.state.playing = false;
    this.enable();
    const at = await said;
    $('motion-timeline').value = String(at.frame);
    return this.poseHost(at.frame);
  },

  // Paused and the live figure back, in the frame shown.
  async stop() {
    const answer = await this.pause();
    this.post({ type: 'motion-show', on: false });
    return answer;
  },

  close() {
    this.opened++;
    this.post({ type: 'motion-close' });
    this.loaded = null;
    this.state = { time: 0, frame: 0, playing: false, ticks: 0, advanced: 0, elapsed: 0 };
    $('motion-status').textContent = '';
    this.enable();
  },

  // Shows frame k in the view (paused).
  seek(k) {
    $('motion-timeline').value = String(k);
    const said = this.next('motion-time');
    this.post({ type: 'motion-seek', frame: k });
    return said;
  },

  async poseHost(k) {
    if (!this.loaded || k === this.posedFrame) return null;
    this.posedFrame = k;
    const answer = await act({ op: 'frame', frame: k });
    if (!answer.ok) this.posedFrame = -1;
    return answer;
  },

  viewSaid(m) {
    if (m.type === 'motion-time') {
      this.state = m;
      if (!m.playing) this.enable();
      this.showTime();
    } else if (m.type === 'motion-error' && !this.waiters.some((w) => w.types.includes('motion-error'))) {
      $('motion-status').textContent = m.error;
    }
    const waiting = this.waiters;
    this.waiters = [];
    for (const w of waiting) {
      if (w.types.includes(m.type) && (m.id === undefined || m.id === w.id)) w.resolve(m);
      else this.waiters.push(w);
    }
  },

  // The view's next report of one of `types`.
  next(...types) { return new Promise((resolve) => this.waiters.push({ types, resolve })); },

  // The skinned vertices of mesh `mesh` as the view shows them, and at rest (metres).
  vertices(mesh) {
    const id = this.nextId++;
    const said = new Promise((resolve) => this.waiters.push({ types: ['motion-vertices'], id, resolve }));
    this.post({ type: 'motion-vertices', mesh, id });
    return said;
  },

  showTime() {
    if (!this.loaded) return;
    const { frame, time } = this.state;
    if (this.state.playing) $('motion-timeline').value = String(frame);
    $('motion-status').textContent = word('motion.at', frame, this.loaded.frames - 1, time.toFixed(2), this.loaded.fps);
  },

  enable() {
    const has = this.loaded !== null;
    for (const id of ['motion-play', 'motion-stop', 'motion-close', 'motion-timeline']) $(id).disabled = !has;
    $('motion-play').textContent = word(this.state.playing ? 'motion.pause' : 'motion.play');
  },
};
