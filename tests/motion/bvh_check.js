// Reads BVH files with three.js' BVHLoader (from the pinned npm packages installed in the
// build) and prints, as JSON, every joint's world position at every frame:
//   {"<file>": {"names": [...], "frames": [[x, y, z, x, y, z, ...], ...]}, ...}
// End Sites (the extra bones the loader adds, named "ENDSITE") are left out. The loader's
// keyframe tracks are kept in double precision (Float64Array instead of three's default
// Float32Array), so that the comparison with the project's reader can be tight.
// Usage: node bvh_check.js PACKAGES_FOLDER FILE.bvh...
'use strict';
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');

async function main() {
  const [packages, ...files] = process.argv.slice(2);
  if (!packages || files.length === 0) {
    console.error('usage: node bvh_check.js PACKAGES_FOLDER FILE.bvh...');
    return 2;
  }
  const three = path.join(packages, 'node_modules', 'three');
  const THREE = await import(pathToFileURL(path.join(three, 'build', 'three.module.js')).href);
  const { BVHLoader } = await import(pathToFileURL(path.join(three, 'examples', 'jsm', 'loaders', 'BVHLoader.js')).href);
  THREE.KeyframeTrack.prototype.TimeBufferType = Float64Array;
  THREE.KeyframeTrack.prototype.ValueBufferType = Float64Array;
  const out = {};
  for (const file of files) {
    const { skeleton, clip } = new BVHLoader().parse(fs.readFileSync(file, 'utf8'));
    const bones = skeleton.bones.filter((b) => b.name !== 'ENDSITE');
    const tracks = new Map(clip.tracks.map((t) => [t.name, t]));
    const count = tracks.get(bones[0].name + '.quaternion').times.length;
    const root = skeleton.bones[0];
    const frames = [];
    const p = new THREE.Vector3();
    for (let f = 0; f < count; ++f) {
      for (const b of bones) {
        const pos = tracks.get(b.name + '.position').values;
        const rot = tracks.get(b.name + '.quaternion').values;
        b.position.set(pos[3 * f], pos[3 * f + 1], pos[3 * f + 2]);
        b.quaternion.set(rot[4 * f], rot[4 * f + 1], rot[4 * f + 2], rot[4 * f + 3]);
      }
      root.updateMatrixWorld(true);
      const row = [];
      for (const b of bones) {
        b.getWorldPosition(p);
        row.push(p.x, p.y, p.z);
      }
      frames.push(row);
    }
    out[file] = { names: bones.map((b) => b.name), frames };
  }
  process.stdout.write(JSON.stringify(out));
  return 0;
}

// process.exitCode, not process.exit(): exiting at once would cut the output to a pipe short.
main().then((code) => { process.exitCode = code; }, (e) => {
  console.error(`bvh_check failed: ${e && e.stack ? e.stack : e}`);
  process.exitCode = 1;
});
