// The longest main-thread task of the web game while a big photograph is
// dropped on the page at Ready and while a match runs (wimbo-jpeg-reference's
// 60-megapixel test pattern, and a 40-megapixel picture with a camera's grain
// that the browser encodes), and the time from the drop to the photograph on the screen: with the
// picture worker (the site as built) and without it (a copy of the site without
// picture-worker.js: the game then decodes on the page's thread, as before the
// worker). Long tasks by the Long Tasks API (tasks over 50 ms); "under 50" when
// none. Figures in bench/README.md.
//   node bench/web_picture_bench.mjs [WEB_BUILD [NATIVE_BUILD]] [--runs N]
// (needs tests/platform/web/browser's node modules: run that suite's run.sh once.)
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../tests/platform/web/browser/lib/browser.mjs';
import { serveSite } from '../tests/platform/web/browser/lib/site.mjs';
import { waitFor } from '../tests/platform/web/browser/lib/wait.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const words = process.argv.slice(2);
const runs = words.includes('--runs') ? Number(words[words.indexOf('--runs') + 1]) : 3;
const places = words.filter((w, i) => !w.startsWith('--') && !words[i - 1]?.startsWith('--'));
const web = resolve(places[0] ?? join(repo, 'build-web'));
const native = resolve(places[1] ?? join(repo, 'build'));

function photo() {
    const folder = mkdtempSync(join(tmpdir(), 'wimbo-picture-bench-'));
    try {
        execFileSync(join(native, 'wimbo-jpeg-reference'), [folder]);
        return readFileSync(join(folder, 'sixty-megapixels.jpg'));
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// 7728 x 5152 pixels (a 40-megapixel camera's): a gradient with grain, which
// Chromium encodes at quality 0.92 to some 2 bits a pixel, as a camera does.
async function cameraPhoto(browser) {
    const page = await browser.newPage();
    const b64 = await page.evaluate(async ([w, h, grain]) => {
        const c = new OffscreenCanvas(w, h), g = c.getContext('2d');
        const fill = g.createLinearGradient(0, 0, w, h);
        fill.addColorStop(0, '#2a6');
        fill.addColorStop(0.5, '#fc8');
        fill.addColorStop(1, '#24a');
        g.fillStyle = fill;
        g.fillRect(0, 0, w, h);
        let seed = 1;
        for (let ty = 0; ty < h; ty += 512) {
            for (let tx = 0; tx < w; tx += 512) {
                const tile = g.getImageData(tx, ty, 512, 512), d = tile.data;
                for (let i = 0; i < d.length; i += 4) {
                    seed = (seed * 1103515245 + 12345) >>> 0;
                    const n = ((seed >>> 16) % (2 * grain + 1)) - grain;
                    d[i] += n;
                    d[i + 1] += n;
                    d[i + 2] -= n;
                }
                g.putImageData(tile, tx, ty);
            }
        }
        const bytes = new Uint8Array(await (await c.convertToBlob({ type: 'image/jpeg', quality: 0.92 })).arrayBuffer());
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
    }, [7728, 5152, 12]);
    await page.close();
    return Buffer.from(b64, 'base64');
}

function watch() {
    const tasks = [];
    Object.defineProperty(window, '__longTasks', { value: tasks });
    new PerformanceObserver((l) => { for (const e of l.getEntries()) tasks.push({ at: e.startTime, duration: e.duration }); })
        .observe({ type: 'longtask', buffered: true });
}

// A pixel of the arena below the banner, as 0xRRGGBB: the photograph, centred, changes it.
function paperPixel() {
    const c = document.querySelector('canvas');
    if (!c) return -1;
    const copy = document.createElement('canvas');
    copy.width = 1;
    copy.height = 1;
    const g = copy.getContext('2d');
    g.drawImage(c, Math.floor(c.width / 2) - 200, Math.floor(c.height / 2) + 150, 1, 1, 0, 0, 1, 1);
    const [r, gr, b] = g.getImageData(0, 0, 1, 1).data;
    return (r << 16) | (gr << 8) | b;
}

async function once(browser, url, bytes, running) {
    const context = await browser.newContext({ viewport: { width: 1920, height: 1080 }, serviceWorkers: 'block' });
    await context.addInitScript(watch);
    const page = await context.newPage();
    await page.goto(url);
    await waitFor(() => page.evaluate(() => !!document.querySelector('canvas') && document.getElementById('loading').hidden),
        'the game');
    if (running) await page.keyboard.press('Enter');
    await page.waitForTimeout(500);
    const transfer = await page.evaluateHandle((b64) => {
        const bin = atob(b64), data = new Uint8Array(bin.length);
        for (let i = 0; i < bin.length; i++) data[i] = bin.charCodeAt(i);
        const d = new DataTransfer();
        d.items.add(new File([data], 'big.jpg', { type: 'image/jpeg' }));
        return d;
    }, bytes.toString('base64'));
    await page.evaluate(`window.__paper = (${paperPixel.toString()})()`);
    await page.evaluate((d) => {
        window.__droppedAt = performance.now();
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: d, bubbles: true, cancelable: true }));
    }, transfer);
    const shown = await waitFor(async () => {
        const t = await page.evaluate(`(${paperPixel.toString()})() !== window.__paper ? performance.now() - window.__droppedAt : 0`);
        return t || null;
    }, 'the photograph on the screen', 60);
    await page.waitForTimeout(300);
    const tasks = await page.evaluate(() => window.__longTasks.filter((e) => e.at >= window.__droppedAt).map((e) => e.duration));
    await context.close();
    return { longest: tasks.length ? Math.max(...tasks) : 0, shown };
}

const without = mkdtempSync(join(tmpdir(), 'wimbo-site-'));
cpSync(join(web, 'site'), without, { recursive: true });
rmSync(join(without, 'picture-worker.js'));
const withWorker = await serveSite(repo, join(web, 'site'));
const withoutWorker = await serveSite(repo, without);
const browser = await launchBrowser();
const show = (v) => (v ? `${v.toFixed(0)} ms` : 'under 50');
try {
    console.log(`load: ${readFileSync('/proc/loadavg', 'utf8').trim()}`);
    const photos = [['60 MP test pattern', photo()], ['40 MP with grain', await cameraPhoto(browser)]];
    for (const [what, bytes] of photos) {
        console.log(`${what}: ${bytes.length} bytes`);
        for (const running of [false, true]) {
            for (const [name, server] of [['without the worker', withoutWorker], ['with the worker', withWorker]]) {
                const seen = [];
                for (let i = 0; i < runs; i++) seen.push(await once(browser, server.url, bytes, running));
                console.log(`  dropped ${running ? 'while running' : 'at Ready'}, ${name}: longest task ` +
                    seen.map((s) => show(s.longest)).join(', ') + '; shown after ' + seen.map((s) => `${s.shown.toFixed(0)} ms`).join(', '));
            }
        }
    }
} finally {
    await browser.close();
    await withWorker.close();
    await withoutWorker.close();
    rmSync(without, { recursive: true, force: true });
}
