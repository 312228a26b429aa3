// Validates a binary glTF file with the Khronos validator; prints every issue and exits
// with 1 when the report holds errors, or with --strict errors or warnings (hints and
// infos are printed, not fatal).
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function main() {
  const file = process.argv[2];
  const strict = process.argv[3] === '--strict';
  if (!file) {
    console.error('usage: node validate.js FILE.glb [--strict]');
    return 2;
  }
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    // The exporter writes a single self-contained file: any external resource is an error.
    externalResourceFunction: (uri) => Promise.reject(new Error(`external resource ${uri}`)),
  });
  const issues = report.issues;
  for (const m of issues.messages) {
    const kind = ['error', 'warning', 'info', 'hint'][m.severity] || 'issue';
    console.log(`${kind}: ${m.code} ${m.pointer || ''} ${m.message}`);
  }
  const info = report.info || {};
  console.log(`${path.basename(file)}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
              `${info.drawCallCount ?? '?'} draw calls, ${info.totalVertexCount ?? '?'} vertices, ` +
              `${info.animationCount ?? 0} animations`);
  return issues.numErrors === 0 && (!strict || issues.numWarnings === 0) ? 0 : 1;
}

main().then((code) => process.exit(code), (e) => {
  console.error(`validation failed: ${e && e.message ? e.message : e}`);
  process.exit(1);
});
