// The web game in headless Chromium on a local server: the time from navigation
// to the first frame on the canvas (at device pixel ratios 1 and 2), the page's main-thread time per 10 ms of play
// and its longest task while stage-1 matches run, and the CPU of all the browser's processes while
// running, at Ready and paused, each against its floor measured in the same run.
// Figures in bench/README.md.
//   node bench/web_page_bench.mjs [WEB_BUILD] [--seconds S] [--loads N] [--runs R] [--variants]
// (WEB_BUILD: build-web; --runs 0 takes the first frames alone; needs tests/platform/web/browser's node modules: run that suite's
// run.sh once, or npm ci there.) --runs repeats the CPU figures, each run with its
// own floors, and gives min / median / max of the ratios; --variants also runs the
// game with one thing of the page changed (below), to show in the same run what
// each costs.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchBrowser } from '../tests/platform/web/browser/lib/browser.mjs';
import { serveSite } from '../tests/platform/web/browser/lib/site.mjs';
import { waitFor } from '../tests/platform/web/browser/lib/wait.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const words = process.argv.slice(2);
const option = (name, fallback) => (words.includes(name) ? Number(words[words.indexOf(name) + 1]) : fallback);
const flagsWithValue = ['--seconds', '--loads', '--runs'];
const web = resolve(words.find((w, i) => !w.startsWith('--') && !flagsWithValue.includes(words[i - 1])) ?? join(repo, 'build-web'));
const seconds = option('--seconds', 10);
const loads = option('--loads', 7);
const runs = option('--runs', 1);
const withVariants = words.includes('--variants');
const viewport = { width: 1920, height: 1080 };

// The moment the page first puts pixels on a canvas, from navigation start.
function noteFirstFrame() {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (window.__firstFrame === undefined) window.__firstFrame = performance.now();
        return put.apply(this, args);
    };
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Every process under pid but node's (the browser's, started by this one; not
// the site's server, which is this one's child too).
function descendants(pid) {
    const parents = new Map();
    for (const p of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
        try {
            const stat = readFileSync(`/proc/${p}/stat`, 'utf8');
            parents.set(Number(p), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
        } catch { /* gone */ }
    }
    const found = [];
    const walk = (q) => { for (const [c, parent] of parents) if (parent === q) { found.push(c); walk(c); } };
    walk(pid);
    return found.filter((p) => { try { return readFileSync(`/proc/${p}/comm`, 'utf8').trim() !== 'node'; } catch { return false; } });
}

// Nanoseconds all the browser's threads have run, from the scheduler's counts, in
// all and by kind of process (browser, renderer, gpu-process, utility...).
function browserRunNs() {
    const byKind = {}, byThread = {};
    let ns = 0;
    for (const pid of descendants(process.pid)) {
        try {
            const kind = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1] ?? 'browser';
            for (const task of readdirSync(`/proc/${pid}/task`)) {
                const run = Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
                // Threads of one pool by one name (the kernel keeps 15 characters of it).
                const thread = `${kind} ${readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim().replace(/\d+$/, '')}`;
                ns += run;
                byKind[kind] = (byKind[kind] ?? 0) + run;
                byThread[thread] = (byThread[thread] ?? 0) + run;
            }
        } catch { /* ended meanwhile */ }
    }
    return { ns, byKind, byThread };
}

// The threads that took 0.1 % of a core or more, the busiest first.
const topThreads = (ns, wall) => Object.entries(ns).map(([k, v]) => [k, (100 * v) / wall]).filter(([, v]) => v >= 0.1)
    .sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', ');

// The browser's share of one core over seconds, in all and by kind of process,
// once a state has settled: a page's first seconds compile, cache and start
// the browser's threads (a blank page's took 30 to 40 % of a core here), and the
// game puts its sound output to rest 2 s after the last sound.
const settle_s = 5;
async function cpuShare() {
    await sleep(settle_s * 1000);
    const n0 = browserRunNs(), t0 = process.hrtime.bigint();
    await sleep(seconds * 1000);
    const n1 = browserRunNs(), t1 = process.hrtime.bigint();
    const wall = Number(t1 - t0);
    const kinds = Object.keys(n1.byKind).map((k) => `${k} ${((100 * (n1.byKind[k] - (n0.byKind[k] ?? 0))) / wall).toFixed(2)}`);
    const threads = Object.fromEntries(Object.keys(n1.byThread).map((k) => [k, n1.byThread[k] - (n0.byThread[k] ?? 0)]));
    return { share: (100 * (n1.ns - n0.ns)) / wall, kinds: kinds.join(', '), threads: topThreads(threads, wall) };
}

