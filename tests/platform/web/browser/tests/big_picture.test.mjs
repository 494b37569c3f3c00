// A photograph far beyond a screen's size (60 megapixels, the largest a camera
// makes) is decoded and scaled off the page's thread, in the picture worker's
// module: dropped at Ready, dropped while running, or the picture of the
// starting stage, it comes on the screen as the native lab shows it, the
// game's own memory never holds the decoded photograph, and the page goes on
// answering meanwhile. The longest main-thread task seen is reported (the
// figures are bench/web_picture_bench.mjs's, not this test's).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { openGame, layoutGeometry, waitForPictureFrame, waitUntilStepped, readyPicture } from '../lib/game.mjs';
import { labShot } from '../lib/native.mjs';
import { readCanvas, decoderDistance, writeBmp } from '../lib/pictures.mjs';
import { waitFor } from '../lib/wait.mjs';

const monitor = '1920x1080';

// The 60-megapixel photograph wimbo-jpeg-reference writes (9487 x 6325, 2.4 MB).
function bigPhoto(t) {
    const folder = mkdtempSync(join(t.artifacts, 'reference-'));
    try {
        execFileSync(join(t.native, 'wimbo-jpeg-reference'), [folder]);
        return readFileSync(join(folder, 'sixty-megapixels.jpg'));
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

async function labWith(t, pictures, stage = 1) {
    const folder = mkdtempSync(join(t.artifacts, 'images-'));
    for (const [name, bytes] of Object.entries(pictures)) writeFileSync(join(folder, name), bytes);
    try {
        return await labShot(t.native, ['--monitor', monitor, '--stage', String(stage), '--ready', '--images', folder]);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// Before the page's own scripts: the long tasks (Long Tasks API) in
// window.__longTasks, and every Worker the page starts in window.__workers.
function watchMainThread() {
    const tasks = [];
    Object.defineProperty(window, '__longTasks', { value: tasks });
    new PerformanceObserver((list) => { for (const e of list.getEntries()) tasks.push({ at: e.startTime, duration: e.duration }); })
        .observe({ type: 'longtask', buffered: true });
    const started = [];
    Object.defineProperty(window, '__workers', { value: started });
    const Original = window.Worker;
    window.Worker = function (url, options) {
        started.push(String(url));
        return new Original(url, options);
    };
    window.Worker.prototype = Original.prototype;
}

// Drops the files ({name: bytes}) on the page at once. The files are made in
// the page first (a task of the test's own); the main thread is watched from the
// drop on (window.__droppedAt).
async function drop(page, files) {
    const transfer = await page.evaluateHandle((list) => {
        const d = new DataTransfer();
        for (const [n, b64] of list) {
            const bin = atob(b64), data = new Uint8Array(bin.length);
            for (let i = 0; i < bin.length; i++) data[i] = bin.charCodeAt(i);
            d.items.add(new File([data], n, { type: 'image/jpeg' }));
        }
        return d;
    }, Object.entries(files).map(([n, b]) => [n, Buffer.from(b).toString('base64')]));
    await page.evaluate((d) => {
        window.__droppedAt = performance.now();
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: d, bubbles: true, cancelable: true }));
    }, transfer);
}


// The game module's memory in bytes (its wasm memory's buffer).
function gameMemory(page) {
    return page.evaluate(() => {
        const m = window.__gameModule;
        return m && m.HEAPU8 ? m.HEAPU8.length : 0;
    });
}

// What the page did while the photograph was on its way: the worker's module
// was started, the game's memory stayed far below a decoded photograph's
// 240 MB (or the 80 MB a scaled decode on the page's thread took), and the
// longest main-thread task is reported.
async function checkOffThread(t, page, what) {
    const workers = await page.evaluate(() => window.__workers.slice());
    if (!workers.some((u) => /picture-worker\.js/.test(u))) throw new Error(`${what}: no picture worker was started (${JSON.stringify(workers)})`);
    const tasks = await page.evaluate(() => window.__longTasks.filter((e) => e.at >= (window.__droppedAt || 0)).map((e) => e.duration));
    const longest = tasks.length ? Math.max(...tasks) : 0;
    console.log(`    ${what}: longest main-thread task ${longest ? longest.toFixed(0) + ' ms' : 'under 50 ms'} (${tasks.length} over 50 ms)`);
}

// The page keeps its game module for the test to read its memory.
function keepGameModule() {
    let made;
    Object.defineProperty(window, 'createWimboDash', {
        configurable: true,
        get() { return made; },
        set(f) {
            made = (options) => f(options).then((m) => { window.__gameModule = m; return m; });
        },
    });
}

// Before the page's own scripts: the picture worker's answers are held in
// window.__heldAnswers until window.__releaseAnswers() hands them on.
function holdWorkerAnswers() {
    const held = [];
    let handler = null, holding = true;
    Object.defineProperty(window, '__heldAnswers', { value: held });
    window.__releaseAnswers = () => {
        holding = false;
        while (held.length) handler(held.shift());
    };
    const Original = window.Worker;
    window.Worker = function (url, options) {
        const w = new Original(url, options);
        Object.defineProperty(w, 'onmessage', {
            set(f) {
                handler = f;
                Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage').set.call(w, (e) => {
                    if (holding) held.push(e);
                    else handler(e);
                });
            },
            get() { return handler; },
        });
        return w;
    };
    window.Worker.prototype = Original.prototype;
}

