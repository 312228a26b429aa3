// The VRM Animation export in a real consumer: @pixiv/three-vrm-animation in the system's
// Chromium loads the walk's VRMA (walk.vrma) and makes a clip for the project's own VRM of
// the same figure (figure.vrm); @pixiv/three-vrm plays it with an AnimationMixer at frame
// k's time. Each humanoid bone's world rotation, taken from its rest (the avatar's T-pose),
// is set against the runner's own retarget of frame k: frame-K.vrm, exported with `posed`
// after `frame K`, whose nodes carry the scene's pose from the same T-pose, read with plain
// three.js (no VRM plug-in). The hips' place is set against the runner's as well, and the
// VRMA's rest (its nodes' places) against the avatar's T-pose.
// Usage: node vrma_consumer.js BROWSER_PACKAGES VRM_PACKAGES EXPORTS_FOLDER
// (the folders the browser tests' packages and the VRM check's packages were installed in;
// the exports folder holds figure.vrm, walk.vrma and frame-K.vrm for a few frames K)
'use strict';
const fs = require('fs');
const path = require('path');

const browserPackages = path.resolve(process.argv[2] || '');
const vrmPackages = path.resolve(process.argv[3] || '');
const exportsFolder = path.resolve(process.argv[4] || '');
const { launch } = require(path.join(browserPackages, 'chromium.js'));

// The project's walk is written at 30 frames per second (tools/motions).
const FPS = 30;
// Most a bone's world rotation may differ from the runner's, in degrees, and the hips' place
// (or a bone's at rest), in metres.
const MAX_ANGLE = 1;
const MAX_HIPS = 1e-3;

const { openConsumerPage } = require('./consumer_page.js');

// The page with three.js and the VRM packages, and the exports.
function serve(page) {
  return openConsumerPage(page, {
    imports: {
      three: '/three/build/three.module.js',
      'three/addons/': '/three/examples/jsm/',
      '@pixiv/three-vrm': '/@pixiv/three-vrm/lib/three-vrm.module.js',
      '@pixiv/three-vrm-animation': '/@pixiv/three-vrm-animation/lib/three-vrm-animation.module.js',
    },
    served: ['/three/', '/@pixiv/'],
    packages: vrmPackages,
    exportsFolder,
  });
}

// Runs in the page; returns what it measured, the caller judges it.
async function inPage({ frames, fps }) {
  const THREE = await import('three');
  const { GLTFLoader } = await import('three/addons/loaders/GLTFLoader.js');
  const { VRMLoaderPlugin } = await import('@pixiv/three-vrm');
  const { VRMAnimationLoaderPlugin, VRMLookAtQuaternionProxy, createVRMAnimationClip } =
    await import('@pixiv/three-vrm-animation');

  const loader = new GLTFLoader();
  loader.register((parser) => new VRMLoaderPlugin(parser));
  loader.register((parser) => new VRMAnimationLoaderPlugin(parser));
  const vrm = (await loader.loadAsync('/exports/figure.vrm')).userData.vrm;
  const motion = await loader.loadAsync('/exports/walk.vrma');
  const animations = motion.userData.vrmAnimations;
  const report = { vrm: !!vrm, animations: animations ? animations.length : 0 };
  if (!vrm || !report.animations) return report;
  // The look-at proxy an application adds before making clips (the clip makes one otherwise).
  const proxy = new VRMLookAtQuaternionProxy(vrm.lookAt);
  proxy.name = 'VRMLookAtQuaternionProxy';
  vrm.scene.add(proxy);
  const clip = createVRMAnimationClip(animations[0], vrm);
  report.duration = clip.duration;
  report.tracks = clip.tracks.length;
  const rotated = animations[0].humanoidTracks.rotation;
  report.keys = rotated.has('hips') ? rotated.get('hips').times.length : 0;
  // The humanoid bones the animation turns and the avatar has.
  const bones = [...rotated.keys()].filter((b) => vrm.humanoid.getRawBoneNode(b));
  report.bones = bones.length;
  report.unplayed = [...rotated.keys()].filter((b) => !vrm.humanoid.getRawBoneNode(b));
  report.translated = [...animations[0].humanoidTracks.translation.keys()];

  const worldTurn = (node) => node.getWorldQuaternion(new THREE.Quaternion());
  const worldPlace = (node) => node.getWorldPosition(new THREE.Vector3());

  // The avatar at rest, before the clip plays.
  vrm.update(0);
  vrm.scene.updateMatrixWorld(true);
  const rest = new Map(bones.map((b) => [b, worldTurn(vrm.humanoid.getRawBoneNode(b))]));

  // The runner's side: the same avatar's nodes, in its T-pose and posed in frame k, by the
  // node indices its humanoid names.
  const plain = new GLTFLoader();
  const humanoidNodes = async (file) => {
    const gltf = await plain.loadAsync(file);
    gltf.scene.updateMatrixWorld(true);
    const humanBones = gltf.parser.json.extensions.VRMC_vrm.humanoid.humanBones;
    const out = new Map();
    for (const b of bones) out.set(b, await gltf.parser.getDependency('node', humanBones[b].node));
    return out;
  };
  const runnerRest = await humanoidNodes('/exports/figure.vrm');
  const runnerRestTurn = new Map(bones.map((b) => [b, worldTurn(runnerRest.get(b))]));
  const restHips = worldPlace(runnerRest.get('hips'));

  // The VRMA's own rest: each bone where the avatar's T-pose has it.
  motion.scene.updateMatrixWorld(true);
  const motionBones = motion.parser.json.extensions.VRMC_vrm_animation.humanoid.humanBones;
  report.restPlace = { worst: 0, bone: '' };
  for (const b of bones) {
    const node = await motion.parser.getDependency('node', motionBones[b].node);
    const d = worldPlace(node).distanceTo(worldPlace(runnerRest.get(b)));
    if (d > report.restPlace.worst) report.restPlace = { worst: d, bone: b };
  }

  const mixer = new THREE.AnimationMixer(vrm.scene);
  mixer.clipAction(clip).play();
  report.frames = [];
  let first = null;  // the runner's turns in the first frame compared
  for (const k of frames) {
    mixer.setTime(k / fps);
    vrm.update(0);
    vrm.scene.updateMatrixWorld(true);
    const runner = await humanoidNodes(`/exports/frame-${k}.vrm`);
    const r = { k, worst: 0, worstBone: '', turned: 0, turnedBone: '', hips: 0, travel: 0 };
    const turns = new Map();
    for (const b of bones) {
      // Each side's turn of the bone from its rest, in world axes.
      const played = worldTurn(vrm.humanoid.getRawBoneNode(b)).multiply(rest.get(b).clone().invert());
      const wanted = worldTurn(runner.get(b)).multiply(runnerRestTurn.get(b).clone().invert());
      const angle = THREE.MathUtils.radToDeg(played.angleTo(wanted));
      if (angle > r.worst) { r.worst = angle; r.worstBone = b; }
      turns.set(b, wanted);
      // How far the walk turned the bone since the first frame compared.
      const turned = first ? THREE.MathUtils.radToDeg(wanted.angleTo(first.get(b))) : 0;
      if (turned > r.turned) { r.turned = turned; r.turnedBone = b; }
    }
    if (!first) first = turns;
    const hipsPlayed = worldPlace(vrm.humanoid.getRawBoneNode('hips'));
    const hipsWanted = worldPlace(runner.get('hips'));
    r.hips = hipsPlayed.distanceTo(hipsWanted);
    r.hipsPlayed = hipsPlayed.toArray();
    r.hipsWanted = hipsWanted.toArray();
    r.travel = hipsWanted.distanceTo(restHips);
    report.frames.push(r);
  }
  return report;
}

