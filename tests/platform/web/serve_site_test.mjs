// scripts/serve-site.mjs serves a site folder as a static host should: the files
// with their types, compressed where asked, with the page's security headers,
// index.html for a folder, no listings, nothing outside the folder however the
// path is spelled, and only to this machine unless told otherwise. Exit code 0
// when all hold, 1 otherwise.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const server = join(dirname(fileURLToPath(import.meta.url)), '../../../scripts/serve-site.mjs');
const root = mkdtempSync(join(tmpdir(), `serve-site-test-${process.pid}-`));
const site = join(root, 'site');
mkdirSync(join(site, 'images'), { recursive: true });
mkdirSync(join(site, 'empty'));
writeFileSync(join(site, 'index.html'), '<!DOCTYPE html>page');
writeFileSync(join(site, 'game.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
writeFileSync(join(site, 'game.js'), 'var x;');
const script = `// ${'a script long enough to be worth compressing; '.repeat(40)}\nvar y = 1;\n`;
writeFileSync(join(site, 'long.js'), script);
writeFileSync(join(site, 'icon.png'), Buffer.alloc(600, 7));
writeFileSync(join(site, 'manifest.webmanifest'), '{}');
writeFileSync(join(site, 'images', 'index.json'), '[]');
writeFileSync(join(site, 'images', 'a b.jpg'), 'jpeg');
writeFileSync(join(root, 'secret.txt'), 'secret');
symlinkSync(join(root, 'secret.txt'), join(site, 'link.txt'));
symlinkSync(root, join(site, 'outside'));

// One request with its path sent exactly as written (no normalising of dots).
function fetchRaw(port, path, method = 'GET', headers = {}, host = '127.0.0.1') {
    return new Promise((resolve, reject) => {
        const r = request({ host, port, path, method, headers }, (response) => {
            const chunks = [];
            response.on('data', (c) => chunks.push(c));
            response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'],
                                                headers: response.headers, bytes: Buffer.concat(chunks),
                                                body: Buffer.concat(chunks).toString() }));
        });
        r.on('error', reject);
        r.end();
    });
}

// A server with the options given; its port, once it says where it serves.
const children = [];
function startServer(options) {
    const child = spawn(process.execPath, [server, '--port', '0', ...options, site], { stdio: ['ignore', 'pipe', 'inherit'] });
    children.push(child);
    return new Promise((resolve, reject) => {
        let text = '';
        child.stdout.on('data', (d) => {
            text += d;
            const m = /http:\/\/[^\s/]+:(\d+)\//.exec(text);
            if (m) resolve({ port: Number(m[1]), line: text });
        });
        child.on('exit', (code) => reject(new Error(`the server ended first (exit ${code})`)));
    });
}
const { port, line } = await startServer([]);

// The policy the page carries itself, which the server's must hold, with what
// only a header can say.
const page = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../../src/platform/web/site/index.html'), 'utf8');
const pagePolicy = /http-equiv="Content-Security-Policy" content="([^"]+)"/.exec(page)[1];
const securityHeaders = {
    'content-security-policy': `${pagePolicy}; frame-ancestors 'none'`,
    'x-content-type-options': 'nosniff',
    'x-frame-options': 'DENY',
};
// Accept-Encoding, and what the server should send for a text file and a picture.
const encodings = [
    [undefined, null, null],
    ['gzip', 'gzip', null],
    ['gzip, deflate, br', 'br', null],
    ['br;q=0, gzip;q=0.5', 'gzip', null],
    ['gzip;q=0', null, null],
    ['identity', null, null],
    ['*', 'br', null],
];
const decoders = { gzip: gunzipSync, br: brotliDecompressSync };

