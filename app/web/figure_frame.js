// Reading the server's figure frames: the whole figure (kind 1) and the changes after an
// action (kind 2). The layout is described beside the server's writer (figure_frames.h);
// every field is a little-endian 32-bit word, so arrays are read straight from the buffer.

export function frameHead(buffer) {
  const view = new DataView(buffer);
  return { kind: view.getUint32(0, true), frame: view.getUint32(4, true) };
}

// Every mesh with its own copies of the arrays, and the joints.
export function readWhole(buffer) {
  const view = new DataView(buffer);
  let at = 8;
  const word = () => { const v = view.getUint32(at, true); at += 4; return v; };
  const array = (n, Type) => { const a = new Type(buffer.slice(at, at + n * 4)); at += n * 4; return a; };
  const meshes = [];
  const count = word();
  for (let m = 0; m < count; m++) {
    const nameLength = word();
    const name = new TextDecoder().decode(new Uint8Array(buffer, at, nameLength));
    at += Math.ceil(nameLength / 4) * 4;
    const positions = array(word() * 3, Float32Array);
    const corners = word();
    const source = new Uint32Array(corners);
    const uv = new Float32Array(corners * 2);
    for (let c = 0; c < corners; c++, at += 12) {
      source[c] = view.getUint32(at, true);
      uv[c * 2] = view.getFloat32(at + 4, true);
      uv[c * 2 + 1] = view.getFloat32(at + 8, true);
    }
    const indices = array(word() * 3, Uint32Array);
    const picture = view.getInt32(at, true);
    const flags = view.getUint32(at + 4, true);
    at += 8;
    // 1: the picture is see-through; 2: hidden in the scene; 4: outside the figure being edited.
    meshes.push({ name, positions, source, uv, indices, picture, seeThrough: (flags & 1) !== 0,
                  hidden: (flags & 2) !== 0, notEdited: (flags & 4) !== 0 });
  }
  const joints = word();
  const centres = new Float32Array(joints * 3);
  const parents = new Int32Array(joints);
  for (let j = 0; j < joints; j++, at += 16) {
    for (let k = 0; k < 3; k++) centres[j * 3 + k] = view.getFloat32(at + k * 4, true);
    parents[j] = view.getInt32(at + 12, true);
  }
  return { meshes, centres, parents };
}

// The runs of moved vertices ({first, positions}: first as an index over all meshes in
// order, positions a view into the buffer) and the moved joints ({index, x, y, z}).
export function readChanges(buffer) {
  const view = new DataView(buffer);
  let at = 8;
  const runs = [];
  const runCount = view.getUint32(at, true); at += 4;
  for (let r = 0; r < runCount; r++) {
    const first = view.getUint32(at, true), n = view.getUint32(at + 4, true);
    at += 8;
    runs.push({ first, positions: new Float32Array(buffer, at, n * 3) });
    at += n * 12;
  }
  const joints = [];
  const jointCount = view.getUint32(at, true); at += 4;
  for (let i = 0; i < jointCount; i++, at += 16)
    joints.push({ index: view.getUint32(at, true), x: view.getFloat32(at + 4, true), y: view.getFloat32(at + 8, true),
                  z: view.getFloat32(at + 12, true) });
  return { runs, joints };
}

// Copies the runs into the meshes' positions ({offset, count, positions} each, in frame
// order); the meshes that changed. A run that does not fit the meshes ends the copying.
export function applyRuns(meshes, runs) {
  const touched = new Set();
  let m = 0;
  for (const run of runs) {
    while (m < meshes.length && run.first >= meshes[m].offset + meshes[m].count) m++;
    if (m >= meshes.length) break;
    const mesh = meshes[m];
    if (run.first + run.positions.length / 3 > mesh.offset + mesh.count) break;
    mesh.positions.set(run.positions, (run.first - mesh.offset) * 3);
    touched.add(mesh);
  }
  return touched;
}
