// The page the consumer checks run in: an import map of npm packages installed in the build,
// served together with an exports folder through the browser's request routing, so that
// no server runs and nothing outside those two folders is reachable.
'use strict';
const fs = require('fs');
const path = require('path');

const ORIGIN = 'http://tavrik.test';
const TYPES = {
  '.js': 'text/javascript', '.html': 'text/html',
  '.glb': 'model/gltf-binary', '.vrm': 'model/gltf-binary', '.vrma': 'model/gltf-binary',
};

// Opens the page: `imports` is the import map (bare name -> path under the packages, e.g.
// {"three": "/three/build/three.module.js"}); paths that start with one of `served` are
// files of `packages`/node_modules, /exports/NAME is NAME in `exportsFolder`.
async function openConsumerPage(page, { imports, served, packages, exportsFolder }) {
  const html = `<!doctype html><html><head><script type="importmap">${JSON.stringify({ imports })}</script></head>` +
               '<body style="margin:0;background:#fff"></body></html>';
  await page.route(`${ORIGIN}/**`, (route) => {
    const url = new URL(route.request().url());
    let file = null;
    if (url.pathname === '/index.html') return route.fulfill({ body: html, contentType: 'text/html' });
    if (served.some((prefix) => url.pathname.startsWith(prefix)))
      file = path.join(packages, 'node_modules', decodeURIComponent(url.pathname.slice(1)));
    if (url.pathname.startsWith('/exports/')) file = path.join(exportsFolder, path.basename(url.pathname));
    if (!file || !fs.existsSync(file)) return route.fulfill({ status: 404, body: 'not found' });
    return route.fulfill({ body: fs.readFileSync(file), contentType: TYPES[path.extname(file)] || 'application/octet-stream' });
  });
  await page.goto(`${ORIGIN}/index.html`);
}

module.exports = { openConsumerPage };