// The frames the session posed: frame-K.vrm in the exports folder.
function framesWritten() {
  return fs.readdirSync(exportsFolder)
    .map((f) => /^frame-(\d+)\.vrm$/.exec(f))
    .filter((m) => m)
    .map((m) => Number(m[1]))
    .sort((a, b) => a - b);
}

async function main() {
  const frames = framesWritten();
  const browser = await launch();
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') console.log(`page ${m.type()}: ${m.text()}`); });
    await serve(page);
    const r = await page.evaluate(inPage, { frames, fps: FPS });
    let failures = 0;
    const check = (ok, text) => { console.log(`${ok ? 'ok' : 'FAILED'}: ${text}`); if (!ok) ++failures; };
    check(r.vrm, 'figure.vrm loads as a VRM');
    check(r.animations === 1, `walk.vrma loads as ${r.animations} VRM animation(s)`);
    if (!r.vrm || !r.animations) return 1;
    check(r.keys > 1 && Math.abs(r.duration - (r.keys - 1) / FPS) < 1e-4,
      `${r.keys} keys over ${r.duration.toFixed(4)} s at ${FPS} frames per second, ${r.tracks} tracks in the clip`);
    check(r.bones >= 20 && r.unplayed.length === 0,
      `${r.bones} humanoid bones turned on the avatar (not on it: ${r.unplayed.join(' ') || 'none'})`);
    check(r.translated.length === 1 && r.translated[0] === 'hips', `translated: ${r.translated.join(' ') || 'nothing'}`);
    check(r.restPlace.worst < MAX_HIPS, `the VRMA's rest: every bone within ${(r.restPlace.worst * 1000).toFixed(4)} mm ` +
      `of the avatar's T-pose (${r.restPlace.bone || 'all exact'})`);
    check(frames.length >= 3, `frames posed by the runner: ${frames.join(' ')}`);
    let moved = 0, travelled = 0;
    for (const f of r.frames) {
      moved = Math.max(moved, f.turned);
      travelled = Math.max(travelled, f.travel);
      check(f.worst < MAX_ANGLE,
        `frame ${f.k}: bone world rotations within ${f.worst.toFixed(4)} degrees of the runner's (${f.worstBone}); ` +
        `the bone turned most since frame ${r.frames[0].k}: ${f.turnedBone || 'none'}, ${f.turned.toFixed(1)} degrees`);
      check(f.hips < MAX_HIPS,
        `frame ${f.k}: the hips ${(f.hips * 1000).toFixed(4)} mm from the runner's ` +
        `(played ${f.hipsPlayed.map((v) => v.toFixed(4)).join(' ')}, runner ${f.hipsWanted.map((v) => v.toFixed(4)).join(' ')}), ` +
        `${f.travel.toFixed(3)} m from their rest`);
    }
    // The comparison means something only if the walk turns bones and carries the hips.
    check(moved > 10 && travelled > 0.3,
      `the frames turn a bone by up to ${moved.toFixed(1)} degrees and carry the hips ${travelled.toFixed(3)} m`);
    return failures === 0 ? 0 : 1;
  } finally {
    await browser.close();
  }
}

main().then((code) => process.exit(code), (e) => {
  console.error(`VRMA consumer check failed: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