const canvasSum = (page) => page.evaluate(() => {
    const c = document.getElementById('game');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = 0;
    for (let i = 0; i < d.length; i += 97) s = (s * 31 + d[i]) >>> 0;
    return s;
});

// Every main-thread task of 50 ms or more (the Long Tasks API's threshold), in
// window.__longTasks as {start, duration}.
function noteLongTasks() {
    const tasks = [];
    Object.defineProperty(window, '__longTasks', { value: tasks });
    new PerformanceObserver((list) => {
        for (const e of list.getEntries()) tasks.push({ start: e.startTime, duration: e.duration });
    }).observe({ type: 'longtask', buffered: true });
}

// The game with one thing of the page changed, to weigh that thing in the same run.
const variants = {
    // How the sound output was opened before: the browser's default latency,
    // whose short buffers wake the audio threads more often.
    'sound at the default latency': () => {
        const Original = window.AudioContext;
        const Interactive = function (options) { return new Original({ ...options, latencyHint: 'interactive' }); };
        Interactive.prototype = Original.prototype;
        window.AudioContext = Interactive;
    },
    // The sound output at the rate of the game's sounds (22050 Hz) rather than
    // the device's: the graph mixes half the samples, the output resamples.
    'sound output at 22050 Hz': () => {
        const Original = window.AudioContext;
        const AtRate = function (options) { return new Original({ ...options, sampleRate: 22050 }); };
        AtRate.prototype = Original.prototype;
        window.AudioContext = AtRate;
    },
    // No gamepad support at all: the browser never starts its gamepad poll.
    'no gamepad read': () => {
        Object.defineProperty(Navigator.prototype, 'getGamepads', { value: () => [], configurable: true });
    },
    // Gamepads read only once a gamepadconnected has come (a listener for it
    // and no read before: the pads a page is shown only after a button press anyway).
    'gamepads read only after gamepadconnected': () => {
        const read = Navigator.prototype.getGamepads;
        let seen = false;
        addEventListener('gamepadconnected', () => { seen = true; });
        Object.defineProperty(Navigator.prototype, 'getGamepads', { value() { return seen ? read.call(this) : []; }, configurable: true });
    },
};

// The floor of Ready and paused: a page that does about gamepads what the game
// does at rest (listens for their coming and going, reads them once a second,
// the pace of the game's search for one) and nothing else.
function listenForGamepads() {
    addEventListener('gamepadconnected', () => {});
    addEventListener('gamepaddisconnected', () => {});
    navigator.getGamepads();
    setInterval(() => navigator.getGamepads(), 1000);
}

// The floor of running: the least any animation costs in this browser, a canvas
// of the game's layout's size with one pixel changed on every animation frame.
function pulseOnePixel() {
    const g = document.getElementById('c').getContext('2d', { alpha: false });
    const dot = new ImageData(1, 1);
    const frame = (t) => {
        dot.data[0] = t & 255;
        dot.data[3] = 255;
        g.putImageData(dot, 0, 0);
        requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
}

// A yardstick page in a fresh context, settled: its CPU share.
async function floorOf(browser, html, script) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.setContent(html);
    if (script) await page.evaluate(script);
    const share = await cpuShare();
    await context.close();
    return share;
}

