// A real consumer of the VRM export: @pixiv/three-vrm in the system's Chromium loads the
// avatar and is checked as an avatar application uses it: the meta's version, every
// required and finger humanoid bone, the left upper arm turned 60 degrees down through its
// normalized bone against the runner's own pose of the same bone (arm-down.glb, exported
// with the host's skinning), an expression moving only what its face joint carries, and
// look-at turning both eyes. With --render, the avatar is drawn in its T-pose and with the
// mouth open to a PNG.
// Usage: node vrm_consumer.js BROWSER_PACKAGES VRM_PACKAGES EXPORTS_FOLDER [--render OUT.png]
// (the folders the browser tests' packages and this check's packages were installed in)
'use strict';
const fs = require('fs');
const path = require('path');

const browserPackages = path.resolve(process.argv[2] || '');
const vrmPackages = path.resolve(process.argv[3] || '');
const exportsFolder = path.resolve(process.argv[4] || '');
const renderTo = process.argv[5] === '--render' ? path.resolve(process.argv[6] || 'vrm.png') : null;
const { launch } = require(path.join(browserPackages, 'chromium.js'));

const { openConsumerPage } = require('./consumer_page.js');

// The page with three.js and the VRM packages, and the exports.
function serve(page) {
  return openConsumerPage(page, {
    imports: {
      three: '/three/build/three.module.js',
      'three/addons/': '/three/examples/jsm/',
      '@pixiv/three-vrm': '/@pixiv/three-vrm/lib/three-vrm.module.js',
    },
    served: ['/three/', '/@pixiv/'],
    packages: vrmPackages,
    exportsFolder,
  });
}

