#!/usr/bin/env node
// Serves the web game's site folder over http, as any static host would: the
// files with the right types, no folder listings, nothing outside the folder.
//   node scripts/serve-site.mjs [--port 8000] [--host 127.0.0.1] [SITE]   (SITE: build-web/site)
// Port 0 takes any free port; the first line says where it serves.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

function parseArguments(words) {
  const options = { port: 8000, host: '127.0.0.1', site: 'build-web/site' };
  for (let i = 0; i < words.length; i++) {
    const w = words[i];
    if (w === '--port' && i + 1 < words.length) options.port = Number(words[++i]);
    else if (w === '--host' && i + 1 < words.length) options.host = words[++i];
    else if (!w.startsWith('--')) options.site = w;
    else return null;
  }
  return Number.isInteger(options.port) && options.port >= 0 && options.port < 65536 ? options : null;
}

// The file a request's path names inside root, or null for anything that would
// leave it (.., encoded slashes or NULs, links pointing outside).
async function fileFor(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const parts = decoded.split('/').filter((p) => p !== '');
  if (parts.some((p) => p === '..' || p === '.')) return null;
  let file = path.join(root, ...parts);
  try {
    let stat = await fs.stat(file);
    if (stat.isDirectory()) {
      file = path.join(file, 'index.html');
      stat = await fs.stat(file);
    }
    if (!stat.isFile()) return null;
    const real = await fs.realpath(file);
    if (real !== root && !real.startsWith(root + path.sep)) return null;
    return { file: real, size: stat.size };
  } catch {
    return null;
  }
}

const options = parseArguments(process.argv.slice(2));
if (!options) {
  console.error('usage: serve-site.mjs [--port N] [--host ADDRESS] [SITE]');
  process.exit(2);
}
let root;
try {
  root = await fs.realpath(options.site);
  if (!(await fs.stat(root)).isDirectory()) throw new Error('not a folder');
} catch {
  console.error(`serve-site: no site folder at ${options.site} (build it first)`);
  process.exit(1);
}

const server = createServer(async (request, response) => {
  const refuse = (code, text) => {
    response.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
    response.end(text + '\n');
  };
  if (request.method !== 'GET' && request.method !== 'HEAD') return refuse(405, 'Method not allowed');
  const urlPath = (request.url || '/').split('?')[0].split('#')[0];
  const found = await fileFor(root, urlPath);
  if (!found) return refuse(404, 'Not found');
  const type = types[path.extname(found.file).toLowerCase()] || 'application/octet-stream';
  // The service worker decides what is kept; the browser asks again every time.
  response.writeHead(200, { 'Content-Type': type, 'Content-Length': found.size, 'Cache-Control': 'no-cache',
                            'X-Content-Type-Options': 'nosniff' });
  if (request.method === 'HEAD') return response.end();
  createReadStream(found.file).on('error', () => response.destroy()).pipe(response);
});
server.on('error', (e) => {
  console.error(`serve-site: cannot serve on ${options.host}:${options.port}: ${e.message}`);
  process.exit(1);
});
server.listen(options.port, options.host, () => {
  const { port } = server.address();
  const shown = options.host === '127.0.0.1' || options.host === '::1' ? 'localhost' : options.host;
  console.log(`Serving ${root} on http://${shown}:${port}/ (Ctrl+C stops it)`);
});
const stop = () => server.close(() => process.exit(0));
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
