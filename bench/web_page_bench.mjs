// The web game in headless Chromium on a local server: the time from navigation
// to the first frame on the canvas (at device pixel ratios 1 and 2), the page's main-thread time per 10 ms of play
// and its longest task while stage-1 matches run, and the CPU of all the browser's processes while
// running, at Ready and paused, each against its floor measured in the same run.
// Figures in bench/README.md.
//   node bench/web_page_bench.mjs [WEB_BUILD] [--rounds N] [--span S] [--seconds S] [--loads N] [--runs R] [--variants]
// (WEB_BUILD: build-web; --runs 0 takes the first frames alone; needs tests/platform/web/browser's node modules: run that suite's
// run.sh once, or npm ci there.) The CPU is taken in --rounds rounds, each a
// --span of the game at Ready, running and paused and a --span of each floor,
// side by side (the floors first in one round, last in the next), each round's
// ratios against its own floors; a run prints their median, min and max. --runs repeats the CPU figures; --variants also runs the
// game (--seconds of running) with one thing of the page changed (below), to show
// in the same run what each costs.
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
const flagsWithValue = ['--seconds', '--loads', '--runs', '--rounds', '--span'];
const web = resolve(words.find((w, i) => !w.startsWith('--') && !flagsWithValue.includes(words[i - 1])) ?? join(repo, 'build-web'));
const seconds = option('--seconds', 10);
const loads = option('--loads', 7);
const runs = option('--runs', 1);
const rounds = option('--rounds', 5);
const span_s = option('--span', 4);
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

const median = (v) => {
    const s = [...v].sort((a, b) => a - b), h = Math.floor(s.length / 2);
    return s.length % 2 ? s[h] : (s[h - 1] + s[h]) / 2;
};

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

// Every animation frame of 50 ms or more (the Long Animation Frames API), in
// window.__longFrames: its time, what of it the page's scripts took (each with
// what called it) and the rendering's share; a long frame whose scripts took
// little was the browser's own work, or its main thread waiting for a core.
function noteLongFrames() {
    const frames = [];
    Object.defineProperty(window, '__longFrames', { value: frames });
    new PerformanceObserver((list) => {
        for (const e of list.getEntries()) {
            const end = e.startTime + e.duration;
            frames.push({
                start: e.startTime, duration: e.duration,
                render: e.renderStart ? end - e.renderStart : 0,
                styleAndLayout: e.styleAndLayoutStart ? end - e.styleAndLayoutStart : 0,
                scripts: e.scripts.map((x) => ({ invoker: x.invoker, duration: x.duration, forced: x.forcedStyleAndLayoutDuration,
                    compile: x.executionStart ? x.executionStart - x.startTime : 0 })),
            });
        }
    }).observe({ type: 'long-animation-frame', buffered: true });
}

const describeLongFrame = (f) => {
    const scripts = f.scripts.reduce((t, x) => t + x.duration, 0);
    const which = f.scripts.filter((x) => x.duration >= 1).map((x) => `${x.invoker} ${x.duration.toFixed(0)}` +
        (x.compile >= 1 ? ` (compile ${x.compile.toFixed(0)})` : '')).join(', ');
    return `${f.duration.toFixed(0)} ms at ${(f.after / 1000).toFixed(1)} s: scripts ${scripts.toFixed(0)} ms` +
        `${which ? ` [${which}]` : ''}, rendering ${f.render.toFixed(0)} ms, the rest ${(f.duration - scripts - f.render).toFixed(0)} ms`;
};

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

// The browser's threads' run time over the next seconds: in all, by kind of
// process and by thread, with the wall time it was taken over.
async function spanNs(seconds_) {
    const n0 = browserRunNs(), t0 = process.hrtime.bigint();
    await sleep(seconds_ * 1000);
    const n1 = browserRunNs(), t1 = process.hrtime.bigint();
    const less = (a, b) => Object.fromEntries(Object.keys(a).map((k) => [k, a[k] - (b[k] ?? 0)]));
    return { ns: n1.ns - n0.ns, byKind: less(n1.byKind, n0.byKind), byThread: less(n1.byThread, n0.byThread), wall: Number(t1 - t0) };
}

