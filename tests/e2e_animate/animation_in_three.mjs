// The animated glb in three.js (plain Node, no browser): an AnimationMixer set to frame k's
// time skins the figure's body mesh, and every vertex must stand where the runner's own
// `frame k` put it (its posed OBJ export in metres) within the tolerance.
// Usage: node animation_in_three.mjs THREE_PACKAGES FOLDER [--without-travel]
//   FOLDER holds walk.glb, rest.obj and frame-<k>.obj files.
// --without-travel: the hips node keeps its place at rest, for a runner whose `frame` does
// not move the hips.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [packages, folder, ...flags] = process.argv.slice(2);
const withoutTravel = flags.includes('--without-travel');
const load = (p) => import(pathToFileURL(path.join(packages, 'node_modules', p)).href);
const THREE = await load('three/build/three.module.js');
const { GLTFLoader } = await load('three/examples/jsm/loaders/GLTFLoader.js');
const tolerance = 1e-4;  // metres
const body = 'base_body';

// The vertices of one object of an OBJ file, as [x, y, z] arrays.
function objVertices(file, name) {
  const out = [];
  let inside = false;
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (line.startsWith('o ')) inside = line.slice(2).trim() === name;
    else if (inside && line.startsWith('v ')) out.push(line.trim().split(/\s+/).slice(1, 4).map(Number));
  }
  if (out.length === 0) throw new Error(`${file}: no object ${name}`);
  return out;
}

const bytes = fs.readFileSync(path.join(folder, 'walk.glb'));
const gltf = await new Promise((resolve, reject) =>
  new GLTFLoader().parse(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length), '', resolve, reject));
if (gltf.animations.length !== 1) throw new Error(`expected one animation, not ${gltf.animations.length}`);
const clip = gltf.animations[0];
const times = clip.tracks[0].times;
let mesh = null;
gltf.scene.traverse((o) => { if (o.isSkinnedMesh && o.name === body) mesh = o; });
if (mesh === null) throw new Error(`no skinned mesh ${body}`);

// glTF vertices are copies of the mesh's vertices (one per texture corner): each is matched
// to the mesh vertices at its rest place.
const rest = objVertices(path.join(folder, 'rest.obj'), body);
const cell = 1e-4;
const key = (c) => c.join(',');
const atRest = new Map();
rest.forEach((p, i) => {
  const k = key(p.map((x) => Math.floor(x / cell)));
  if (!atRest.has(k)) atRest.set(k, []);
  atRest.get(k).push(i);
});
const position = mesh.geometry.attributes.position;
const source = [];
for (let i = 0; i < position.count; i++) {
  const p = [position.getX(i), position.getY(i), position.getZ(i)];
  const c = p.map((x) => Math.floor(x / cell));
  const found = [];
  for (const dx of [-1, 0, 1]) for (const dy of [-1, 0, 1]) for (const dz of [-1, 0, 1])
    for (const j of atRest.get(key([c[0] + dx, c[1] + dy, c[2] + dz])) ?? [])
      if (Math.hypot(rest[j][0] - p[0], rest[j][1] - p[1], rest[j][2] - p[2]) < 1e-5) found.push(j);
  if (found.length === 0) throw new Error(`glTF vertex ${i} stands at no rest place of the OBJ`);
  source.push(found);
}

let hips = null;
const hipsTrack = clip.tracks.find((t) => t.name.endsWith('.position'));
if (withoutTravel && hipsTrack) hips = gltf.scene.getObjectByName(hipsTrack.name.slice(0, -'.position'.length));
const hipsRest = hips ? hips.position.clone() : null;

const mixer = new THREE.AnimationMixer(gltf.scene);
mixer.clipAction(clip).play();
const frames = fs.readdirSync(folder).map((f) => /^frame-(\d+)\.obj$/.exec(f)).filter(Boolean).map((m) => Number(m[1]));
if (frames.length === 0) throw new Error(`${folder}: no frame-<k>.obj files`);
let failed = false;
for (const k of frames.sort((a, b) => a - b)) {
  mixer.setTime(times[k]);
  if (hips) hips.position.copy(hipsRest);
  gltf.scene.updateMatrixWorld(true);
  const posed = objVertices(path.join(folder, `frame-${k}.obj`), body);
  const v = new THREE.Vector3();
  let worst = 0, at = -1;
  for (let i = 0; i < position.count; i++) {
    mesh.getVertexPosition(i, v);
    const d = Math.min(...source[i].map((s) => v.distanceTo(new THREE.Vector3(...posed[s]))));
    if (d > worst) { worst = d; at = i; }
  }
  const ok = worst <= tolerance;
  failed ||= !ok;
  console.log(`${path.basename(folder)} frame ${k} (t = ${times[k].toFixed(4)} s): ${position.count} vertices, ` +
              `largest distance ${(worst * 1000).toFixed(4)} mm at vertex ${at}${ok ? '' : ' > 0.1 mm: FAILED'}`);
}
process.exit(failed ? 1 : 0);
