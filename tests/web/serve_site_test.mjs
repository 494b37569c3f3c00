// scripts/serve-site.mjs serves a site folder as a static host would: the files
// with their types, index.html for a folder, no listings, and nothing outside the
// folder however the path is spelled. Exit code 0 when all hold, 1 otherwise.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const server = join(dirname(fileURLToPath(import.meta.url)), '../../scripts/serve-site.mjs');
const root = mkdtempSync(join(tmpdir(), `serve-site-test-${process.pid}-`));
const site = join(root, 'site');
mkdirSync(join(site, 'images'), { recursive: true });
mkdirSync(join(site, 'empty'));
writeFileSync(join(site, 'index.html'), '<!DOCTYPE html>page');
writeFileSync(join(site, 'game.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
writeFileSync(join(site, 'game.js'), 'var x;');
writeFileSync(join(site, 'manifest.webmanifest'), '{}');
writeFileSync(join(site, 'images', 'index.json'), '[]');
writeFileSync(join(site, 'images', 'a b.jpg'), 'jpeg');
writeFileSync(join(root, 'secret.txt'), 'secret');
symlinkSync(join(root, 'secret.txt'), join(site, 'link.txt'));
symlinkSync(root, join(site, 'outside'));

// One request with its path sent exactly as written (no normalising of dots).
function fetchRaw(port, path, method = 'GET') {
    return new Promise((resolve, reject) => {
        const r = request({ host: '127.0.0.1', port, path, method }, (response) => {
            const chunks = [];
            response.on('data', (c) => chunks.push(c));
            response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'],
                                                body: Buffer.concat(chunks).toString() }));
        });
        r.on('error', reject);
        r.end();
    });
}

const child = spawn(process.execPath, [server, '--port', '0', site], { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => {
        text += d;
        const m = /http:\/\/localhost:(\d+)\//.exec(text);
        if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(new Error(`the server ended first (exit ${code})`)));
});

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
} finally {
    child.kill('SIGTERM');
    rmSync(root, { recursive: true, force: true });
}
for (const f of failures) console.log(`FAIL ${f}`);
console.log(failures.length ? `${failures.length} checks failed` : 'every check held');
process.exit(failures.length ? 1 : 0);
