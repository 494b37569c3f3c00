// The game as a test sees it in the page: its canvas read back and held against
// the native lab's pictures of the same layout.
import { readCanvas, differences, samePicture, writeBmp, pixelAt, areaAverage, decoderDistance } from './pictures.mjs';
import { waitFor, settle } from './wait.mjs';
import { labShot } from './native.mjs';
import { join } from 'node:path';

// Where things are in the layout of a monitor's game (the lab's picture size tells).
export function layoutGeometry(picture) {
    const cw = picture.width, ch = picture.height, w = cw - 49, h = ch - 244;
    const cx = Math.floor(cw / 2), my = Math.floor(h / 2);
    return {
        width: cw, height: ch, arenaWidth: w, arenaHeight: h,
        arenaLeft: 24, arenaTop: 158,
        // The state banner's box: the only part a change of state alone repaints.
        banner: { left: cx - 286, top: my + 113, right: cx + 286, bottom: my + 203 },
    };
}

// The lab's picture of the starting stage before Enter on a monitor "WxH".
export function readyPicture(t, monitor, stage = 1) {
    return labShot(t.native, ['--monitor', monitor, '--stage', String(stage), '--ready']);
}

// The PAUSED banner as the lab draws it (what lies under the banner box is the same
// in any paused match).
export function pausedPicture(t, monitor, stage = 1) {
    return labShot(t.native, ['--monitor', monitor, '--stage', String(stage), '--steps', '1', '--pause']);
}

// Reads the canvas (only rows [top, count] when given) until wanted(picture)
// holds; returns that picture.
export async function waitForCanvas(page, wanted, what, seconds, rows = null) {
    let last = null;
    try {
        return await waitFor(async () => {
            last = await readCanvas(page, 'canvas', rows);
            return last && wanted(last) ? last : null;
        }, what, seconds);
    } catch (e) {
        e.lastPicture = last;
        throw e;
    }
}

// The canvas shows exactly expected (within tolerance levels a channel). On a
// failure the canvas and the expected picture are left in the test's folder.
export async function waitForFrame(t, page, expected, what, { tolerance = 0, only = null, except = null } = {}) {
    try {
        return await waitForCanvas(page, (p) => samePicture(p, expected, { tolerance, only, except }), what);
    } catch (e) {
        const name = what.replace(/[^A-Za-z0-9]+/g, '-').slice(0, 60);
        if (e.lastPicture) writeBmp(join(t.artifacts, `${name}-canvas.bmp`), e.lastPicture);
        writeBmp(join(t.artifacts, `${name}-expected.bmp`), expected);
        throw new Error(`${e.message}: ${e.lastPicture ? differences(e.lastPicture, expected, { tolerance, only, except })
            : 'no canvas'} (pictures in ${t.artifacts})`);
    }
}

// The match ran a step since before: the picture changed outside the state banner
// (goats, trails, score), not only the banner a change of state repaints.
export function waitUntilStepped(page, before, geometry, what = 'the goats to move') {
    return waitForCanvas(page, (p) => !samePicture(p, before, { except: geometry.banner }), what);
}

// The canvas stands still (nothing runs); returns the settled picture.
export function waitUntilStill(page, what = 'the canvas') {
    return settle(() => readCanvas(page), (p) => p !== null, samePicture, what);
}

// The match is paused: the PAUSED banner shows and nothing moves any more.
export async function waitUntilPaused(page, pausedLook, geometry, what = 'the PAUSED banner') {
    await waitForCanvas(page, (p) => samePicture(p, pausedLook, { only: geometry.banner }), what);
    const still = await waitUntilStill(page, `${what}, standing still`);
    if (!samePicture(still, pausedLook, { only: geometry.banner })) throw new Error(`${what} did not stay`);
    return still;
}

// The player's trail colour (the dark goat's).
export const playerTrail = 0x464b55;

// The arena columns where the player's trail runs up or down through arena row y
// (a trail is two pixels wide: the left column of each band).
export function trailColumnsAtRow(picture, geometry, y) {
    const columns = [];
    const row = geometry.arenaTop + y;
    for (let x = 0; x <= geometry.arenaWidth; x++) {
        const here = pixelAt(picture, geometry.arenaLeft + x, row) === playerTrail;
        const before = x > 0 && pixelAt(picture, geometry.arenaLeft + x - 1, row) === playerTrail;
        if (here && !before) columns.push(x);
    }
    return columns;
}

