// The site served over http as a player's browser gets it: by the project's own
// static server (scripts/serve-site.mjs) on a free port of this machine; and copies
// of the site with stage pictures of a test's own.
import { spawn } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor } from './wait.mjs';

// Serves folder; resolves to {url, close}.
export async function serveSite(repo, folder) {
    const server = spawn(process.execPath, [join(repo, 'scripts/serve-site.mjs'), '--port', '0', folder],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    server.stdout.on('data', (d) => { out += d; });
    server.stderr.on('data', (d) => { err += d; });
    const line = await waitFor(() => (/\n/.test(out) || server.exitCode !== null ? out || 'exit' : null),
        'the site server to say where it serves');
    const m = /http:\/\/[^:/\s]+:(\d+)\//.exec(line);
    if (!m) throw new Error(`the site server did not start: ${err.trim() || line.trim()}`);
    return {
        url: `http://127.0.0.1:${m[1]}/`,
        close: () => new Promise((done) => {
            if (server.exitCode !== null) return done();
            server.once('exit', done);
            server.kill();
        }),
    };
}

// A copy of the site whose images/ holds exactly the pictures given
// ({name: bytes}), listed in its index; {folder, remove}.
export function siteWithPictures(site, pictures) {
    const folder = mkdtempSync(join(tmpdir(), 'wimbo-site-'));
    cpSync(site, folder, { recursive: true });
    const images = join(folder, 'images');
    rmSync(images, { recursive: true, force: true });
    mkdirSync(images);
    for (const [name, bytes] of Object.entries(pictures)) writeFileSync(join(images, name), bytes);
    writeFileSync(join(images, 'index.json'), JSON.stringify(Object.keys(pictures)));
    return { folder, images, remove: () => rmSync(folder, { recursive: true, force: true }) };
}