// Runs in the page; returns what it found, the caller judges it.
async function inPage() {
  const THREE = await import('three');
  const { GLTFLoader } = await import('three/addons/loaders/GLTFLoader.js');
  const { VRMLoaderPlugin } = await import('@pixiv/three-vrm');
  const vrmLoader = new GLTFLoader();
  vrmLoader.register((parser) => new VRMLoaderPlugin(parser));
  const gltf = await vrmLoader.loadAsync('/exports/figure.vrm');
  const vrm = gltf.userData.vrm;
  const report = { vrm: !!vrm };
  if (!vrm) return report;
  report.metaVersion = vrm.meta.metaVersion;
  report.name = vrm.meta.name;
  const required = ['hips', 'spine', 'head', 'leftUpperLeg', 'leftLowerLeg', 'leftFoot', 'rightUpperLeg',
    'rightLowerLeg', 'rightFoot', 'leftUpperArm', 'leftLowerArm', 'leftHand', 'rightUpperArm', 'rightLowerArm', 'rightHand'];
  const fingers = [];
  for (const side of ['left', 'right']) {
    for (const s of ['Metacarpal', 'Proximal', 'Distal']) fingers.push(`${side}Thumb${s}`);
    for (const f of ['Index', 'Middle', 'Ring', 'Little'])
      for (const s of ['Proximal', 'Intermediate', 'Distal']) fingers.push(`${side}${f}${s}`);
  }
  report.missingRequired = required.filter((b) => !vrm.humanoid.getRawBoneNode(b));
  report.missingFingers = fingers.filter((b) => !vrm.humanoid.getRawBoneNode(b));
  report.bones = Object.keys(vrm.humanoid.humanBones).filter((b) => vrm.humanoid.getRawBoneNode(b)).length;

  const meshesOf = (scene) => {
    const out = new Map();
    scene.traverse((o) => { if (o.isMesh) out.set(o.name, o); });
    return out;
  };
  const positions = (scene, mesh) => {
    scene.updateMatrixWorld(true);
    const v = new THREE.Vector3();
    const out = new Float64Array(mesh.geometry.attributes.position.count * 3);
    for (let i = 0; i < mesh.geometry.attributes.position.count; ++i) {
      mesh.getVertexPosition(i, v);
      v.applyMatrix4(mesh.matrixWorld);
      out[3 * i] = v.x; out[3 * i + 1] = v.y; out[3 * i + 2] = v.z;
    }
    return out;
  };
  const distance = (a, b, i) => Math.hypot(a[3 * i] - b[3 * i], a[3 * i + 1] - b[3 * i + 1], a[3 * i + 2] - b[3 * i + 2]);
  // Whether each vertex follows only bones inside `top` (1), only bones outside it (0), or both.
  const inside = (mesh, top) => {
    const under = new Set();
    top.traverse((o) => under.add(o));
    const idx = mesh.geometry.attributes.skinIndex, wt = mesh.geometry.attributes.skinWeight;
    const out = new Int8Array(idx.count);
    for (let i = 0; i < idx.count; ++i) {
      let ins = false, outs = false;
      for (let k = 0; k < 4; ++k) {
        if (wt.getComponent(i, k) === 0) continue;
        if (under.has(mesh.skeleton.bones[idx.getComponent(i, k)])) ins = true; else outs = true;
      }
      out[i] = ins && outs ? -1 : ins ? 1 : 0;
    }
    return out;
  };
  const vrmMeshes = meshesOf(vrm.scene);
  const body = [...vrmMeshes.values()].reduce((a, b) =>
    (b.geometry.attributes.position.count > a.geometry.attributes.position.count ? b : a));

  // The left upper arm 60 degrees down about z through its normalized bone, against the
  // host's skinning of the same bone turned the same way from the same T-pose.
  vrm.update(0);
  const rest = positions(vrm.scene, body);
  vrm.humanoid.getNormalizedBoneNode('leftUpperArm').rotation.z = -Math.PI / 3;
  vrm.update(0);
  const truth = await new GLTFLoader().loadAsync('/exports/arm-down.glb');
  const truthMeshes = meshesOf(truth.scene);
  const arm = vrm.humanoid.getRawBoneNode('leftUpperArm');
  report.pose = { meshes: 0, worstFollowing: 0, worstOthers: 0, worstMixed: 0, mixed: 0, moved: 0, counts: 0 };
  for (const [name, mesh] of vrmMeshes) {
    const other = truthMeshes.get(name);
    if (!other || !mesh.isSkinnedMesh) continue;
    const got = positions(vrm.scene, mesh), want = positions(truth.scene, other);
    if (got.length !== want.length) { report.pose.counts += 1; continue; }
    report.pose.meshes += 1;
    const group = inside(mesh, arm);
    for (let i = 0; i < got.length / 3; ++i) {
      const d = distance(got, want, i);
      if (group[i] === 1) report.pose.worstFollowing = Math.max(report.pose.worstFollowing, d);
      else if (group[i] === 0) report.pose.worstOthers = Math.max(report.pose.worstOthers, d);
      else { report.pose.worstMixed = Math.max(report.pose.worstMixed, d); report.pose.mixed += 1; }
    }
  }
  const turned = positions(vrm.scene, body);
  for (let i = 0; i < rest.length / 3; ++i) report.pose.moved = Math.max(report.pose.moved, distance(rest, turned, i));
  vrm.humanoid.getNormalizedBoneNode('leftUpperArm').rotation.z = 0;
  vrm.update(0);

  // Expressions: each one the avatar has, at weight 1, moves only vertices that follow the
  // face joint it was made from (the jaw for the mouth shapes, the head for the eyes').
  report.expressions = {};
  const carriers = { aa: 'jaw', oh: 'jaw', blink: 'head', blinkLeft: 'head', blinkRight: 'head', happy: 'head' };
  for (const [name, bone] of Object.entries(carriers)) {
    if (!vrm.expressionManager.getExpression(name)) continue;
    const carrier = vrm.humanoid.getRawBoneNode(bone);
    const r = { moved: 0, movedOthers: 0 };
    for (const mesh of vrmMeshes.values()) {
      vrm.expressionManager.setValue(name, 0);
      vrm.update(0);
      const before = positions(vrm.scene, mesh);
      vrm.expressionManager.setValue(name, 1);
      vrm.update(0);
      const after = positions(vrm.scene, mesh);
      const group = inside(mesh, carrier);
      for (let i = 0; i < before.length / 3; ++i) {
        const d = distance(before, after, i);
        if (group[i] === 0) r.movedOthers = Math.max(r.movedOthers, d); else r.moved = Math.max(r.moved, d);
      }
      vrm.expressionManager.setValue(name, 0);
      vrm.update(0);
    }
    report.expressions[name] = r;
  }

  // Look-at: a point to the figure's left (+x) and ahead turns both eyes to the left.
  const head = vrm.humanoid.getRawBoneNode('head').getWorldPosition(new THREE.Vector3());
  const gaze = (bone) => new THREE.Vector3(0, 0, 1).applyQuaternion(vrm.humanoid.getRawBoneNode(bone).getWorldQuaternion(new THREE.Quaternion()));
  vrm.update(0);
  const before = { l: gaze('leftEye'), r: gaze('rightEye') };
  vrm.lookAt.lookAt(new THREE.Vector3(head.x + 1, head.y, head.z + 1));
  vrm.lookAt.applier.applyYawPitch(vrm.lookAt.yaw, vrm.lookAt.pitch);
  vrm.scene.updateMatrixWorld(true);
  report.lookAt = { yaw: vrm.lookAt.yaw, left: gaze('leftEye').x - before.l.x, right: gaze('rightEye').x - before.r.x };
  return report;
}

