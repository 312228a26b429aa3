// The camera's set views: front, side, back and three-quarters (keys 1 to 4) turn the camera
// about the point it looks at, keeping its distance; "frame" (key F) brings the figure being
// edited (or, when the page does not know it, every mesh) whole into the view from where the
// camera looks now. The keys act when the focus is not in a text field.
import * as THREE from 'three';

// From the point looked at towards the camera; the figure faces +z and its left is +x.
export const DIRECTIONS = {
  front: [0, 0, 1],
  side: [1, 0, 0],
  back: [0, 0, -1],
  quarter: [Math.SQRT1_2, 0, Math.SQRT1_2],
};
const KEYS = { 1: 'front', 2: 'side', 3: 'back', 4: 'quarter', f: 'frame', F: 'frame' };
// Room around a framed figure, as a share of the view.
const MARGIN = 1.08;

// The box around every vertex of the meshes.
export function meshesBox(meshes) {
  const box = new THREE.Box3();
  for (const m of meshes) if (m.count) box.union(new THREE.Box3().setFromArray(m.positions));
  return box;
}

// Puts the camera on the line from the box's centre along `direction`, just far enough that
// every corner of the box is inside the view.
export function frameBox(figure, box, direction) {
  const { camera, controls } = figure;
  const centre = box.getCenter(new THREE.Vector3());
  const back = new THREE.Vector3(...direction).normalize();
  // Straight from above or below the orbit cannot turn: look a little from the front.
  if (Math.abs(back.y) > 0.99) back.set(0, Math.sign(back.y), 0.15).normalize();
  const up = new THREE.Vector3(0, 1, 0);
  const right = new THREE.Vector3().crossVectors(up, back).normalize();
  const trueUp = new THREE.Vector3().crossVectors(back, right);
  const tanV = Math.tan((camera.fov * Math.PI) / 360);
  const tanH = tanV * camera.aspect;
  let distance = 0;
  const corner = new THREE.Vector3();
  for (let i = 0; i < 8; i++) {
    corner.set(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z).sub(centre);
    const x = Math.abs(corner.dot(right)), y = Math.abs(corner.dot(trueUp)), z = corner.dot(back);
    distance = Math.max(distance, (x * MARGIN) / tanH + z, (y * MARGIN) / tanV + z);
  }
  distance = Math.max(distance, 1e-3);
  camera.near = distance / 100;
  camera.far = distance * 100;
  camera.position.copy(centre).addScaledVector(back, distance);
  camera.updateProjectionMatrix();
  controls.target.copy(centre);
  controls.update();
  figure.sendCamera();
}

// Turns the camera about the point it looks at to look along one of the set directions.
export function lookFrom(figure, name) {
  const { camera, controls } = figure;
  const distance = camera.position.distanceTo(controls.target);
  camera.position.copy(controls.target).addScaledVector(new THREE.Vector3(...DIRECTIONS[name]), distance);
  controls.update();
  figure.sendCamera();
}

// Frames the figure being edited when the page knows it, else every mesh, from where the
// camera looks now.
export function frameFigure(figure) {
  const edited = typeof figure.editedBox === 'function' ? figure.editedBox() : null;
  const box = edited && !edited.isEmpty() ? edited : meshesBox(figure.meshes);
  if (box.isEmpty()) return;
  const direction = figure.camera.position.clone().sub(figure.controls.target);
  frameBox(figure, box, direction.lengthSq() > 0 ? direction.toArray() : DIRECTIONS.front);
}

export function showView(figure, name) {
  if (name === 'frame') frameFigure(figure);
  else if (DIRECTIONS[name]) lookFrom(figure, name);
}

function typingIn(el) {
  if (!el) return false;
  if (el.isContentEditable || el.tagName === 'TEXTAREA' || el.tagName === 'SELECT') return true;
  return el.tagName === 'INPUT' && !['checkbox', 'radio', 'button', 'submit', 'range'].includes(el.type);
}

// The view's buttons (data-view) and keys.
export function initCameraViews(figure) {
  for (const button of document.querySelectorAll('[data-view]')) button.onclick = () => showView(figure, button.dataset.view);
  window.addEventListener('keydown', (e) => {
    const name = KEYS[e.key];
    if (!name || e.ctrlKey || e.altKey || e.metaKey || e.repeat || typingIn(document.activeElement)) return;
    if (!document.getElementById('question').hidden) return;
    e.preventDefault();
    showView(figure, name);
  });
}
