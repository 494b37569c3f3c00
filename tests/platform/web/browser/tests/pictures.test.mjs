// Stage pictures: one bundled with the site is on the first Ready screen, and the
// player's own, picked with the button or dropped on the page, replace them in
// the folder's order; each as the native decoder shows it, within the measured
// distance between the two decoders. Files that are not used are named in the
// page with why, in a note that covers none of the canvas.
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { openGame, waitForPictureFrame, readyPicture } from '../lib/game.mjs';
import { labShot } from '../lib/native.mjs';
import { serveSite, siteWithPictures } from '../lib/site.mjs';
import { waitFor } from '../lib/wait.mjs';
import { samePicture } from '../lib/pictures.mjs';

const monitor = '1920x1080';


// A JPEG of the browser's own encoder: bands and discs in colours of seed.
async function makeJpeg(t, seed) {
    const { context } = await t.newContext();
    const page = await context.newPage();
    const url = await page.evaluate((s) => {
        const c = document.createElement('canvas');
        c.width = 800;
        c.height = 500;
        const g = c.getContext('2d');
        for (let i = 0; i < 8; i++) {
            g.fillStyle = `hsl(${(s * 47 + i * 45) % 360}, 70%, ${30 + i * 6}%)`;
            g.fillRect(i * 100, 0, 100, 500);
        }
        for (let i = 0; i < 6; i++) {
            g.fillStyle = `hsl(${(s * 90 + i * 60) % 360}, 90%, 50%)`;
            g.beginPath();
            g.arc(80 + i * 130, 150 + (i % 2) * 200, 60, 0, 2 * Math.PI);
            g.fill();
        }
        return c.toDataURL('image/jpeg', 0.9);
    }, seed);
    await page.close();
    return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
}