// Runs in the page: the avatar in its T-pose, and close-ups of the head at rest and with the
// mouth open (the aa expression).
async function drawInPage() {
  const THREE = await import('three');
  const { GLTFLoader } = await import('three/addons/loaders/GLTFLoader.js');
  const { VRMLoaderPlugin } = await import('@pixiv/three-vrm');
  const loader = new GLTFLoader();
  loader.register((parser) => new VRMLoaderPlugin(parser));
  const vrm = (await loader.loadAsync('/exports/figure.vrm')).userData.vrm;
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0xf4f4f2);
  scene.add(vrm.scene);
  scene.add(new THREE.HemisphereLight(0xffffff, 0x8a7a70, 1.6));
  const key = new THREE.DirectionalLight(0xffffff, 2.2);
  key.position.set(1.5, 2.5, 3);
  scene.add(key);
  const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
  const w = 1400, h = 700;
  renderer.setSize(w, h);
  renderer.outputColorSpace = THREE.SRGBColorSpace;
  renderer.setScissorTest(true);
  document.body.appendChild(renderer.domElement);
  vrm.update(0);
  vrm.scene.updateMatrixWorld(true);
  const box = new THREE.Box3().setFromObject(vrm.scene, true);
  const size = box.getSize(new THREE.Vector3());
  const head = vrm.humanoid.getRawBoneNode('head').getWorldPosition(new THREE.Vector3());
  const views = [
    { x: 0, width: 800, centre: new THREE.Vector3(0, box.min.y + size.y / 2, 0), span: size.y * 1.05, expression: null },
    { x: 800, width: 300, centre: new THREE.Vector3(head.x, head.y - 0.02, head.z), span: 0.32, expression: null },
    { x: 1100, width: 300, centre: new THREE.Vector3(head.x, head.y - 0.02, head.z), span: 0.32, expression: 'aa' },
  ];
  for (const v of views) {
    if (vrm.expressionManager.getExpression('aa')) vrm.expressionManager.setValue('aa', v.expression ? 1 : 0);
    vrm.update(0);
    const camera = new THREE.PerspectiveCamera(20, v.width / h, 0.01, 50);
    const distance = v.span / 2 / Math.tan((20 * Math.PI) / 360);
    camera.position.set(v.centre.x + distance * 0.15, v.centre.y + distance * 0.05, v.centre.z + distance);
    camera.lookAt(v.centre);
    renderer.setViewport(v.x, 0, v.width, h);
    renderer.setScissor(v.x, 0, v.width, h);
    renderer.render(scene, camera);
  }
  return renderer.domElement.toDataURL('image/png');
}

async function main() {
  const browser = await launch(renderTo ? ['--enable-unsafe-swiftshader'] : []);
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await serve(page);
    if (renderTo) {
      const url = await page.evaluate(drawInPage);
      fs.writeFileSync(renderTo, Buffer.from(url.split(',')[1], 'base64'));
      console.log(`wrote ${renderTo}`);
      return 0;
    }
    const r = await page.evaluate(inPage);
    let failures = 0;
    const check = (ok, text) => { console.log(`${ok ? 'ok' : 'FAILED'}: ${text}`); if (!ok) ++failures; };
    check(r.vrm, 'figure.vrm loads as a VRM');
    if (!r.vrm) return 1;
    check(r.metaVersion === '1', `meta version ${r.metaVersion} ("${r.name}")`);
    check(r.missingRequired.length === 0, `required humanoid bones found (missing: ${r.missingRequired.join(' ') || 'none'})`);
    check(r.missingFingers.length === 0, `finger bones found (missing: ${r.missingFingers.join(' ') || 'none'}); ${r.bones} bones in all`);
    const p = r.pose;
    check(p.meshes > 0 && p.counts === 0, `${p.meshes} skinned meshes compared with the runner's, vertex for vertex`);
    check(p.moved > 0.1, `leftUpperArm 60 degrees down moves the arm by ${p.moved.toFixed(3)} m`);
    // Vertices that follow the arm only, or no bone of the arm: the same within 0.1 mm.
    check(p.worstFollowing < 1e-4 && p.worstOthers < 1e-4,
      `against the runner's pose: ${p.worstFollowing.toExponential(2)} m on the arm, ${p.worstOthers.toExponential(2)} m elsewhere`);
    // Vertices blended between the arm and the shoulder: the T-pose was baked into them, so
    // turning the arm from there blends the baked positions (reported, not judged).
    console.log(`note: ${p.mixed} vertices blended between the arm and the body differ by up to ${p.worstMixed.toExponential(2)} m`);
    check(Object.keys(r.expressions).length > 0, `expressions: ${Object.keys(r.expressions).join(' ')}`);
    for (const [name, e] of Object.entries(r.expressions))
      check(e.moved > 0.002 && e.movedOthers < 1e-6,
        `${name} moves its face by ${e.moved.toFixed(4)} m and the rest by ${e.movedOthers.toExponential(1)} m`);
    if (!r.expressions.blink) console.log('note: no blink: the figure\'s lid joints move no vertex');
    check(r.lookAt.yaw > 10 && r.lookAt.left > 0.05 && r.lookAt.right > 0.05,
      `look-at to the left (yaw ${r.lookAt.yaw.toFixed(1)}) turns the left eye by ${r.lookAt.left.toFixed(3)} and the right by ${r.lookAt.right.toFixed(3)}`);
    return failures === 0 ? 0 : 1;
  } finally {
    await browser.close();
  }
}

main().then((code) => process.exit(code), (e) => {
  console.error(`VRM consumer check failed: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