// How far right the player's trail reaches along arena row y from x = 0.
export function trailEndOnRow(picture, geometry, y) {
    let x = 0;
    while (x < geometry.arenaWidth && pixelAt(picture, geometry.arenaLeft + x + 1, geometry.arenaTop + y) === playerTrail) x++;
    return x;
}

// The game's page (at url, the site by default) in a new context: viewport in CSS pixels, the device's pixel
// ratio, touch, service workers allowed or blocked, and scripts to run before the page's own (browser.mjs).
export async function openGame(t, { url = t.url, query = '', viewport = { width: 1920, height: 1080 }, deviceScaleFactor = 1,
    hasTouch = false, isMobile = false, screen = undefined, serviceWorkers = 'allow', scripts = [] } = {}) {
    const c = await t.newContext({ viewport, deviceScaleFactor, hasTouch, isMobile, screen, serviceWorkers });
    for (const s of scripts) await c.context.addInitScript(s);
    const page = await c.context.newPage();
    await page.goto(url + query);
    return { ...c, page };
}

// The monitor the page's viewport makes: its size in CSS pixels, one a game pixel,
// at least 900 wide (an arena at least 630 wide, its banner clear of the goats).
export function monitorOf(viewport) {
    return `${Math.max(viewport.width, 900)}x${viewport.height}`;
}

// Where the desktop places a window for a layout of lw x lh in a work area of
// ww x wh with no frame, worked out by hand: the height shrunk to fit first, then
// the width, each in whole pixels, and centred.
export function placeWindow(lw, lh, ww, wh) {
    let w = lw, h = lh, x;
    if (h > wh) { w = Math.trunc((w * wh) / h); h = wh; }
    if (w > ww) { h = Math.trunc((h * ww) / w); w = ww; x = 0; } else { x = Math.trunc((ww - w) / 2); }
    return { x, y: Math.trunc((wh - h) / 2), width: w, height: h };
}

// The part of the viewport the page's touch controls leave to the game (CSS pixels).
export function workArea(page) {
    return page.evaluate(() => {
        const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
        const bar = document.getElementById('controls').getBoundingClientRect();
        if (!document.body.classList.contains('touch') || document.fullscreenElement || bar.width === 0) return { width: vw, height: vh };
        if (bar.left > 0) return { width: Math.floor(bar.left), height: vh };
        return { width: vw, height: bar.top > 0 ? Math.floor(bar.top) : vh };
    });
}

// The game's frame as the page shows it: the layout placed in the work area, and
// where it does not fit, the area average of it at the placed size.
export function shownFrame(layout, work) {
    const placed = placeWindow(layout.width, layout.height, work.width, work.height);
    const picture = placed.width === layout.width && placed.height === layout.height ? layout
        : areaAverage(layout, placed.width, placed.height);
    return { picture, placed };
}

// The Ready frame the page shows on its viewport now: the lab's for the monitor
// the viewport makes, placed in the work area.
export async function readyShown(t, page, stage = 1) {
    const viewport = await page.evaluate(() => ({ width: document.documentElement.clientWidth,
        height: document.documentElement.clientHeight }));
    return shownFrame(await readyPicture(t, monitorOf(viewport), stage), await workArea(page));
}

// The canvas's place in the viewport in device pixels.
export function canvasBox(page) {
    return page.evaluate(() => {
        const r = document.querySelector('canvas').getBoundingClientRect(), d = devicePixelRatio;
        return { x: r.left * d, y: r.top * d, width: r.width * d, height: r.height * d, cssX: r.left, cssY: r.top,
            cssWidth: r.width, cssHeight: r.height };
    });
}

// The browser's pictures are held to the figures the native stb decoder's tests
// measured against libjpeg: largest 32 levels, mean 1, 2 % beyond 4 levels.
const nearDecoded = (d) => d && d.largest <= 32 && d.mean <= 1.0 && d.shareBeyondFew <= 0.02;

// Waits until the canvas's arena is the expected picture within those figures;
// on a failure both pictures are kept in the test's artifacts.
export async function waitForPictureFrame(t, page, expected, what) {
    const arena = layoutGeometry(expected);
    const r = { left: 24, top: 158, right: 25 + arena.arenaWidth, bottom: 159 + arena.arenaHeight };
    try {
        return await waitForCanvas(page, (p) => nearDecoded(decoderDistance(p, expected, r)), what);
    } catch (e) {
        const last = e.lastPicture;
        if (last) writeBmp(join(t.artifacts, 'canvas.bmp'), last);
        writeBmp(join(t.artifacts, 'expected.bmp'), expected);
        throw new Error(`${e.message}: ${JSON.stringify(last && decoderDistance(last, expected, r))}`);
    }
}
