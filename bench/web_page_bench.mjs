// The web game in headless Chromium on a local server: the time from navigation
// to the first frame on the canvas (at device pixel ratios 1 and 2), the page's main-thread time per 10 ms tick
// while a stage-1 match runs, and the CPU of all the browser's processes while
// running, at Ready and paused. Figures in bench/README.md.
//   node bench/web_page_bench.mjs [WEB_BUILD] [--seconds S] [--loads N]
// (WEB_BUILD: build-web; needs tests/web/browser's node modules: run that suite's
// run.sh once, or npm ci there.) Run it while the machine is otherwise idle.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchBrowser } from '../tests/web/browser/lib/browser.mjs';
import { serveSite } from '../tests/web/browser/lib/site.mjs';
import { waitFor } from '../tests/web/browser/lib/wait.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const words = process.argv.slice(2);
const option = (name, fallback) => (words.includes(name) ? Number(words[words.indexOf(name) + 1]) : fallback);
const web = resolve(words.find((w, i) => !w.startsWith('--') && !words[i - 1]?.startsWith('--')) ?? join(repo, 'build-web'));
const seconds = option('--seconds', 10);
const loads = option('--loads', 7);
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

// Every process under pid (the browser's, started by this one).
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
    return found;
}

// Nanoseconds all the browser's threads have run, from the scheduler's counts, in
// all and by kind of process (browser, renderer, gpu-process, utility...).
function browserRunNs() {
    const byKind = {};
    let ns = 0;
    for (const pid of descendants(process.pid)) {
        try {
            const kind = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1] ?? 'browser';
            for (const task of readdirSync(`/proc/${pid}/task`)) {
                const run = Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
                ns += run;
                byKind[kind] = (byKind[kind] ?? 0) + run;
            }
        } catch { /* ended meanwhile */ }
    }
    return { ns, byKind };
}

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
    return { share: (100 * (n1.ns - n0.ns)) / wall, kinds: kinds.join(', ') };
}

const canvasSum = (page) => page.evaluate(() => {
    const c = document.getElementById('game');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = 0;
    for (let i = 0; i < d.length; i += 97) s = (s * 31 + d[i]) >>> 0;
    return s;
});

const server = await serveSite(repo, join(web, 'site'));
const browser = await launchBrowser();
try {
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

    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(server.url);
    await waitFor(() => page.evaluate(() => !document.getElementById('game').hidden), 'the canvas');
    // The service worker has kept the site: what follows is the game alone.
    await waitFor(() => page.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated'),
        'the service worker');
    const ready = await cpuShare();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    // Running: a match lasts some 11 s without turns, so each sample is a new match.
    const running = [], perTick = [], runningKinds = {};
    let runningNs = 0;
    for (let done = 0; done < seconds;) {
        const span = Math.min(5, seconds - done);
        await page.keyboard.press('r');
        await page.keyboard.press('Enter');
        const before = await canvasSum(page);
        await waitFor(async () => (await canvasSum(page)) !== before, 'the match to run');
        const m0 = await task(), r0 = browserRunNs(), t0 = process.hrtime.bigint();
        await sleep(span * 1000);
        const m1 = await task(), r1 = browserRunNs(), t1 = process.hrtime.bigint();
        const n0 = r0.ns, n1 = r1.ns;
        for (const k of Object.keys(r1.byKind)) runningKinds[k] = (runningKinds[k] ?? 0) + r1.byKind[k] - (r0.byKind[k] ?? 0);
        runningNs += Number(t1 - t0);
        const wall = Number(t1 - t0) / 1e9;
        running.push({ share: (100 * (n1 - n0)) / Number(t1 - t0), seconds: span });
        perTick.push(((m1 - m0) * 1000) / (wall * 100));
        done += span;
    }
    await page.keyboard.press('r');
    await page.keyboard.press('Enter');
    await page.keyboard.press('p');
    const paused = await cpuShare();
    await context.close();
    // The yardstick in the same run: the same browser, settled, showing a blank page.
    const blankContext = await browser.newContext({ viewport });
    await (await blankContext.newPage()).goto('about:blank');
    const blank = await cpuShare();
    await blankContext.close();
    // The second yardstick: the least any animation costs in this browser, a
    // canvas of the game's size with one pixel changed on every animation frame.
    const pulseContext = await browser.newContext({ viewport });
    const pulsePage = await pulseContext.newPage();
    await pulsePage.setContent('<canvas id="c" width="1389" height="994"></canvas>');
    await pulsePage.evaluate(() => {
        const g = document.getElementById('c').getContext('2d', { alpha: false });
        const dot = new ImageData(1, 1);
        const frame = (t) => {
            dot.data[0] = t & 255;
            dot.data[3] = 255;
            g.putImageData(dot, 0, 0);
            requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
    });
    const pulse = await cpuShare();
    await pulseContext.close();

    const mean = (v) => v.reduce((a, b) => a + b, 0) / v.length;
    const share = mean(running.map((r) => r.share));
    console.log(`main-thread time while running: ${mean(perTick).toFixed(3)} ms per 10 ms tick`);
    console.log(`browser's processes, share of one core (${seconds} s each):`);
    console.log(`  blank page ${blank.share.toFixed(2)} % (${blank.kinds})`);
    console.log(`  one pixel an animation frame ${pulse.share.toFixed(2)} % (${pulse.kinds})`);
    const kinds = Object.keys(runningKinds).map((k) => `${k} ${((100 * runningKinds[k]) / runningNs).toFixed(2)}`).join(', ');
    console.log(`  running    ${share.toFixed(2)} %, ${(share - blank.share).toFixed(2)} % over the blank page (${kinds})`);
    console.log(`  Ready      ${ready.share.toFixed(2)} %, ${(ready.share - blank.share).toFixed(2)} % over (${ready.kinds})`);
    console.log(`  paused     ${paused.share.toFixed(2)} %, ${(paused.share - blank.share).toFixed(2)} % over (${paused.kinds})`);
} finally {
    await browser.close();
    await server.close();
}
