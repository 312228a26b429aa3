// Posing the figure in the 3D view: a joint is picked by clicking near its centre in the view
// (the centres projected with the page's camera) or by name in the posing panel, and turned
// with three.js's transform gizmo on a stand-in object at the joint. The gizmo is drawn in a
// transparent canvas over the view (the figure itself is drawn in a worker) with the page's
// camera, and takes its pointer events from the view's canvas; the orbit controls rest while
// it drags. Ball joints turn about every axis, axis joints about their hinge only, scale joints
// scale uniformly. While dragging, at most one pose action is on its way and the newest waits;
// the release sends the last one. Preset buttons put the figure at rest, in a T- or an A-pose.
//
// The server's "skeleton" message lists the joints in the order of the figure frames' joints
// (see figure_posing.h): joint i is the frames' joint i.
import * as THREE from 'three';
import { TransformControls } from 'three/addons/TransformControls.js';
import { act } from './connection.js';
import { word, onLanguage } from './page_words.js';

// How near a click must come to a joint's centre on the screen, in CSS pixels.
const PICK_PIXELS = 8;
// A press that moves further than this is an orbit of the camera, not a click.
const CLICK_PIXELS = 4;

const toDegrees = 180 / Math.PI;
const quaternionOf = (a) => new THREE.Quaternion(a[0], a[1], a[2], a[3]);

