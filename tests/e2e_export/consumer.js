// A real consumer of the engine exports: three.js's GLTFLoader in the system's Chromium loads
// each export, and the positions three.js computes for a detail slider's morph target (the
// nose row, at weight 1 and 0.5) are compared with the runner's own exports at those slider
// values. With --render, the textured export is drawn to a PNG (whole figure and head).
// Usage: node consumer.js BROWSER_PACKAGES PAGE_PACKAGES EXPORTS_FOLDER [--render OUT.png]
// (the folders the browser tests' packages and the studio page's packages were installed in)
'use strict';
const fs = require('fs');
const path = require('path');

const browserPackages = path.resolve(process.argv[2] || '');
const pagePackages = path.resolve(process.argv[3] || '');
const exportsFolder = path.resolve(process.argv[4] || '');
const renderTo = process.argv[5] === '--render' ? path.resolve(process.argv[6] || 'figure.png') : null;
const { launch } = require(path.join(browserPackages, 'chromium.js'));

const { openConsumerPage } = require('./consumer_page.js');

// The page with three.js, and the exports.
function serve(page) {
  return openConsumerPage(page, {
    imports: { three: '/three/build/three.module.js', 'three/addons/': '/three/examples/jsm/' },
    served: ['/three/'],
    packages: pagePackages,
    exportsFolder,
  });
}

// Runs in the page: loads every export and measures the nose target against the exports at
// the nose row's values. Returns a report; the caller judges it.
async function inPage(names) {
  const THREE = await import('three');
  const { GLTFLoader } = await import('three/addons/loaders/GLTFLoader.js');
  const loader = new GLTFLoader();
  const load = (name) => loader.loadAsync(`/exports/${name}`);
  const meshesOf = (gltf) => {
    const out = [];
    gltf.scene.traverse((o) => { if (o.isMesh) out.push(o); });
    return out;
  };
  const body = (gltf) => meshesOf(gltf).reduce((a, b) =>
    (b.geometry.attributes.position.count > a.geometry.attributes.position.count ? b : a));
  // Positions as three.js draws them: morph targets and skinning applied.
  const positions = (gltf, mesh) => {
    gltf.scene.updateMatrixWorld(true);
    const v = new THREE.Vector3();
    const out = new Float64Array(mesh.geometry.attributes.position.count * 3);
    for (let i = 0; i < mesh.geometry.attributes.position.count; ++i) {
      mesh.getVertexPosition(i, v);
      out[3 * i] = v.x; out[3 * i + 1] = v.y; out[3 * i + 2] = v.z;
    }
    return out;
  };
  const report = { files: {}, checks: [] };
  for (const name of names) {
    const gltf = await load(name);
    const meshes = meshesOf(gltf);
    const targets = new Set();
    for (const m of meshes) for (const t of Object.keys(m.morphTargetDictionary || {})) targets.add(t);
    const box = new THREE.Box3().setFromObject(body(gltf), true);
    report.files[name] = { meshes: meshes.length, skinned: meshes.filter((m) => m.isSkinnedMesh).length,
      bones: meshes.find((m) => m.isSkinnedMesh)?.skeleton.bones.length ?? 0,
      targets: targets.size, height: box.max.y - box.min.y,
      textured: meshes.filter((m) => m.material && m.material.map).length };
  }
  const morphs = await load('morphs.glb');
  const mesh = body(morphs);
  const noseName = Object.keys(mesh.morphTargetDictionary).find((n) => n.startsWith('Base/nose/') && n.endsWith(':max'));
  report.nose = noseName || null;
  if (!noseName) return report;
  const index = mesh.morphTargetDictionary[noseName];
  const height = report.files['morphs.glb'].height;
  for (const [weight, file] of [[1, 'nose-at-1.glb'], [0.5, 'nose-at-0.8.glb']]) {
    mesh.morphTargetInfluences.fill(0);
    mesh.morphTargetInfluences[index] = weight;
    const got = positions(morphs, mesh);
    const other = await load(file);
    const want = positions(other, body(other));
    let worst = got.length === want.length ? 0 : Infinity;
    for (let i = 0; i < got.length && i < want.length; ++i) worst = Math.max(worst, Math.abs(got[i] - want[i]));
    // The target must move the figure, or the comparison proves nothing.
    mesh.morphTargetInfluences.fill(0);
    const rest = positions(morphs, mesh);
    let moved = 0;
    for (let i = 0; i < rest.length && i < want.length; ++i) moved = Math.max(moved, Math.abs(rest[i] - want[i]));
    report.checks.push({ weight, file, worst, moved, tolerance: 1e-3 * height });
  }
  return report;
}