// The game in a fresh context, once the service worker has kept the site (what
// follows is the game alone): at Ready, running (matches of 5 s spans: a match
// lasts some 11 s without turns, so each span is a new match: R, Enter), with
// the page's main-thread time per tick and its long tasks over the running
// spans, the starts of the matches included; and paused. NOTE: Ready settles
// twice as long as the other states: in the seconds after the service worker
// kept the site the browser's threads still write its storage (up to 0.6 % of
// a core seen). Ready is not taken again after a match: for some seconds after
// R the renderer's worker threads take 0.6 to 1 % (seen), which is not the
// state's own cost.
async function measureGame(browser, server, init, { ready: wantReady = true, paused: wantPaused = true } = {}) {
    const context = await browser.newContext({ viewport });
    await context.addInitScript(noteLongTasks);
    if (init) await context.addInitScript(init);
    const page = await context.newPage();
    await page.goto(server.url);
    await waitFor(() => page.evaluate(() => !document.getElementById('game').hidden), 'the canvas');
    await waitFor(() => page.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated'),
        'the service worker');
    let ready = null;
    if (wantReady) {
        await sleep(settle_s * 1000);
        ready = await cpuShare();
    }
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    // A first match unmeasured: in its first seconds the engine compiles the
    // game's hot code again, optimised, on the renderer's worker threads.
    const playFrom = await page.evaluate(() => performance.now());
    await page.keyboard.press('Enter');
    await sleep(settle_s * 1000);
    const kinds = {}, threads = {};
    let runNs = 0, wallNs = 0, taskS = 0, longest = 0, longCount = 0;
    const longTasks = [];
    for (let done = 0; done < seconds;) {
        const span = Math.min(5, seconds - done);
        await page.keyboard.press('r');
        await page.keyboard.press('Enter');
        const before = await canvasSum(page);
        await waitFor(async () => (await canvasSum(page)) !== before, 'the match to run');
        const m0 = await task(), r0 = browserRunNs(), t0 = process.hrtime.bigint();
        await sleep(span * 1000);
        const m1 = await task(), r1 = browserRunNs(), t1 = process.hrtime.bigint();
        for (const k of Object.keys(r1.byKind)) kinds[k] = (kinds[k] ?? 0) + r1.byKind[k] - (r0.byKind[k] ?? 0);
        for (const k of Object.keys(r1.byThread)) threads[k] = (threads[k] ?? 0) + r1.byThread[k] - (r0.byThread[k] ?? 0);
        runNs += r1.ns - r0.ns;
        wallNs += Number(t1 - t0);
        taskS += m1 - m0;
        done += span;
    }
    // Over the whole play, the first match's start included.
    const long = await page.evaluate((from) => window.__longTasks.filter((t) => t.start >= from)
        .map((t) => ({ duration: t.duration, after: t.start - from })), playFrom);
    longCount = long.length;
    for (const t of long) {
        if (t.duration > longest) longest = t.duration;
        longTasks.push(`${t.duration.toFixed(0)} ms at ${(t.after / 1000).toFixed(1)} s`);
    }
    const running = {
        share: (100 * runNs) / wallNs,
        kinds: Object.keys(kinds).map((k) => `${k} ${((100 * kinds[k]) / wallNs).toFixed(2)}`).join(', '),
        threads: topThreads(threads, wallNs),
        perTick: (taskS * 1000) / ((wallNs / 1e9) * 100),
        longest, longCount, longTasks,
    };
    let paused = null;
    if (wantPaused) {
        await page.keyboard.press('r');
        await page.keyboard.press('Enter');
        await page.keyboard.press('p');
        paused = await cpuShare();
    }
    await context.close();
    return { ready, running, paused };
}

const pulsePage = '<canvas id="c" width="1389" height="994"></canvas>';
const ratioLine = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return values.length === 1 ? values[0].toFixed(2) :
        `min ${sorted[0].toFixed(2)}, median ${median(sorted).toFixed(2)}, max ${sorted[sorted.length - 1].toFixed(2)}`;
};
const loadNow = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

