// The motion played in the 3D view: the figure with its motion as an animated glb (written
// by the server), skinned by three.js itself (GLTFLoader, AnimationMixer) at the display's
// frame rate, shown in place of the live figure while it plays or is scrubbed.
import * as THREE from './vendor/three.module.js';
import { GLTFLoader } from './vendor/loaders/GLTFLoader.js';

// The glb is in metres; the live figure's frames are in the host's centimetres.
const SCENE_UNITS_PER_METRE = 100;

const nextFrame = typeof requestAnimationFrame === 'function' ? requestAnimationFrame : (f) => setTimeout(f, 16);

export class MotionPlayer {
  // `view`: the FigureView (its scene, live figure group and drawing); `report` sends to the page.
  constructor(view, report) {
    this.view = view;
    this.report = report;
    this.root = new THREE.Group();
    this.root.scale.setScalar(SCENE_UNITS_PER_METRE);
    this.root.visible = false;
    view.scene.add(this.root);
    this.gltf = null;
    this.mixer = null;
    this.clip = null;
    this.frames = 0;
    this.fps = 30;
    this.time = 0;
    this.loop = true;
    this.playing = false;
    this.opening = 0;  // the number of the latest open, so a late load of an older one is dropped
    this.stats = { ticks: 0, advanced: 0, started: 0, elapsed: 0 };
  }

  handle(m) {
    switch (m.type) {
      case 'motion-open': this.open(m); return true;
      case 'motion-play': this.play(); return true;
      case 'motion-pause': this.pause(); return true;
      case 'motion-seek': this.playing = false; this.seekFrame(m.frame); return true;
      case 'motion-loop': this.loop = m.on; return true;
      case 'motion-show': this.show(m.on); return true;
      case 'motion-close': this.close(); return true;
      case 'motion-vertices': this.vertices(m); return true;
      default: return false;
    }
  }

  open(m) {
    const number = ++this.opening;
    this.close();
    new GLTFLoader().load(m.url, (gltf) => {
      if (number !== this.opening) return;
      if (gltf.animations.length === 0) {
        this.report({ type: 'motion-error', error: 'the motion file holds no animation' });
        return;
      }
      this.gltf = gltf;
      this.clip = gltf.animations[0];
      this.frames = m.frames;
      this.fps = m.fps;
      gltf.scene.traverse((o) => { if (o.isMesh) o.frustumCulled = false; });
      this.root.add(gltf.scene);
      // The hips' node carries the travel (the one translation track): its place at rest is kept.
      const travel = this.clip.tracks.find((t) => t.name.endsWith('.position'));
      this.hips = travel ? gltf.scene.getObjectByName(travel.name.slice(0, -'.position'.length)) : null;
      this.hipsRest = this.hips ? this.hips.position.clone() : null;
      this.mixer = new THREE.AnimationMixer(gltf.scene);
      this.mixer.clipAction(this.clip).play();
      this.seekFrame(0);
      this.show(true);
      this.report({ type: 'motion-ready', frames: this.frames, fps: this.fps, duration: this.clip.duration });
    }, undefined, (e) => {
      if (number === this.opening) this.report({ type: 'motion-error', error: `the motion could not be shown: ${e.message || e}` });
    });
  }

  close() {
    this.playing = false;
    this.show(false);
    if (this.gltf) {
      this.root.remove(this.gltf.scene);
      this.gltf.scene.traverse((o) => {
        if (o.geometry) o.geometry.dispose();
        if (o.material) o.material.dispose();
      });
    }
    this.gltf = this.mixer = this.clip = null;
    this.frames = 0;
  }

  // The motion in place of the live figure, or the live figure back.
  show(on) {
    const shown = on && this.gltf !== null;
    this.root.visible = shown;
    this.view.group.visible = !shown;
    this.view.draw();
  }

  // The time of frame k: its key in the animation (exact), else k over the rate.
  frameTime(k) {
    const times = this.clip?.tracks[0]?.times;
    return times && k < times.length ? times[k] : k / this.fps;
  }

  frameAt(time) { return Math.max(0, Math.min(this.frames - 1, Math.round(time * this.fps))); }

  seekFrame(k) {
    if (!this.mixer) return;
    this.setTime(this.frameTime(Math.max(0, Math.min(this.frames - 1, k))));
  }

  setTime(t) {
    this.time = t;
    this.mixer.setTime(t);
    this.view.draw();
    this.said();
  }

  said() {
    this.report({ type: 'motion-time', time: this.time, frame: this.frameAt(this.time), playing: this.playing,
                  ticks: this.stats.ticks, advanced: this.stats.advanced, elapsed: this.stats.elapsed });
  }

  play() {
    if (!this.mixer || this.playing) return;
    this.show(true);
    if (this.time >= this.clip.duration) this.time = 0;
    this.playing = true;
    this.stats = { ticks: 0, advanced: 0, started: performance.now(), elapsed: 0 };
    let last = performance.now();
    const tick = () => {
      if (!this.playing || !this.mixer) return;
      const now = performance.now();
      const dt = (now - last) / 1000;
      last = now;
      let t = this.time + dt;
      if (t >= this.clip.duration) {
        if (this.loop) {
          t %= this.clip.duration;
        } else {
          t = this.clip.duration;
          this.playing = false;
        }
      }
      this.stats.ticks += 1;
      this.stats.advanced += dt;
      this.stats.elapsed = (now - this.stats.started) / 1000;
      this.setTime(t);
      if (this.playing) nextFrame(tick);
    };
    nextFrame(tick);
  }

  // Stops where it is and says where (also when it was not playing).
  pause() {
    this.playing = false;
    if (this.mixer) this.said();
  }

  // The skinned vertices of the mesh `m.mesh` as shown now, and where they are at rest (both in
  // metres), for checks against the server's frames.
  vertices(m) {
    let mesh = null;
    this.gltf?.scene.traverse((o) => { if (o.isSkinnedMesh && o.name === m.mesh) mesh = o; });
    if (!mesh) {
      this.report({ type: 'motion-vertices', id: m.id, error: `no skinned mesh ${m.mesh}` });
      return;
    }
    this.gltf.scene.updateMatrixWorld(true);
    const position = mesh.geometry.getAttribute('position');
    const posed = new Float32Array(position.count * 3);
    const v = new THREE.Vector3();
    for (let i = 0; i < position.count; i++) {
      mesh.getVertexPosition(i, v);
      v.applyMatrix4(mesh.matrixWorld).divideScalar(SCENE_UNITS_PER_METRE);
      posed.set([v.x, v.y, v.z], i * 3);
    }
    // How far the hips travelled from their place at rest in the frame shown (metres).
    const travel = this.hips ? this.hips.position.clone().sub(this.hipsRest).toArray() : [0, 0, 0];
    this.report({ type: 'motion-vertices', id: m.id, rest: Float32Array.from(position.array), posed, travel });
  }
}