// The lab's Ready frame at stage with the pictures given as its images folder.
async function labWithPictures(t, pictures, stage = 1) {
    const folder = mkdtempSync(join(t.artifacts, 'images-'));
    for (const [name, bytes] of Object.entries(pictures)) writeFileSync(join(folder, name), bytes);
    try {
        return await labShot(t.native, ['--monitor', monitor, '--stage', String(stage), '--ready', '--images', folder]);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}


// Ways a player gives the page files.
const handings = [
    ['picked with the button', (page, files) => page.setInputFiles('#pick-files', files)],
    ['dropped on the page', async (page, files) => {
        const transfer = await page.evaluateHandle((list) => {
            const d = new DataTransfer();
            for (const f of list) d.items.add(new File([new Uint8Array(f.buffer)], f.name, { type: f.mimeType }));
            return d;
        }, files.map((f) => ({ ...f, buffer: [...f.buffer] })));
        await page.dispatchEvent('body', 'drop', { dataTransfer: transfer });
    }],
];

// A PNG of the browser's own encoder.
async function makePng(t) {
    const { context } = await t.newContext();
    const page = await context.newPage();
    const url = await page.evaluate(() => {
        const c = document.createElement('canvas');
        c.width = 64;
        c.height = 64;
        c.getContext('2d').fillRect(8, 8, 32, 32);
        return c.toDataURL('image/png');
    });
    await page.close();
    return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
}

// Every text the pictures' note shows, in window.__notes. Installed before load.
function watchPictureNote() {
    const notes = [];
    Object.defineProperty(window, '__notes', { value: notes });
    new MutationObserver(() => {
        const note = document.getElementById('picture-note');
        if (note && !note.hidden && notes[notes.length - 1] !== note.textContent) notes.push(note.textContent);
    }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
}

// NOTE: a JPEG cut short is catalogued from its header, as the desktop game
// catalogues it from the same folder, so it keeps its place in the stages'
// order: beta, cut, eta, zeta. At stage 4 (cut's) the Ready screen shows what
// the desktop's does there (its first try fails); at stage 7 it is eta. Left
// out, both stages would show zeta's or eta's place wrongly.
const unusedFiles = [4, 7].map((stage) => ({
    name: `at stage ${stage} the files handed are catalogued as on the desktop, a JPEG cut short too; those not used are named with why, and reading is told`,
    async run(t) {
        const good = { 'beta.jpg': await makeJpeg(t, 3), 'eta.jpg': await makeJpeg(t, 5), 'zeta.jpg': await makeJpeg(t, 2) };
        const whole = await makeJpeg(t, 4);
        const handed = { ...good, 'shot.png': await makePng(t), 'cut.jpg': whole.subarray(0, Math.floor(whole.length * 0.6)) };
        const expected = await labWithPictures(t, handed, stage);
        if (samePicture(expected, await labWithPictures(t, good, stage)))
            throw new Error(`the lab shows stage ${stage} alike with and without the JPEG cut short`);
        const { page } = await openGame(t, { query: `?stage=${stage}`, scripts: [watchPictureNote] });
        await waitForPictureFrame(t, page, await readyPicture(t, monitor, stage), 'the Ready screen');
        await handings[1][1](page, Object.entries(handed).map(([name, buffer]) => ({ name, mimeType: 'application/octet-stream', buffer })));
        // The note comes once the game has started again on the pictures.
        const notes = await waitFor(async () => {
            const n = await page.evaluate(() => window.__notes.slice());
            return n.some((x) => /not used/.test(x)) ? n : null;
        }, 'the note on the files not used');
        await waitForPictureFrame(t, page, expected, `the lab's Ready screen of stage ${stage} with the same files`);
        const last = notes[notes.length - 1];
        if (!/^2 files not used: /.test(last) || !last.includes('shot.png (not a JPEG)') || !last.includes('cut.jpg (unreadable)') ||
            /beta|eta|zeta/.test(last))
            throw new Error(`the note says "${last}"`);
        if (!notes.some((x) => /^Reading 4 pictures/.test(x))) throw new Error(`the page never said it reads the pictures: ${JSON.stringify(notes)}`);
        await noteCoversNoCanvas(page);
    },
}));

// The note lies beside the canvas, never over it.
async function noteCoversNoCanvas(page) {
    const boxes = await page.evaluate(() => [document.getElementById('picture-note'), document.getElementById('game')]
        .map((e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; }));
    const [note, canvas] = boxes;
    if (note.right <= note.left || note.bottom <= note.top) throw new Error(`the note is not shown: ${JSON.stringify(note)}`);
    if (note.left < canvas.right && canvas.left < note.right && note.top < canvas.bottom && canvas.top < note.bottom)
        throw new Error(`the note ${JSON.stringify(note)} covers the canvas ${JSON.stringify(canvas)}`);
}

// Where a touch screen's bar is beside the game's window, upright and turned.
const touchNote = [[412, 839], [839, 412]].map(([width, height]) => ({
    name: `on a ${width}x${height} touch screen the note on a file not used lies in the touch bar, beside the canvas`,
    async run(t) {
        const { page } = await openGame(t, { viewport: { width, height }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true });
        await waitFor(() => page.evaluate(() => !document.getElementById('game').hidden && document.body.classList.contains('touch')),
            'the game shown with its touch bar');
        await handings[1][1](page, [{ name: 'shot.png', mimeType: 'image/png', buffer: await makePng(t) }]);
        const note = await waitFor(() => page.evaluate(() => {
            const n = document.getElementById('picture-note');
            return !n.hidden && n.closest('#controls') && n.textContent;
        }), 'the note in the touch bar');
        if (!/^1 file not used: shot\.png \(not a JPEG\)\. The pictures stay as they were\.$/.test(note)) throw new Error(`the note says "${note}"`);
        await noteCoversNoCanvas(page);
    },
}));

export const tests = [...unusedFiles, ...touchNote, ...handings.map(([how, hand]) => ({
    name: `a bundled picture shows on the first Ready screen, and pictures ${how} replace it in name order`,
    async run(t) {
        const bundled = { 'm-bundled.jpg': await makeJpeg(t, 1) };
        // By bytes Zeta comes first; the game's order ignores case, so beta does.
        const mine = { 'Zeta.jpg': await makeJpeg(t, 2), 'beta.JPG': await makeJpeg(t, 3) };
        const withBundled = await labWithPictures(t, bundled);
        const withMine = await labWithPictures(t, mine);
        const plain = await readyPicture(t, monitor);
        if (samePicture(withBundled, plain) || samePicture(withMine, withBundled))
            throw new Error('the lab shows no difference between the pictures');
        const copy = siteWithPictures(t.site, bundled);
        const server = await serveSite(t.repo, copy.folder);
        try {
            const { page } = await openGame(t, { url: server.url });
            await waitForPictureFrame(t, page, withBundled, 'the bundled picture on the Ready screen');
            await hand(page, Object.entries(mine).map(([name, buffer]) => ({ name, mimeType: 'image/jpeg', buffer })));
            await waitForPictureFrame(t, page, withMine, `the first of the pictures ${how}`);
        } finally {
            await server.close();
            copy.remove();
        }
    },
}))];
