// The page's side of the live figure: the vertex positions as the server sent them (for
// the tests' measurements and the camera's framing), the camera with its orbit controls,
// and the 3D view, drawn in a worker when the browser can hand it the canvas.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/OrbitControls.js';
import { frameHead, readWhole, readChanges, applyRuns } from './figure_frame.js';
import { FigureView } from './figure_view.js';
import { showNotice } from './connection.js';
import { word } from './page_words.js';
import { frameBox, DIRECTIONS } from './camera.js';

function openView(canvas, report) {
  if (canvas.transferControlToOffscreen && typeof Worker !== 'undefined') {
    const offscreen = canvas.transferControlToOffscreen();
    const worker = new Worker('figure_worker.js', { type: 'module' });
    worker.onmessage = (e) => report(e.data);
    worker.onerror = (e) => showNotice(word('view-stopped', e.message));
    worker.postMessage({ type: 'canvas', canvas: offscreen }, [offscreen]);
    return { post: (m, transfer = []) => worker.postMessage(m, transfer) };
  }
  const view = new FigureView(canvas, report);
  return { post: (m) => view.handle(m) };
}

export const figure = {
  camera: null, controls: null, view: null,
  meshes: [],  // {name, offset, count, positions}
  frame: 0,
  framed: false,
  drawTimes: [],  // milliseconds of the latest drawings, for the round-trip benchmark
  drawn: null,    // what the view said about its latest drawing
  joints: null,   // {centres: x y z per joint, parents} as the latest frames left them
  jointsChanged: null,  // called after a frame moved or replaced the joints
  motionSaid: null,     // called with the motion player's reports (motion-…)

  init() {
    const canvas = document.getElementById('view');
    this.camera = new THREE.PerspectiveCamera(35, 1, 0.01, 1000);
    this.camera.position.set(0, 1, 5);
    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.addEventListener('change', () => this.sendCamera());
    this.view = openView(canvas, (m) => this.viewSaid(m));
    new ResizeObserver(() => this.resize()).observe(canvas);
    const skeleton = document.getElementById('skeleton');
    skeleton.onchange = () => this.view.post({ type: 'skeleton', on: skeleton.checked });
  },

  resize() {
    const canvas = document.getElementById('view');
    const width = canvas.clientWidth, height = canvas.clientHeight;
    if (!width || !height) return;
    this.view.post({ type: 'size', width, height, ratio: window.devicePixelRatio || 1 });
    this.camera.aspect = width / height;
    this.camera.updateProjectionMatrix();
    this.sendCamera();
  },

  sendCamera() {
    const c = this.camera;
    this.view.post({ type: 'camera', position: c.position.toArray(), quaternion: c.quaternion.toArray(), fov: c.fov,
                     aspect: c.aspect, near: c.near, far: c.far });
  },

  viewSaid(m) {
    if (m.type === 'error') showNotice(m.error);
    if (m.type.startsWith('motion-') && this.motionSaid) this.motionSaid(m);
    if (m.type !== 'drawn') return;
    this.drawn = m;
    this.drawTimes.push(m.ms);
    if (this.drawTimes.length > 200) this.drawTimes.shift();
  },

  // A frame from the server: kept here, then handed over to the view.
  apply(buffer) {
    const head = frameHead(buffer);
    this.frame = head.frame;
    if (head.kind === 1) this.whole(buffer);
    else this.changes(buffer);
    if (this.jointsChanged) this.jointsChanged();
    this.view.post({ type: 'frame', buffer }, [buffer]);
  },

  whole(buffer) {
    const { meshes, centres, parents } = readWhole(buffer);
    this.joints = { centres, parents };
    let offset = 0;
    const box = new THREE.Box3();
    this.meshes = meshes.map((m) => {
      const count = m.positions.length / 3;
      const entry = { name: m.name, offset, count, positions: m.positions, hidden: m.hidden, notEdited: m.notEdited };
      offset += count;
      if (count) box.union(new THREE.Box3().setFromArray(m.positions));
      return entry;
    });
    // Only the first figure is framed: later ones keep the camera where the user put it.
    if (!this.framed && !box.isEmpty()) {
      frameBox(this, box, DIRECTIONS.front);
      this.framed = true;
    }
  },

  // The box around the figure being edited (every shown mesh when none is); null when empty.
  editedBox() {
    const box = new THREE.Box3();
    for (const m of this.meshes)
      if (m.count && !m.hidden && !m.notEdited) box.union(new THREE.Box3().setFromArray(m.positions));
    return box.isEmpty() ? null : box;
  },

  changes(buffer) {
    const { runs, joints } = readChanges(buffer);
    applyRuns(this.meshes, runs);
    const centres = this.joints?.centres;
    if (centres) for (const j of joints) if (j.index * 3 + 2 < centres.length) centres.set([j.x, j.y, j.z], j.index * 3);
  },

  // Every mesh's vertex positions one after another, as the server sent them.
  vertexBuffer() {
    const out = [];
    for (const m of this.meshes) for (const x of m.positions) out.push(x);
    return out;
  },
};

