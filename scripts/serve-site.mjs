#!/usr/bin/env node
// Serves the web game's site folder over http, as a static host should: the
// files with the right types, compressed where the browser asks (brotli or gzip),
// the security headers the page is made for, no folder listings, nothing outside
// the folder.
//   node scripts/serve-site.mjs [--port 8000] [--host 127.0.0.1] [--cache-control VALUE] [SITE]
// SITE: build-web/site. Port 0 takes any free port; the first line says where it
// serves. Only this machine reaches it unless --host names another address
// (0.0.0.0: every network this machine is on, for a phone on the same network).
// --cache-control: what the files are sent with (no-cache), as a host may send
// max-age=600.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import { networkInterfaces } from 'node:os';
import path from 'node:path';
import { brotliCompressSync, gzipSync, constants as zlib } from 'node:zlib';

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

// Text-like files, worth compressing (pictures and icons are compressed already).
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.svg', '.txt']);

// The page's own policy (index.html carries it too) and what only headers can
// say: no framing by other sites. A host should send the same.
const securityHeaders = {
  'Content-Security-Policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
    "img-src 'self' data: blob:; connect-src 'self'; worker-src 'self'; manifest-src 'self'; object-src 'none'; " +
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
  'X-Content-Type-Options': 'nosniff',
  'X-Frame-Options': 'DENY',
  'Referrer-Policy': 'no-referrer',
};

function parseArguments(words) {
  const options = { port: 8000, host: '127.0.0.1', site: 'build-web/site', cacheControl: 'no-cache' };
  for (let i = 0; i < words.length; i++) {
    const w = words[i];
    if (w === '--port' && i + 1 < words.length) options.port = Number(words[++i]);
    else if (w === '--host' && i + 1 < words.length) options.host = words[++i];
    else if (w === '--cache-control' && i + 1 < words.length) options.cacheControl = words[++i];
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

// The encoding to send for an Accept-Encoding header: br, gzip or null.
function chooseEncoding(accepted) {
  const offered = new Map();
  for (const part of String(accepted || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([\d.]+)\s*$/.exec(p)).find(Boolean);
    offered.set(name, q ? Number(q[1]) : 1);
  }
  const allows = (name) => (offered.get(name) ?? offered.get('*') ?? 0) > 0;
  return allows('br') ? 'br' : allows('gzip') ? 'gzip' : null;
}

// Compressed files, made once for each file's version.
const compressed = new Map();
async function compressedFile(file, size, encoding) {
  const { mtimeMs } = await fs.stat(file);
  const key = `${encoding} ${file}`;
  const kept = compressed.get(key);
  if (kept && kept.mtimeMs === mtimeMs && kept.size === size) return kept.bytes;
  const data = await fs.readFile(file);
  const bytes = encoding === 'br'
    ? brotliCompressSync(data, { params: { [zlib.BROTLI_PARAM_SIZE_HINT]: data.length } })
    : gzipSync(data, { level: 9 });
  compressed.set(key, { mtimeMs, size, bytes });
  return bytes;
}

// The addresses other machines reach this one by when it listens on all of them.
function networkAddresses(host) {
  if (host !== '0.0.0.0' && host !== '::') return [host];
  const found = [];
  for (const list of Object.values(networkInterfaces()))
    for (const a of list ?? []) if (!a.internal && a.family === 'IPv4') found.push(a.address);
  return found;
}

const options = parseArguments(process.argv.slice(2));
if (!options) {
  console.error('usage: serve-site.mjs [--port N] [--host ADDRESS] [--cache-control VALUE] [SITE]');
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
    response.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', ...securityHeaders });
    response.end(text + '\n');
  };
  if (request.method !== 'GET' && request.method !== 'HEAD') return refuse(405, 'Method not allowed');
  const urlPath = (request.url || '/').split('?')[0].split('#')[0];
  const found = await fileFor(root, urlPath);
  if (!found) return refuse(404, 'Not found');
  const extension = path.extname(found.file).toLowerCase();
  const type = types[extension] || 'application/octet-stream';
  // By default the service worker decides what is kept; the browser asks again every time.
  const headers = { 'Content-Type': type, 'Cache-Control': options.cacheControl, ...securityHeaders };
  const encoding = compressible.has(extension) ? chooseEncoding(request.headers['accept-encoding']) : null;
  if (compressible.has(extension)) headers['Vary'] = 'Accept-Encoding';
  if (encoding) {
    let bytes;
    try {
      bytes = await compressedFile(found.file, found.size, encoding);
    } catch {
      return refuse(404, 'Not found');
    }
    response.writeHead(200, { ...headers, 'Content-Encoding': encoding, 'Content-Length': bytes.length });
    return response.end(request.method === 'HEAD' ? undefined : bytes);
  }
  response.writeHead(200, { ...headers, 'Content-Length': found.size });
  if (request.method === 'HEAD') return response.end();
  createReadStream(found.file).on('error', () => response.destroy()).pipe(response);
});
server.on('error', (e) => {
  console.error(`serve-site: cannot serve on ${options.host}:${options.port}: ${e.message}`);
  process.exit(1);
});
server.listen(options.port, options.host, () => {
  const { port } = server.address();
  const local = options.host === '127.0.0.1' || options.host === '::1' || options.host === 'localhost';
  const where = (local ? ['localhost'] : networkAddresses(options.host))
    .map((a) => `http://${a.includes(':') ? `[${a}]` : a}:${port}/`);
  // One write: whoever waits for the address reads the warning with it.
  console.log(`Serving ${root} on ${where.join(' and ') || `port ${port} of every network`} (Ctrl+C stops it)` +
              (local ? '' : '\nEvery machine on those networks can open it: stop it when you are done.'));
});
const stop = () => server.close(() => process.exit(0));
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