// A yardstick page in a fresh context, settled: its threads' time over a span.
async function floorSpan(browser, html, script) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.setContent(html);
    if (script) await page.evaluate(script);
    await sleep(settle_s * 1000);
    const span = await spanNs(span_s);
    await context.close();
    return span;
}

// The sum of some spans: shares of a core in all, by kind and by thread.
function addSpan(sum, span) {
    sum.ns += span.ns;
    sum.wall += span.wall;
    sum.shares.push((100 * span.ns) / span.wall);
    for (const [k, v] of Object.entries(span.byKind)) sum.byKind[k] = (sum.byKind[k] ?? 0) + v;
    for (const [k, v] of Object.entries(span.byThread)) sum.byThread[k] = (sum.byThread[k] ?? 0) + v;
}
const newSum = () => ({ ns: 0, wall: 0, byKind: {}, byThread: {}, shares: [] });
const shareOf = (sum) => (100 * sum.ns) / sum.wall;
const kindsOf = (sum) => Object.keys(sum.byKind).map((k) => `${k} ${((100 * sum.byKind[k]) / sum.wall).toFixed(2)}`).join(', ');

// The game in a fresh context, once the service worker has kept the site (what
// follows is the game alone): a span at Ready, one running (a new match: R,
// Enter, after a first match of 5 s that is not measured: the engine compiles
// the game's hot code again, optimised, on the renderer's worker threads in
// those seconds) and one paused, with the page's main-thread time over the
// running span and its long tasks and long animation frames from the first
// Enter on. NOTE: Ready settles twice as long as the other states: in the
// seconds after the service worker kept the site the browser's threads still
// write its storage (up to 0.6 % of a core seen). Paused settles as long: in
// the seconds after a fresh page's first matches the engine's optimising
// compiler still works on the renderer's worker threads (1.9 % of a core seen
// 5 s after the pause). Ready is taken before any
// match: for some seconds after R the renderer's worker threads take 0.6 to 1 %
// (seen), which is not the state's own cost.
async function gameSpans(browser, server) {
    const context = await browser.newContext({ viewport });
    await context.addInitScript(noteLongTasks);
    await context.addInitScript(noteLongFrames);
    const page = await context.newPage();
    await page.goto(server.url);
    await waitFor(() => page.evaluate(() => !document.getElementById('game').hidden), 'the canvas');
    await waitFor(() => page.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated'),
        'the service worker');
    await sleep(2 * settle_s * 1000);
    const ready = await spanNs(span_s);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const playFrom = await page.evaluate(() => performance.now());
    await page.keyboard.press('Enter');
    await sleep(settle_s * 1000);
    await page.keyboard.press('r');
    await page.keyboard.press('Enter');
    const before = await canvasSum(page);
    await waitFor(async () => (await canvasSum(page)) !== before, 'the match to run');
    const m0 = await task();
    const running = await spanNs(span_s);
    const taskS = (await task()) - m0;
    const long = await page.evaluate((from) => window.__longTasks.filter((t) => t.start >= from)
        .map((t) => ({ duration: t.duration, after: t.start - from })), playFrom);
    const frames = await page.evaluate((from) => window.__longFrames.filter((f) => f.start >= from)
        .map((f) => ({ ...f, after: f.start - from })), playFrom);
    await page.keyboard.press('r');
    await page.keyboard.press('Enter');
    await page.keyboard.press('p');
    await sleep(2 * settle_s * 1000);
    const paused = await spanNs(span_s);
    await context.close();
    return { ready, running, paused, taskS, long, frames };
}

