// A plain static file server for a folder on 127.0.0.1, the stand-in for the
// project's own site server where that is missing: GET and HEAD, the types a
// browser needs to run the game, no listing, nothing outside the folder.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
    '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
    '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.txt': 'text/plain; charset=utf-8',
};

// Serves folder on a free port; resolves to {url, close}.
export function serveFolder(folder) {
    const root = normalize(folder + sep);
    const server = createServer((req, res) => {
        const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
        let file = normalize(join(root, path));
        if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
        try {
            if (statSync(file).isDirectory()) file = join(file, 'index.html');
            const size = statSync(file).size;
            res.writeHead(200, { 'Content-Type': types[extname(file).toLowerCase()] ?? 'application/octet-stream',
                'Content-Length': size, 'Cache-Control': 'no-cache' });
            if (req.method === 'HEAD') res.end();
            else createReadStream(file).pipe(res);
        } catch {
            res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        }
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => resolve({
            url: `http://127.0.0.1:${server.address().port}/`,
            close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
        }));
    });
}
