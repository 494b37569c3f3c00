// Starts that fail say why in the page, in one line, with a reload button where
// a reload can help; none leaves the page loading for ever. And a new build
// published to a host that lets the browser keep files for ten minutes is what
// the page runs after two reloads, whole.
import { copyFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { openGame, readyPicture, waitForFrame } from '../lib/game.mjs';
import { serveSite, siteCopy, writeBuild } from '../lib/site.mjs';
import { waitFor } from '../lib/wait.mjs';

const missing = /files could not be loaded/;
const mixed = /parts of two versions of the game/;
const memory = /not enough memory/;
const noWasm = /cannot run WebAssembly/;

// What the browser and the game's loader say on the console when a file is
// missing or does not link (the page's own line is in the page).
const loaderNoise = [/Failed to load resource/, /wasm streaming compile failed/, /falling back to ArrayBuffer/,
    /failed to asynchronously prepare wasm/, /Aborted\(/, /both async and sync fetching/, /LinkError/, /Out of memory/,
    /Refused to execute script .* MIME type/, /was preloaded using link preload but not used/];

// What the page shows once it stopped loading: {loading, failed, text, reload}.
function startOutcome(page) {
    return page.evaluate(() => {
        const seen = (id) => {
            const e = document.getElementById(id);
            return !!e && !e.hidden && e.getClientRects().length > 0;
        };
        return { loading: seen('loading'), failed: seen('failed'), reload: seen('reload'),
                 text: document.getElementById('failed-text').textContent };
    });
}

async function waitForFailure(page, what) {
    return waitFor(async () => {
        const o = await startOutcome(page);
        return o.failed && !o.loading ? o : null;
    }, `the page to say ${what}`);
}

// Out of memory as Chromium reports it when it cannot give a new instance its memory.
function refuseWasmMemory() {
    const refuse = () => Promise.reject(new RangeError('WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance'));
    WebAssembly.instantiate = refuse;
    WebAssembly.instantiateStreaming = refuse;
}

function withoutWebAssembly() { delete window.WebAssembly; }

// How a site copy is broken, the scripts run before the page's, the line expected, and whether a reload is offered.
const failures = [
    ['a missing .wasm', (f) => rmSync(join(f, 'wimbo-dash.wasm')), [], missing, true],
    ['a missing wimbo-dash.js', (f) => rmSync(join(f, 'wimbo-dash.js')), [], missing, true],
    ['a script and .wasm from different builds', (f, site) => {
        // A later build's script with the .wasm as built.
        writeBuild(site, f, 3, { newInterface: true });
        copyFileSync(join(site, 'wimbo-dash.wasm'), join(f, 'wimbo-dash.wasm'));
    }, [], mixed, true],
    ['no WebAssembly', () => {}, [withoutWebAssembly], noWasm, false],
    ['too little memory', () => {}, [refuseWasmMemory], memory, true],
];

export const tests = [
    ...failures.map(([what, breakSite, scripts, line, reload]) => ({
        name: `${what} says so in the page${reload ? ' with a reload button' : ''}`,
        async run(t) {
            const copy = siteCopy(t.site);
            const server = await serveSite(t.repo, copy.folder);
            let context = null;
            try {
                breakSite(copy.folder, t.site);
                for (const p of loaderNoise) t.allowConsole(p);
                const { page } = await openGame(t, { url: server.url, scripts });
                context = page.context();
                const shown = await waitForFailure(page, what);
                if (!line.test(shown.text)) throw new Error(`the page says "${shown.text}"`);
                if (shown.reload !== reload) throw new Error(`the reload button is ${shown.reload ? '' : 'not '}there`);
            } finally {
                // NOTE: the page registers its service worker once loaded, which a
                // quick failure may precede: closed before the server, the page
                // cannot report that registration cut off by the server's end.
                if (context) await context.close().catch(() => {});
                await server.close();
                copy.remove();
            }
        },
    })),
    {
        name: 'a reload after the missing file is back starts the game',
        async run(t) {
            const copy = siteCopy(t.site);
            const server = await serveSite(t.repo, copy.folder);
            try {
                rmSync(join(copy.folder, 'wimbo-dash.wasm'));
                for (const p of loaderNoise) t.allowConsole(p);
                const { page } = await openGame(t, { url: server.url });
                await waitForFailure(page, 'a missing file');
                copyFileSync(join(t.site, 'wimbo-dash.wasm'), join(copy.folder, 'wimbo-dash.wasm'));
                await page.click('#reload');
                await waitForFrame(t, page, await readyPicture(t, '1920x1080'), 'the Ready frame after the reload');
            } finally {
                await server.close();
                copy.remove();
            }
        },
    },
    ...[['its service worker', 'allow'], ['no service worker (as over plain http from another machine)', 'block']].map(([how, serviceWorkers]) => ({
        name: `builds published to a host that lets files be kept ten minutes run whole after two reloads, with ${how}`,
        async run(t) {
            const ready = await readyPicture(t, '1920x1080');
            const live = siteCopy(t.site);
            const builds = [writeBuild(t.site, live.folder, 1)];
            const server = await serveSite(t.repo, live.folder, ['--cache-control', 'max-age=600']);
            if (serviceWorkers === 'block') t.allowConsole(/^warning: Service Worker registration blocked by Playwright$/);
            try {
                const { page } = await openGame(t, { url: server.url, serviceWorkers });
                // The build the page runs, whole: its page, its script and a
                // .wasm that links with that script (the Ready frame).
                const runsWhole = async (build, what) => {
                    await waitForFrame(t, page, ready, `the Ready frame of ${what}`);
                    const seen = await page.evaluate(() => ({ title: document.title, script: window.wimboTestBuild }));
                    const outcome = await startOutcome(page);
                    if (outcome.failed) throw new Error(`${what}: the page says "${outcome.text}"`);
                    if (build && (seen.title !== builds[build - 1].title || seen.script !== build))
                        throw new Error(`${what}: the page runs "${seen.title}" with the script of build ${seen.script}`);
                };
                // The worker of cache name alone is in charge: the older caches are gone.
                const keptOnly = (cache, what) => serviceWorkers === 'block' ? null : waitFor(() => page.evaluate(async (name) => {
                    const r = await navigator.serviceWorker.getRegistration();
                    const names = (await caches.keys()).filter((n) => n.startsWith('wimbo-dash-'));
                    return r?.active?.state === 'activated' && !r.waiting && !r.installing &&
                        navigator.serviceWorker.controller !== null && names.length === 1 && names[0] === name;
                }, cache), what);
                await runsWhole(1, 'build 1');
                await keptOnly(builds[0].cache, 'the worker of build 1 to keep it');
                for (const build of [2, 3]) {
                    builds.push(writeBuild(t.site, live.folder, build, { newInterface: build === 3 }));
                    await page.reload();
                    // The first reload may still run the build before, but whole.
                    await runsWhole(0, `the first reload after build ${build} was published`);
                    await keptOnly(builds[build - 1].cache, `the worker of build ${build} to take over`);
                    await page.reload();
                    await runsWhole(build, `build ${build} after the second reload`);
                }
            } finally {
                await server.close();
                live.remove();
            }
        },
    })),
    {
        name: 'with JavaScript off the page says it needs JavaScript, and nothing loads',
        async run(t) {
            const c = await t.newContext({ javaScriptEnabled: false, viewport: { width: 1280, height: 720 } });
            const page = await c.context.newPage();
            await page.goto(t.url);
            const text = await page.evaluate(() => document.body.innerText).catch(() => null);
            // NOTE: evaluate runs even with the page's scripts off; innerText is what is seen.
            if (!text || !/needs JavaScript/.test(text)) throw new Error(`the page shows "${text}"`);
            if (/Loading/.test(text)) throw new Error(`the page still says it is loading: "${text}"`);
        },
    },
];