// Runs in the page: draws the textured export, the whole figure and a close-up of the head.
async function drawInPage() {
  const THREE = await import('three');
  const { GLTFLoader } = await import('three/addons/loaders/GLTFLoader.js');
  const gltf = await new GLTFLoader().loadAsync('/exports/plain.glb');
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0xf4f4f2);
  scene.add(gltf.scene);
  scene.add(new THREE.HemisphereLight(0xffffff, 0x8a7a70, 1.6));
  const key = new THREE.DirectionalLight(0xffffff, 2.2);
  key.position.set(1.5, 2.5, 3);
  scene.add(key);
  const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
  const w = 1000, h = 900;
  renderer.setSize(w, h);
  renderer.outputColorSpace = THREE.SRGBColorSpace;
  renderer.setScissorTest(true);
  document.body.appendChild(renderer.domElement);
  gltf.scene.updateMatrixWorld(true);
  const box = new THREE.Box3().setFromObject(gltf.scene, true);
  const size = box.getSize(new THREE.Vector3());
  const top = box.max.y;
  const views = [
    { x: 0, width: 500, centre: new THREE.Vector3(0, box.min.y + size.y / 2, 0), span: size.y * 1.08 },
    { x: 500, width: 500, centre: new THREE.Vector3(0, top - 0.12, 0.02), span: 0.3 },
  ];
  for (const v of views) {
    const camera = new THREE.PerspectiveCamera(20, v.width / h, 0.01, 50);
    const distance = v.span / 2 / Math.tan((20 * Math.PI) / 360);
    camera.position.set(v.centre.x + distance * 0.25, v.centre.y + distance * 0.05, v.centre.z + distance);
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
    const names = ['plain.glb', 'posed.glb', 'morphs.glb', 'morphs-all.glb', 'bare.glb'];
    const report = await page.evaluate(inPage, names);
    let failures = 0;
    for (const [name, r] of Object.entries(report.files)) {
      console.log(`${name}: ${r.meshes} meshes (${r.skinned} skinned, ${r.bones} bones), ${r.targets} morph targets, ` +
                  `${r.textured} textured, ${r.height.toFixed(4)} m tall`);
      if (r.meshes < 1 || r.bones < 102 || !(r.height > 0.5 && r.height < 3)) {
        console.log(`  ${name} does not load as a figure in metres`);
        ++failures;
      }
    }
    if (report.files['morphs.glb'].targets < 1 || report.files['morphs-all.glb'].targets <= report.files['morphs.glb'].targets) {
      console.log('  the morph exports carry too few targets');
      ++failures;
    }
    if (report.files['plain.glb'].textured < 1 || report.files['bare.glb'].textured !== 0) {
      console.log('  textures: the plain export should show pictures and the bare one none');
      ++failures;
    }
    if (!report.nose) {
      console.log('  morphs.glb has no target of the nose row');
      ++failures;
    }
    for (const c of report.checks) {
      // Within the allowed difference, and far closer than the target moves the figure (a
      // target that three.js did not apply would leave the whole movement as difference).
      const ok = c.worst <= c.tolerance && c.worst < c.moved / 20;
      console.log(`${report.nose} at ${c.weight} against ${c.file}: largest difference ${c.worst.toExponential(2)} m ` +
                  `(allowed ${c.tolerance.toExponential(2)}; the target moves ${c.moved.toExponential(2)} m) ` +
                  `${ok ? 'ok' : 'FAILED'}`);
      if (!ok) ++failures;
    }
    return failures === 0 ? 0 : 1;
  } finally {
    await browser.close();
  }
}

main().then((code) => process.exit(code), (e) => {
  console.error(`consumer check failed: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