const served = [
    ['/', 200, 'text/html; charset=utf-8', '<!DOCTYPE html>page'],
    ['/index.html?stage=12', 200, 'text/html; charset=utf-8', '<!DOCTYPE html>page'],
    ['/game.wasm', 200, 'application/wasm', null],
    ['/game.js', 200, 'text/javascript; charset=utf-8', 'var x;'],
    ['/manifest.webmanifest', 200, 'application/manifest+json', '{}'],
    ['/images/index.json', 200, 'application/json', '[]'],
    ['/images/a%20b.jpg', 200, 'image/jpeg', 'jpeg'],
];
const refused = [
    '/missing.html', '/images/', '/empty', '/../secret.txt', '/images/../../secret.txt', '/%2e%2e/secret.txt',
    '/images/%2e%2e%2f..%2fsecret.txt', '/..%5csecret.txt', '/link.txt', '/outside/secret.txt', '/%00', '/%E0%A4%A',
];
const failures = [];
try {
    for (const [path, status, type, body] of served) {
        const r = await fetchRaw(port, path);
        if (r.status !== status || r.type !== type || (body !== null && r.body !== body))
            failures.push(`${path}: ${r.status} ${r.type} ${JSON.stringify(r.body)}, expected ${status} ${type}`);
    }
    for (const path of refused) {
        const r = await fetchRaw(port, path);
        if (r.status !== 404 || r.body.includes('secret')) failures.push(`${path}: ${r.status} ${JSON.stringify(r.body)}, expected 404`);
    }
    const head = await fetchRaw(port, '/game.js', 'HEAD');
    if (head.status !== 200 || head.body !== '') failures.push(`HEAD /game.js: ${head.status} ${JSON.stringify(head.body)}`);
    const post = await fetchRaw(port, '/index.html', 'POST');
    if (post.status !== 405) failures.push(`POST /index.html: ${post.status}, expected 405`);
    if (!/ on http:\/\/localhost:\d+\/ /.test(line)) failures.push(`the server says "${line.trim()}"`);
    for (const path of ['/', '/long.js', '/missing.html']) {
        const r = await fetchRaw(port, path);
        for (const [name, value] of Object.entries(securityHeaders))
            if (r.headers[name] !== value) failures.push(`${path}: ${name}: ${r.headers[name]}, expected ${value}`);
    }
    const plain = await fetchRaw(port, '/long.js');
    if (plain.headers['cache-control'] !== 'no-cache') failures.push(`Cache-Control: ${plain.headers['cache-control']}`);
    for (const [accepted, forText, forPicture] of encodings) {
        const headers = accepted === undefined ? {} : { 'Accept-Encoding': accepted };
        for (const [path, expected, original] of [['/long.js', forText, Buffer.from(script)], ['/icon.png', forPicture, Buffer.alloc(600, 7)]]) {
            const r = await fetchRaw(port, path, 'GET', headers);
            const encoding = r.headers['content-encoding'] ?? null;
            const body = encoding && decoders[encoding] ? decoders[encoding](r.bytes) : r.bytes;
            if (encoding !== expected || !body.equals(original) || Number(r.headers['content-length']) !== r.bytes.length)
                failures.push(`${path} for ${accepted}: ${encoding}, ${r.bytes.length} bytes, expected ${expected}`);
            if (path === '/long.js' && r.headers.vary !== 'Accept-Encoding') failures.push(`${path}: Vary: ${r.headers.vary}`);
        }
    }
    const compressedHead = await fetchRaw(port, '/long.js', 'HEAD', { 'Accept-Encoding': 'gzip' });
    if (compressedHead.body !== '' || compressedHead.headers['content-encoding'] !== 'gzip')
        failures.push(`HEAD /long.js with gzip: ${compressedHead.headers['content-encoding']} ${compressedHead.body.length} bytes`);

    // Another loopback address stands for another machine: by default only
    // 127.0.0.1 is served; asked for, every address of this machine is.
    const other = '127.0.0.2';
    const reached = (p) => fetchRaw(p, '/', 'GET', {}, other).then((r) => r.status === 200, () => false);
    if (await reached(port)) failures.push(`the default server answers on ${other}`);
    const wide = await startServer(['--host', '0.0.0.0', '--cache-control', 'max-age=600']);
    if (!(await reached(wide.port))) failures.push(`--host 0.0.0.0 does not answer on ${other}`);
    const kept = await fetchRaw(wide.port, '/game.js');
    if (kept.headers['cache-control'] !== 'max-age=600') failures.push(`--cache-control: ${kept.headers['cache-control']}`);
    if (/localhost/.test(wide.line) || !/Every machine on those networks/.test(wide.line))
        failures.push(`--host 0.0.0.0 says "${wide.line.trim()}"`);

    // A stop is a stop: a browser holds connections open (here one halfway
    // through its request), and SIGTERM ends the server at once, those closed,
    // rather than once the last of them times out (a minute, answered 408).
    const held = await startServer([]);
    const stopping = children[children.length - 1];
    const socket = connect(held.port, '127.0.0.1');
    await new Promise((resolve) => socket.once('connect', resolve));
    socket.write('GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n');
    let answered = '';
    socket.on('data', (d) => { answered += d; });
    const socketClosed = new Promise((resolve) => socket.once('close', resolve));
    socket.on('error', () => {});
    const ended = new Promise((resolve) => stopping.once('exit', (code, signal) => resolve({ code, signal })));
    stopping.kill('SIGTERM');
    const end = await ended;
    await socketClosed;
    if (end.code !== 0) failures.push(`SIGTERM with a connection held: exit ${end.code} ${end.signal}`);
    if (answered !== '') failures.push(`SIGTERM with a connection held: the connection was answered ${JSON.stringify(answered.split('\r\n')[0])} before it closed`);
} finally {
    for (const child of children) child.kill('SIGTERM');
    rmSync(root, { recursive: true, force: true });
}
for (const f of failures) console.log(`FAIL ${f}`);
console.log(failures.length ? `${failures.length} checks failed` : 'every check held');
process.exit(failures.length ? 1 : 0);