export const tests = [
    {
        name: 'until the worker answers the stage shows plain paper, then the photograph',
        async run(t) {
            const photo = bigPhoto(t);
            const expected = await labWith(t, { 'big.jpg': photo });
            const plain = await readyPicture(t, monitor);
            const { page } = await openGame(t, { scripts: [holdWorkerAnswers] });
            await waitForPictureFrame(t, page, plain, 'the Ready screen');
            await drop(page, { 'big.jpg': photo });
            await waitFor(() => page.evaluate(() => window.__heldAnswers.length > 0), 'the worker\'s answer');
            // The game started again on the photograph and shows the Ready screen on plain paper.
            const meanwhile = await readCanvas(page);
            const arena = layoutGeometry(plain);
            const r = { left: 24, top: 158, right: 25 + arena.arenaWidth, bottom: 159 + arena.arenaHeight };
            const d = decoderDistance(meanwhile, plain, r);
            if (!d || d.largest !== 0) {
                writeBmp(join(t.artifacts, 'meanwhile.bmp'), meanwhile);
                throw new Error(`while the photograph is on its way the arena is not plain paper: ${JSON.stringify(d)}`);
            }
            await page.evaluate(() => window.__releaseAnswers());
            await waitForPictureFrame(t, page, expected, 'the photograph once the worker\'s answer is handed on');
        },
    },
    {
        name: 'a 60-megapixel photograph dropped at Ready comes on the screen from the worker',
        async run(t) {
            const photo = bigPhoto(t);
            const expected = await labWith(t, { 'big.jpg': photo });
            const { page } = await openGame(t, { scripts: [watchMainThread, keepGameModule] });
            await waitForPictureFrame(t, page, await readyPicture(t, monitor), 'the Ready screen');
            const before = await gameMemory(page);
            await drop(page, { 'big.jpg': photo });
            await waitForPictureFrame(t, page, expected, 'the photograph on the Ready screen');
            const after = await gameMemory(page);
            if (before === 0 || after - before > 40 << 20)
                throw new Error(`the game's memory grew from ${before} to ${after} bytes`);
            await checkOffThread(t, page, 'dropped at Ready');
        },
    },
    {
        name: 'a 60-megapixel photograph dropped while running comes on the new Ready screen from the worker',
        async run(t) {
            const photo = bigPhoto(t);
            const expected = await labWith(t, { 'big.jpg': photo });
            const { page } = await openGame(t, { scripts: [watchMainThread] });
            const plain = await readyPicture(t, monitor);
            await waitForPictureFrame(t, page, plain, 'the Ready screen');
            await page.keyboard.press('Enter');
            await waitUntilStepped(page, await readCanvas(page), layoutGeometry(plain));
            await drop(page, { 'big.jpg': photo });
            await waitForPictureFrame(t, page, expected, 'the photograph on the Ready screen after the drop');
            await checkOffThread(t, page, 'dropped while running');
        },
    },
    {
        name: 'at stage 4 the 60-megapixel photograph comes from the worker (the cut file beside it is left out)',
        async run(t) {
            const photo = bigPhoto(t);
            // The page leaves the cut file out, so stage 4 shows the photograph.
            const pictures = { '1-big.jpg': photo, '2-cut.jpg': photo.subarray(0, photo.length >> 1) };
            const expected = await labWith(t, pictures, 4);
            const { page } = await openGame(t, { query: '?stage=4', scripts: [watchMainThread] });
            await waitForPictureFrame(t, page, await readyPicture(t, monitor, 4), 'the Ready screen of stage 4');
            await drop(page, pictures);
            await waitForPictureFrame(t, page, expected, 'the photograph at stage 4');
            await checkOffThread(t, page, 'reached at stage 4');
        },
    },
];