const server = await serveSite(repo, join(web, 'site'));
const browser = await launchBrowser();
try {
    console.log(`load average at the start: ${loadNow()}`);
    // At ratio 1 and at ratio 2 (the same CSS viewport, so the same game, its
    // canvas drawn as 2 x 2 blocks), the loads taken in turn.
    const firsts = { 1: [], 2: [] };
    for (let i = 0; i < loads; i++) {
        for (const deviceScaleFactor of [1, 2]) {
            const context = await browser.newContext({ viewport, deviceScaleFactor });
            await context.addInitScript(noteFirstFrame);
            const page = await context.newPage();
            await page.goto(server.url);
            firsts[deviceScaleFactor].push(await waitFor(() => page.evaluate(() => window.__firstFrame), 'the first frame'));
            await context.close();
        }
    }
    for (const ratio of [1, 2])
        console.log(`first frame from navigation at ratio ${ratio}: median ${median(firsts[ratio]).toFixed(0)} ms of ` +
            `${loads} loads (${firsts[ratio].map((f) => f.toFixed(0)).join(', ')})`);

    const ratios = { running: [], ready: [], paused: [] };
    const variantRatios = Object.fromEntries(Object.keys(variants).map((v) => [v, []]));
    for (let run = 1; run <= runs; run++) {
        console.log(`run ${run} of ${runs} (load average ${loadNow()}), browser's processes, share of one core, ${seconds} s each:`);
        const blank = await floorOf(browser, '');
        // The floor of running before and after the game, their mean the ratio's
        // base: a shared machine's load drifts within the minute between them.
        const pulseBefore = await floorOf(browser, pulsePage, pulseOnePixel);
        const gamepads = await floorOf(browser, '', listenForGamepads);
        const game = await measureGame(browser, server, null);
        const pulseAfter = await floorOf(browser, pulsePage, pulseOnePixel);
        const pulse = { share: (pulseBefore.share + pulseAfter.share) / 2, kinds: `before ${pulseBefore.share.toFixed(2)} %, after ${pulseAfter.share.toFixed(2)} %`, threads: pulseBefore.threads };
        console.log(`  blank page ${blank.share.toFixed(2)} % (${blank.kinds})`);
        console.log(`  floor of running: one pixel an animation frame ${pulse.share.toFixed(2)} % (${pulse.kinds})`);
        console.log(`    by thread, before: ${pulse.threads}`);
        console.log(`  floor of Ready and paused: a page listening for gamepads ${gamepads.share.toFixed(2)} % (${gamepads.kinds})`);
        console.log(`    by thread: ${gamepads.threads}`);
        const r = game.running;
        console.log(`  running    ${r.share.toFixed(2)} %, ${(r.share / pulse.share).toFixed(2)} x its floor (${r.kinds})`);
        console.log(`    by thread: ${r.threads}`);
        console.log(`  Ready      ${game.ready.share.toFixed(2)} %, ${(game.ready.share / gamepads.share).toFixed(2)} x its floor (${game.ready.kinds})`);
        console.log(`    by thread: ${game.ready.threads}`);
        console.log(`  paused     ${game.paused.share.toFixed(2)} %, ${(game.paused.share / gamepads.share).toFixed(2)} x its floor (${game.paused.kinds})`);
        console.log(`    by thread: ${game.paused.threads}`);
        console.log(`  main-thread time while running: ${r.perTick.toFixed(3)} ms per 10 ms of play; ` +
            `long tasks (50 ms or more) from the first Enter on: ${r.longCount}${r.longCount ? ` (${r.longTasks.join(', ')})` : ''}`);
        ratios.running.push(r.share / pulse.share);
        ratios.ready.push(game.ready.share / gamepads.share);
        ratios.paused.push(game.paused.share / gamepads.share);
        if (!withVariants) continue;
        for (const [name, init] of Object.entries(variants)) {
            const v = (await measureGame(browser, server, init, { ready: false, paused: false })).running;
            console.log(`  running, ${name}: ${v.share.toFixed(2)} %, ${(v.share / pulse.share).toFixed(2)} x the floor (${v.kinds})`);
            console.log(`    by thread: ${v.threads}`);
            variantRatios[name].push(v.share / pulse.share);
        }
    }
    // --runs 0: the first frames alone.
    if (runs > 0) {
        console.log(`ratios to the same run's floor over ${runs} run${runs > 1 ? 's' : ''}:`);
        console.log(`  running: ${ratioLine(ratios.running)}`);
        console.log(`  Ready:   ${ratioLine(ratios.ready)}`);
        console.log(`  paused:  ${ratioLine(ratios.paused)}`);
        if (withVariants)
            for (const [name, values] of Object.entries(variantRatios)) console.log(`  running, ${name}: ${ratioLine(values)}`);
    }
    console.log(`load average at the end: ${loadNow()}`);
} finally {
    await browser.close();
    await server.close();
}