export const posing = {
  figure: null,     // the page's live figure (camera, orbit controls, joint centres)
  joints: [],       // the server's skeleton, in frame order
  edited: 0,        // the key of the figure the plug-in's window edits, 0: none
  picked: -1,       // the index of the picked joint, -1: none
  sent: null,       // the latest values sent for the picked joint (for the tests)
  renderer: null, scene: null, gizmo: null, proxy: null, marker: null,
  start: null,      // the joint's state when the drag began
  drag: { inFlight: false, pending: null },
  press: null,      // where a press on the view began, for telling clicks from orbits
  listed: null,     // the joints the list shows (keys, names and figures)

  init(figure) {
    this.figure = figure;
    const view = document.getElementById('view');
    const overlay = document.getElementById('pose-overlay');
    this.renderer = new THREE.WebGLRenderer({ canvas: overlay, alpha: true, antialias: false });
    this.renderer.setClearColor(0x000000, 0);
    this.scene = new THREE.Scene();
    this.proxy = new THREE.Object3D();
    this.scene.add(this.proxy);
    this.marker = new THREE.Mesh(new THREE.SphereGeometry(1, 12, 8),
                                 new THREE.MeshBasicMaterial({ color: 0xffb000, depthTest: false, transparent: true, opacity: 0.9 }));
    this.marker.renderOrder = 2;
    this.marker.visible = false;
    this.scene.add(this.marker);
    this.gizmo = new TransformControls(figure.camera, view);
    this.gizmo.setSpace('local');
    this.gizmo.setSize(0.8);
    this.scene.add(this.gizmo.getHelper());
    this.gizmo.addEventListener('change', () => this.draw());
    this.gizmo.addEventListener('dragging-changed', (e) => {
      figure.controls.enabled = !e.value;
      if (e.value) this.dragStarted();
      else this.dragEnded();
    });
    this.gizmo.addEventListener('objectChange', () => this.dragged());
    figure.controls.addEventListener('change', () => this.draw());
    new ResizeObserver(() => this.resize()).observe(view);

    view.addEventListener('pointerdown', (e) => {
      // A press on one of the gizmo's handles is the gizmo's.
      this.press = e.button === 0 && this.gizmo.axis === null ? { x: e.clientX, y: e.clientY } : null;
    });
    view.addEventListener('pointerup', (e) => {
      const p = this.press;
      this.press = null;
      if (!p || Math.hypot(e.clientX - p.x, e.clientY - p.y) > CLICK_PIXELS) return;
      const box = view.getBoundingClientRect();
      const index = this.nearest(e.clientX - box.left, e.clientY - box.top);
      if (index >= 0) this.pick(index);
    });

    this.list = document.getElementById('pose-joint');
    this.list.onchange = () => this.pick(Number(this.list.value));
    for (const button of document.querySelectorAll('#posing [data-preset]'))
      button.onclick = () => this.preset(button.dataset.preset);
    onLanguage(() => { this.fillList(true); this.showState(); });
    // The joints follow the figure's frames.
    figure.jointsChanged = () => this.place();
  },

  resize() {
    const view = document.getElementById('view');
    const width = view.clientWidth, height = view.clientHeight;
    if (!width || !height) return;
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    this.renderer.setSize(width, height, false);
    this.draw();
  },

  // Drawing waits for the display's next frame, so a burst of frames and camera moves is
  // drawn once; with no joint picked the overlay is cleared once and then left alone (a
  // drawing costs a full-size canvas on the page's own thread).
  draw() {
    if (!this.renderer || this.drawPending) return;
    const shown = this.picked >= 0;
    if (!shown && this.cleared) return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      this.cleared = this.picked < 0;
      this.drawNow();
    });
  },

  drawNow() {
    const camera = this.figure.camera;
    camera.updateMatrixWorld();
    // The marker keeps its size on the screen.
    if (this.marker.visible) {
      const distance = camera.position.distanceTo(this.marker.position);
      this.marker.scale.setScalar(distance * Math.tan((camera.fov * Math.PI) / 360) * 0.012);
    }
    this.renderer.render(this.scene, camera);
  },

  // The server's skeleton: the list of joints, and the picked joint's state anew (the server
  // may have kept a value within the joint's limits).
  show(message) {
    const pickedKey = this.picked >= 0 ? this.joints[this.picked]?.key : null;
    this.joints = message.joints || [];
    this.edited = message.edited || 0;
    this.picked = pickedKey == null ? -1 : this.joints.findIndex((j) => j.key === pickedKey);
    this.fillList();
    if (this.picked < 0) this.release();
    else if (!this.gizmo.dragging) this.place();
    this.showState();
  },

  fillList(force = false) {
    if (!this.list) return;
    // The list is made again only when joints came, went or were renamed.
    const names = this.joints.map((j) => `${j.key}:${j.name}:${j.figure}`).join('/');
    if (!force && names === this.listed) {
      this.list.value = String(this.picked);
      return;
    }
    this.listed = names;
    const figures = new Set(this.joints.map((j) => j.figure));
    const options = [`<option value="-1">${word('posing.none')}</option>`];
    this.joints.forEach((j, i) => {
      const name = figures.size > 1 ? `${j.name} (${j.figure})` : j.name;
      options.push(`<option value="${i}">${name.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`)}</option>`);
    });
    this.list.innerHTML = options.join('');
    this.list.value = String(this.picked);
    document.getElementById('posing').classList.toggle('empty', this.joints.length === 0);
  },

  // Where joint i is now, as the frames carry it: a ball or scale joint's centre, the middle
  // of an axis joint's hinge.
  centre(i) {
    const c = this.figure.joints?.centres;
    if (!c || i * 3 + 2 >= c.length) return null;
    return new THREE.Vector3(c[i * 3], c[i * 3 + 1], c[i * 3 + 2]);
  },

  // Where a point of the scene is in the view (CSS pixels from its top left); null behind the camera.
  project(at) {
    const view = document.getElementById('view');
    const p = at.clone().project(this.figure.camera);
    if (p.z > 1 || p.z < -1) return null;
    return { x: (p.x + 1) / 2 * view.clientWidth, y: (1 - p.y) / 2 * view.clientHeight };
  },

  // Where joint i is in the view; null when it is not in front of the camera.
  screenPoint(i) {
    const at = this.centre(i);
    if (!at) return null;
    this.figure.camera.updateMatrixWorld();
    return this.project(at);
  },

  // The joint nearest to a point of the view within PICK_PIXELS; -1 when none.
  nearest(x, y) {
    this.figure.camera.updateMatrixWorld();
    let best = -1, bestDistance = PICK_PIXELS;
    for (let i = 0; i < this.joints.length; i++) {
      const at = this.centre(i);
      const p = at && this.project(at);
      if (!p) continue;
      const d = Math.hypot(p.x - x, p.y - y);
      if (d <= bestDistance) { best = i; bestDistance = d; }
    }
    return best;
  },

  pick(index) {
    this.picked = index >= 0 && index < this.joints.length ? index : -1;
    this.list.value = String(this.picked);
    if (this.picked < 0) { this.release(); return; }
    const kind = this.joints[this.picked].kind;
    this.gizmo.setMode(kind === 'scale' ? 'scale' : 'rotate');
    const hingeOnly = kind === 'axis';
    this.gizmo.showY = this.gizmo.showZ = !hingeOnly;
    this.gizmo.attach(this.proxy);
    this.place();
    this.showState();
  },

  release() {
    this.picked = -1;
    if (this.list) this.list.value = '-1';
    this.gizmo.detach();
    this.marker.visible = false;
    this.showState();
    this.draw();
  },

  // Puts the stand-in at the picked joint, turned as the joint is: a ball joint's axes as the
  // joints above it and its own pose turn them, an axis joint's hinge as its x axis.
  place() {
    if (this.picked < 0) { this.draw(); return; }
    const j = this.joints[this.picked];
    const at = this.centre(this.picked);
    if (!at) return;
    this.proxy.position.copy(at);
    this.marker.position.copy(at);
    this.marker.visible = true;
    if (!this.gizmo.dragging) {
      const above = quaternionOf(j.parentRotation);
      if (j.kind === 'ball') this.proxy.quaternion.copy(above).multiply(quaternionOf(j.rotation));
      else if (j.kind === 'axis')
        this.proxy.quaternion.copy(above).multiply(new THREE.Quaternion().setFromUnitVectors(new THREE.Vector3(1, 0, 0),
                                                                                             new THREE.Vector3(...j.axis).normalize()));
      else this.proxy.quaternion.copy(above);
      this.proxy.scale.set(1, 1, 1);
    }
    this.proxy.updateMatrixWorld();
    this.draw();
  },

  showState() {
    const el = document.getElementById('pose-value');
    const j = this.picked >= 0 ? this.joints[this.picked] : null;
    if (!j) { el.textContent = ''; return; }
    if (j.kind === 'ball') {
      const angle = 2 * Math.acos(Math.min(1, Math.abs(j.rotation[3]))) * toDegrees;
      el.textContent = word('posing.turned', angle.toFixed(1));
    } else {
      el.textContent = word(j.kind === 'axis' ? 'posing.degrees' : 'posing.factor', Number(j.value).toFixed(j.kind === 'axis' ? 1 : 3));
    }
  },

  dragStarted() {
    const j = this.joints[this.picked];
    this.start = { joint: j, quaternion: this.proxy.quaternion.clone(), value: j.value };
  },

  // The joint's values for the stand-in as the gizmo has turned it: a ball joint's rotation
  // relative to its rest, as the joints above it leave it; an axis joint's angle about its
  // hinge; a scale joint's factor.
  valuesNow() {
    const { joint: j, quaternion: start, value } = this.start;
    if (j.kind === 'ball') {
      const q = quaternionOf(j.parentRotation).invert().multiply(this.proxy.quaternion).normalize();
      return [q.x, q.y, q.z, q.w];
    }
    if (j.kind === 'axis') {
      const turn = start.clone().invert().multiply(this.proxy.quaternion);
      let angle = 2 * Math.atan2(turn.x, turn.w) * toDegrees;
      if (angle > 180) angle -= 360;
      if (angle < -180) angle += 360;
      let v = value + angle;
      if (j.limits) v = Math.min(j.limits.max, Math.max(j.limits.min, v));
      return [v];
    }
    const s = this.proxy.scale;
    return [value * Math.cbrt(Math.abs(s.x * s.y * s.z))];
  },

  dragged() {
    if (!this.start) return;
    const action = { joint: this.start.joint.key, values: this.valuesNow() };
    if (this.drag.inFlight) this.drag.pending = action;
    else this.send(action);
  },

  send(action) {
    this.sent = action;
    this.drag.inFlight = true;
    act({ op: 'pose', ...action }).then(() => {
      this.drag.inFlight = false;
      if (this.drag.pending) {
        const next = this.drag.pending;
        this.drag.pending = null;
        this.send(next);
      }
    });
  },

  dragEnded() {
    if (!this.start) return;
    const last = { joint: this.start.joint.key, values: this.valuesNow() };
    this.start = null;
    if (this.drag.inFlight) this.drag.pending = last;
    else this.send(last);
  },

  // The preset for the figure of the picked joint, else the figure the window edits, else the
  // last figure of the skeleton.
  preset(name) {
    const figure = this.picked >= 0 ? this.joints[this.picked].figure
      : this.edited || this.joints[this.joints.length - 1]?.figure;
    if (!figure) return Promise.resolve(null);
    return act({ op: 'pose-preset', figure, preset: name });
  },
};