// The game in a fresh context, once the service worker has kept the site, its
// running alone over --seconds (5 s spans, each a new match: R, Enter), after
// a first match of 5 s unmeasured: a variant's cost.
async function measureRunning(browser, server, init) {
    const context = await browser.newContext({ viewport });
    if (init) await context.addInitScript(init);
    const page = await context.newPage();
    await page.goto(server.url);
    await waitFor(() => page.evaluate(() => !document.getElementById('game').hidden), 'the canvas');
    await waitFor(() => page.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated'),
        'the service worker');
    await page.keyboard.press('Enter');
    await sleep(settle_s * 1000);
    const sum = newSum();
    for (let done = 0; done < seconds;) {
        const span = Math.min(5, seconds - done);
        await page.keyboard.press('r');
        await page.keyboard.press('Enter');
        const before = await canvasSum(page);
        await waitFor(async () => (await canvasSum(page)) !== before, 'the match to run');
        addSpan(sum, await spanNs(span));
        done += span;
    }
    await context.close();
    return { share: shareOf(sum), kinds: kindsOf(sum), threads: topThreads(sum.byThread, sum.wall) };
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
    const list = (values) => values.map((v) => v.toFixed(2)).join(', ');
    const stateLine = (name, game, floor, floorName) => {
        const r = game.shares.map((g, i) => g / floor.shares[i]);
        const m = median(r);
        console.log(`  ${name}: ratio median ${m.toFixed(2)}, min ${Math.min(...r).toFixed(2)}, max ${Math.max(...r).toFixed(2)} ` +
            `(rounds: ${list(r)}); game ${shareOf(game).toFixed(2)} % (${list(game.shares)}), ` +
            `${floorName} ${shareOf(floor).toFixed(2)} % (${list(floor.shares)})`);
        console.log(`    game by kind: ${kindsOf(game)}`);
        console.log(`    game by thread: ${topThreads(game.byThread, game.wall)}`);
        console.log(`    floor by thread: ${topThreads(floor.byThread, floor.wall)}`);
        return m;
    };
    for (let run = 1; run <= runs; run++) {
        console.log(`run ${run} of ${runs} (load average ${loadNow()}), browser's processes, share of one core, ` +
            `${rounds} rounds of ${span_s} s spans of the game and of its floors, the order alternating:`);
        const blank = await floorOf(browser, '');
        console.log(`  blank page ${blank.share.toFixed(2)} % (${blank.kinds})`);
        const sums = { ready: newSum(), running: newSum(), paused: newSum(), pulse: newSum(), gamepads: newSum() };
        let taskS = 0;
        const longTasks = [], longFrames = [];
        for (let round = 0; round < rounds; round++) {
            // Each round: the floors and the game next to each other, the floors
            // first in one round and last in the next, so that each round's ratios
            // meet about the same load on both sides.
            const floors = async () => {
                addSpan(sums.pulse, await floorSpan(browser, pulsePage, pulseOnePixel));
                addSpan(sums.gamepads, await floorSpan(browser, '', listenForGamepads));
            };
            if (round % 2 === 0) await floors();
            const g = await gameSpans(browser, server);
            if (round % 2 === 1) await floors();
            addSpan(sums.ready, g.ready);
            addSpan(sums.running, g.running);
            addSpan(sums.paused, g.paused);
            taskS += g.taskS;
            for (const t of g.long) longTasks.push(`${t.duration.toFixed(0)} ms at ${(t.after / 1000).toFixed(1)} s of round ${round + 1}`);
            for (const f of g.frames) longFrames.push(`round ${round + 1}: ${describeLongFrame(f)}`);
        }
        ratios.ready.push(stateLine('Ready', sums.ready, sums.gamepads, 'a page listening for gamepads'));
        ratios.running.push(stateLine('running', sums.running, sums.pulse, 'one pixel an animation frame'));
        ratios.paused.push(stateLine('paused', sums.paused, sums.gamepads, 'a page listening for gamepads'));
        const perTick = (taskS * 1000) / ((sums.running.wall / 1e9) * 100);
        console.log(`  main-thread time while running: ${perTick.toFixed(3)} ms per 10 ms of play; ` +
            `long tasks (50 ms or more) from the first Enter on: ${longTasks.length}${longTasks.length ? ` (${longTasks.join(', ')})` : ''}`);
        if (longFrames.length) console.log(`  long animation frames: ${longFrames.join('; ')}`);
        console.log(`  (load average ${loadNow()})`);
        if (!withVariants) continue;
        // Against the running floor's mean over the rounds.
        const floor = shareOf(sums.pulse);
        for (const [name, init] of Object.entries(variants)) {
            const v = await measureRunning(browser, server, init);
            console.log(`  running, ${name}: ${v.share.toFixed(2)} %, ${(v.share / floor).toFixed(2)} x the floor (${v.kinds})`);
            console.log(`    by thread: ${v.threads}`);
            variantRatios[name].push(v.share / floor);
        }
    }
    // --runs 0: the first frames alone.
    if (runs > 0) {
        console.log(`the runs' median ratios over ${runs} run${runs > 1 ? 's' : ''}:`);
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
