// The site served over http as a player's browser gets it: by the project's own
// static server (scripts/serve-site.mjs) on a free port of this machine; and copies
// of the site with stage pictures of a test's own.
import { spawn } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor } from './wait.mjs';

// Serves folder (with serve-site's options given); resolves to {url, close}.
export async function serveSite(repo, folder, options = []) {
    const server = spawn(process.execPath, [join(repo, 'scripts/serve-site.mjs'), '--port', '0', ...options, folder],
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
            // Ended by a signal, a process has no exit code but its signal's name.
            if (server.exitCode !== null || server.signalCode !== null) return done();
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

// A copy of the site to change; {folder, remove}.
export function siteCopy(site) {
    const folder = mkdtempSync(join(tmpdir(), 'wimbo-site-'));
    cpSync(site, folder, { recursive: true });
    return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// The offset and length of the name of the .wasm's first import (the function
// the script hands it under that name).
function firstImportName(wasm) {
    const leb = (at) => {
        let value = 0, shift = 0, byte;
        do {
            byte = wasm[at++];
            value |= (byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        return [value, at];
    };
    let at = 8;
    while (at < wasm.length) {
        const id = wasm[at];
        const [size, body] = leb(at + 1);
        if (id === 2) {
            let [, p] = leb(body);            // the number of imports
            const [moduleLength, m] = leb(p);
            const [nameLength, n] = leb(m + moduleLength);
            return { at: n, length: nameLength };
        }
        at = body + size;
    }
    throw new Error('the .wasm imports nothing');
}

// What a new build of the game changes, made in a copy of the site (the build
// here is only built once): the page's title (seen in the tab), the script (it
// says which build it is: window.wimboTestBuild) and, with newInterface, the
// names the script and the .wasm meet by, as a changed interface between the two
// renames, moves or adds imports: a script of this build with another build's
// .wasm does not link. The mark the page loads its files with and the service
// worker's cache are named anew, as the digests of a build's files name them.
// Writes the build's files over folder's.
export function writeBuild(site, folder, build, { newInterface = false } = {}) {
    let html = readFileSync(join(site, 'index.html'), 'utf8').replace('<title>Wimbo Dash</title>',
        `<title>Wimbo Dash (build ${build})</title>`);
    // The mark the page's files are loaded with: a new build's files have a new one.
    const mark = /data-build="([0-9a-f]+)"/.exec(html)?.[1];
    if (mark) html = html.replaceAll(mark, `${mark}${build}`);
    let script = readFileSync(join(site, 'wimbo-dash.js'), 'utf8') + `\nwindow.wimboTestBuild = ${build};\n`;
    const wasm = readFileSync(join(site, 'wimbo-dash.wasm'));
    if (newInterface) {
        const name = firstImportName(wasm);
        const old = wasm.subarray(name.at, name.at + name.length).toString();
        const table = /var asmLibraryArg=\{[^}]*\}/.exec(script)[0];
        // Another name of the same length that the script does not hand over yet.
        const taken = new Set([...table.matchAll(/"([^"]+)":/g)].map((m) => m[1]));
        const letters = '0123456789_$zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA';
        const free = [...letters].map((c) => old.slice(0, -1) + c).filter((n) => !taken.has(n));
        const fresh = free[build % free.length];
        if (!table.includes(`"${old}":`) || !fresh) throw new Error(`cannot rename the import ${old}`);
        script = script.replace(table, table.replace(`"${old}":`, `"${fresh}":`));
        wasm.write(fresh, name.at);
    }
    const worker = readFileSync(join(site, 'sw.js'), 'utf8').replace(/var CACHE = 'wimbo-dash-([0-9a-f]+)';/,
        `var CACHE = 'wimbo-dash-$1${build}';`);
    writeFileSync(join(folder, 'index.html'), html);
    writeFileSync(join(folder, 'wimbo-dash.js'), script);
    writeFileSync(join(folder, 'wimbo-dash.wasm'), wasm);
    writeFileSync(join(folder, 'sw.js'), worker);
    return { cache: /var CACHE = '([^']+)'/.exec(worker)[1], title: `Wimbo Dash (build ${build})` };
}
