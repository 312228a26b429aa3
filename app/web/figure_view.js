// The 3D view of the live figure: three.js meshes drawn from the server's figure frames,
// with the surfaces' pictures, smooth normals across picture seams and the skeleton. It runs
// in a worker on an OffscreenCanvas where the browser has one (figure_worker.js), so that a
// slow drawing never holds up the window's controls and messages; otherwise on the page.
// It is driven by messages: canvas, size, camera, frame, skeleton and the motion player's
// (motion_player.js); it reports each drawing.
import * as THREE from './vendor/three.module.js';
import { frameHead, readWhole, readChanges, applyRuns } from './figure_frame.js';
import { MotionPlayer } from './motion_player.js';

function colourOf(name) {
  if (name.includes('cornea')) return 0xebf0fa;
  if (name.includes('eye-ball')) return 0x465a82;
  if (name.includes('teeth')) return 0xf5f5eb;
  if (name.includes('tongue')) return 0xbe505a;
  if (name.includes('brow') || name.includes('lash')) return 0x463228;
  return 0xd6b096;
}

const nextFrame = typeof requestAnimationFrame === 'function' ? requestAnimationFrame : (f) => setTimeout(f, 16);

export class FigureView {
  constructor(canvas, report) {
    this.report = report;
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: false });
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0xd9dde3);
    this.camera = new THREE.PerspectiveCamera(35, 1, 0.01, 1000);
    this.scene.add(new THREE.HemisphereLight(0xffffff, 0x667788, 1.6));
    const sun = new THREE.DirectionalLight(0xffffff, 1.8);
    sun.position.set(2, 4, 5);
    this.scene.add(sun);
    this.group = new THREE.Group();
    this.scene.add(this.group);
    this.meshes = [];  // {mesh, offset, count, positions, source, own, normals}
    this.pictures = new Map();  // picture number -> {texture, ready, waiting materials}
    this.stale = new Set();     // meshes whose corners and normals wait for the next drawing
    this.joints = null;
    this.bones = null;
    this.skeletonShown = false;
    this.drawPending = false;
    this.motion = new MotionPlayer(this, report);
  }

  handle(m) {
    if (this.motion.handle(m)) return;
    switch (m.type) {
      case 'size':
        this.renderer.setPixelRatio(m.ratio || 1);
        this.renderer.setSize(m.width, m.height, false);
        break;
      case 'camera':
        this.camera.position.fromArray(m.position);
        this.camera.quaternion.fromArray(m.quaternion);
        Object.assign(this.camera, { fov: m.fov, aspect: m.aspect, near: m.near, far: m.far });
        this.camera.updateProjectionMatrix();
        break;
      case 'frame':
        if (frameHead(m.buffer).kind === 1) this.whole(m.buffer);
        else this.changes(m.buffer);
        break;
      case 'skeleton':
        this.skeletonShown = m.on;
        if (this.joints) this.joints.visible = this.bones.visible = m.on;
        break;
      default:
        return;
    }
    this.draw();
  }

  // Drawing waits for the next frame of the display, so a burst of changes is drawn once.
  draw() {
    if (this.drawPending) return;
    this.drawPending = true;
    nextFrame(() => {
      this.drawPending = false;
      for (const mesh of this.stale) this.shape(mesh);
      this.stale.clear();
      const started = performance.now();
      this.renderer.render(this.scene, this.camera);
      const textured = this.meshes.filter((m) => m.mesh.material.map && m.mesh.material.map.image).length;
      const shown = this.meshes.filter((m) => m.mesh.visible).length;
      this.report({ type: 'drawn', ms: performance.now() - started, meshes: this.meshes.length, shown, textured });
    });
  }

  // Puts the surface picture `number` on a material once its image is there; until then the
  // mesh shows its plain colour. Each picture is loaded once.
  dress(material, number) {
    let picture = this.pictures.get(number);
    if (!picture) {
      const texture = new THREE.Texture();
      texture.flipY = false;  // the host's v already runs down the picture
      texture.colorSpace = THREE.SRGBColorSpace;
      picture = { texture, ready: false, waiting: [] };
      this.pictures.set(number, picture);
      new THREE.ImageBitmapLoader().load(`/textures/${number}.png`, (bitmap) => {
        texture.image = bitmap;
        texture.needsUpdate = true;
        picture.ready = true;
        for (const m of picture.waiting) this.wear(m, texture);
        picture.waiting = [];
        this.draw();
      }, undefined, () => this.report({ type: 'error', error: `the picture ${number} could not be loaded` }));
    }
    if (picture.ready) this.wear(material, picture.texture);
    else picture.waiting.push(material);
  }

  wear(material, texture) {
    material.map = texture;
    material.color.set(0xffffff);
    material.needsUpdate = true;
  }

  whole(buffer) {
    this.group.clear();
    this.stale.clear();
    for (const m of this.meshes) {
      m.mesh.geometry.dispose();
      m.mesh.material.dispose();
    }
    this.meshes = [];
    const figure = readWhole(buffer);
    let offset = 0;
    for (const m of figure.meshes) {
      const corners = m.source.length;
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(corners * 3), 3));
      geometry.setAttribute('normal', new THREE.BufferAttribute(new Float32Array(corners * 3), 3));
      geometry.setAttribute('uv', new THREE.BufferAttribute(m.uv, 2));
      geometry.setIndex(new THREE.BufferAttribute(m.indices, 1));
      // A figure other than the one being edited is drawn faded, so the edited one stands out.
      const faded = m.notEdited;
      const material = new THREE.MeshStandardMaterial({ color: colourOf(m.name), roughness: 0.75, side: THREE.DoubleSide,
                                                        transparent: faded || (m.picture >= 0 && m.seeThrough),
                                                        opacity: faded ? 0.35 : 1, depthWrite: !faded });
      if (m.picture >= 0) this.dress(material, m.picture);
      const mesh = new THREE.Mesh(geometry, material);
      mesh.visible = !m.hidden;
      mesh.frustumCulled = false;  // the figure moves under every drag; it is always in view
      this.group.add(mesh);
      // The triangles over the mesh's own vertices, for normals that do not break at seams.
      const own = new Uint32Array(m.indices.length);
      for (let i = 0; i < own.length; i++) own[i] = m.source[m.indices[i]];
      const vertices = m.positions.length / 3;
      const entry = { mesh, offset, count: vertices, positions: m.positions, source: m.source, own,
                      normals: new Float32Array(vertices * 3) };
      this.shape(entry);
      this.meshes.push(entry);
      offset += vertices;
    }
    this.buildSkeleton(figure.centres, figure.parents);
  }

  changes(buffer) {
    const { runs, joints } = readChanges(buffer);
    for (const mesh of applyRuns(this.meshes, runs)) this.stale.add(mesh);
    if (joints.length && this.joints) {
      const attribute = this.joints.geometry.getAttribute('position');
      for (const j of joints)
        if (j.index * 3 + 2 < attribute.array.length) attribute.array.set([j.x, j.y, j.z], j.index * 3);
      attribute.needsUpdate = true;
    }
  }

  // Gives a mesh's corners the positions and normals of their vertices. Normals are summed
  // over the faces around each vertex (weighted by area), so a seam of the picture, where a
  // vertex is two corners, does not show in the shading.
  shape(entry) {
    const p = entry.positions, n = entry.normals, own = entry.own;
    n.fill(0);
    for (let i = 0; i < own.length; i += 3) {
      const a = own[i] * 3, b = own[i + 1] * 3, c = own[i + 2] * 3;
      const ux = p[b] - p[a], uy = p[b + 1] - p[a + 1], uz = p[b + 2] - p[a + 2];
      const vx = p[c] - p[a], vy = p[c + 1] - p[a + 1], vz = p[c + 2] - p[a + 2];
      const x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
      n[a] += x; n[a + 1] += y; n[a + 2] += z;
      n[b] += x; n[b + 1] += y; n[b + 2] += z;
      n[c] += x; n[c + 1] += y; n[c + 2] += z;
    }
    for (let v = 0; v < n.length; v += 3) {
      const length = Math.hypot(n[v], n[v + 1], n[v + 2]) || 1;
      n[v] /= length; n[v + 1] /= length; n[v + 2] /= length;
    }
    const geometry = entry.mesh.geometry;
    const position = geometry.getAttribute('position'), normal = geometry.getAttribute('normal');
    const cp = position.array, cn = normal.array, source = entry.source;
    for (let k = 0; k < source.length; k++) {
      const v = source[k] * 3, o = k * 3;
      cp[o] = p[v]; cp[o + 1] = p[v + 1]; cp[o + 2] = p[v + 2];
      cn[o] = n[v]; cn[o + 1] = n[v + 1]; cn[o + 2] = n[v + 2];
    }
    position.needsUpdate = true;
    normal.needsUpdate = true;
  }

  buildSkeleton(centres, parents) {
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(centres, 3));
    this.joints = new THREE.Points(geometry, new THREE.PointsMaterial({ color: 0xd03030, size: 5, sizeAttenuation: false, depthTest: false }));
    const pairs = [];
    parents.forEach((p, j) => { if (p >= 0) pairs.push(p, j); });
    const boneGeometry = new THREE.BufferGeometry();
    boneGeometry.setAttribute('position', geometry.getAttribute('position'));
    boneGeometry.setIndex(pairs);
    this.bones = new THREE.LineSegments(boneGeometry, new THREE.LineBasicMaterial({ color: 0x303080, depthTest: false }));
    this.joints.renderOrder = this.bones.renderOrder = 1;
    this.joints.visible = this.bones.visible = this.skeletonShown;
    this.group.add(this.joints, this.bones);
  }
}
