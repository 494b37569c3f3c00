// The first screen: one game pixel a CSS pixel. The Ready frame on the canvas is
// the native lab's for the monitor the viewport makes in CSS pixels, pixel for
// pixel where the layout fits and its area average where it is shrunk, placed
// where the desktop places its window; on the screen each canvas pixel is a block
// of device pixels (at ratio 2, 2 x 2 of them).
import { openGame, readyPicture, waitForFrame, monitorOf, canvasBox, shownFrame } from '../lib/game.mjs';
import { parsePng, blocks, differences, pixelAt, makePicture } from '../lib/pictures.mjs';
import { waitFor } from '../lib/wait.mjs';

const screens = [
    { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 },  // the desktop's 1920 x 1080 game, 1:1
    { viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1 },
    { viewport: { width: 2560, height: 1440 }, deviceScaleFactor: 1 },
    { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 2 },   // a layout of 939 x 744, shrunk to 908 x 720
    { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1.5 },
    { viewport: { width: 960, height: 600 }, deviceScaleFactor: 2 },
];

// The screen's device pixels under the canvas (a screenshot at the device's scale).
async function screenUnder(page, placed) {
    return parsePng(await page.screenshot({ clip: { x: placed.x, y: placed.y, width: placed.width, height: placed.height },
        scale: 'device' }));
}

// Device pixels that are not the colour of a game pixel they lie on (each lies
// on one or, at an edge, two of them in each direction): blends. The scale is
// the shot's size over the picture's, which a fractional ratio makes a little
// more or less than the ratio (the canvas's edges on whole device pixels).
function blended(shot, picture) {
    const sx = shot.width / picture.width, sy = shot.height / picture.height;
    let count = 0, first = null;
    for (let y = 0; y < shot.height; y++) {
        for (let x = 0; x < shot.width; x++) {
            const xs = [Math.floor(x / sx), Math.floor((x + 1 - 1e-9) / sx)], ys = [Math.floor(y / sy), Math.floor((y + 1 - 1e-9) / sy)];
            const v = pixelAt(shot, x, y);
            const ok = ys.some((gy) => xs.some((gx) => gx < picture.width && gy < picture.height && pixelAt(picture, gx, gy) === v));
            if (!ok) { count++; first ??= [x, y]; }
        }
    }
    return count ? `${count} device pixels blended, the first at ${first}` : null;
}

// The device pixels of the canvas where it is now, from a shot of the whole
// viewport asked of the DevTools protocol, which knows the ratio it was given
// (Playwright's scale: 'device' keeps the context's). NOTE: not a clip: one at
// a fractional device position is rounded and may start a row late.
async function canvasOnScreen(cdp, page) {
    const box = await canvasBox(page);
    const shot = await cdp.send('Page.captureScreenshot', { format: 'png' });
    const whole = parsePng(Buffer.from(shot.data, 'base64'));
    const left = Math.round(box.x), top = Math.round(box.y);
    const part = makePicture(Math.round(box.width), Math.round(box.height));
    for (let y = 0; y < part.height; y++)
        for (let x = 0; x < part.width; x++) part.pixels[y * part.width + x] = pixelAt(whole, left + x, top + y);
    return part;
}

// The canvas's device pixels until check finds nothing wrong with them (null),
// or the deadline's failure with what it found last.
async function waitForScreen(cdp, page, check, what) {
    let last = null;
    try {
        await waitFor(async () => {
            last = check(await canvasOnScreen(cdp, page));
            return last === null;
        }, what);
    } catch (e) {
        throw new Error(`${e.message}: ${last}`);
    }
}

// The canvas's edges on whole device pixels (as near as CSS layout, in 64ths of
// a CSS pixel, can put them), or what is wrong with them.
async function edgesOffDevicePixels(page) {
    const box = await canvasBox(page);
    const off = ['x', 'y', 'width', 'height'].filter((k) => Math.abs(box[k] - Math.round(box[k])) > 1 / 64 + 1e-9);
    return off.length ? `canvas ${off.map((k) => `${k} ${box[k]}`).join(', ')} in device pixels` : null;
}

// The device's pixel ratio alone changed, as a browser's zoom that keeps the
// CSS viewport or a window moved to a screen of another scale does (the DevTools
// protocol's device metrics: the same CSS size, another scale).
async function setRatio(cdp, page, viewport, deviceScaleFactor) {
    await cdp.send('Emulation.setDeviceMetricsOverride', { ...viewport, deviceScaleFactor, mobile: false });
    await waitFor(() => page.evaluate((r) => devicePixelRatio === r, deviceScaleFactor), `the device pixel ratio ${deviceScaleFactor}`);
}

async function readyOn(t, s) {
    const { picture, placed } = shownFrame(await readyPicture(t, monitorOf(s.viewport)), s.viewport);
    const game = await openGame(t, s);
    await waitForFrame(t, game.page, picture, `the Ready frame of ${monitorOf(s.viewport)}`);
    return { ...game, picture, placed };
}

export const tests = [
    ...screens.map((s) => ({
        name: `the Ready frame is the lab's on ${s.viewport.width}x${s.viewport.height} CSS pixels at ratio ${s.deviceScaleFactor}`,
        async run(t) {
            const { page, placed } = await readyOn(t, s);
            // One canvas pixel a CSS pixel, its edges on whole device pixels (as
            // near as CSS layout, in 64ths of a CSS pixel, can put them).
            const box = await canvasBox(page);
            const want = { cssX: placed.x, cssY: placed.y, cssWidth: placed.width, cssHeight: placed.height };
            for (const k of Object.keys(want))
                if (Math.abs(box[k] - want[k]) > 1 / s.deviceScaleFactor)
                    throw new Error(`canvas at ${JSON.stringify(box)}, expected ${JSON.stringify(want)} in CSS pixels`);
            for (const k of ['x', 'y'])
                if (Math.abs(box[k] - Math.round(box[k])) > 1 / 64 + 1e-9) throw new Error(`canvas edge at ${box[k]} device pixels`);
        },
    })),
    {
        name: 'at ratio 2 each game pixel is a crisp block of 2 x 2 device pixels on the screen',
        async run(t) {
            const s = screens[3];
            const { page, picture, placed } = await readyOn(t, s);
            const expected = blocks(picture, 2);
            let last = null;
            try {
                await waitFor(async () => {
                    last = differences(await screenUnder(page, placed), expected);
                    return last === null;
                }, "the screen's device pixels to be the frame's 2 x 2 blocks");
            } catch (e) {
                throw new Error(`${e.message}: ${last}`);
            }
        },
    },
    {
        // NOTE: 1440 x 900 puts the canvas at an odd CSS x, which ratio 1.5 puts
        // between two device pixels unless the canvas is placed again.
        name: 'a change of the device pixel ratio alone (1, then 2, then 1.5) places the canvas again at once, crisp at each',
        async run(t) {
            const s = { viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1 };
            const { context, page, picture, placed } = await readyOn(t, s);
            if (placed.x % 2 === 0 && placed.y % 2 === 0) throw new Error(`the canvas at ${placed.x},${placed.y}: pick a viewport with an odd offset`);
            const cdp = await context.newCDPSession(page);
            await setRatio(cdp, page, s.viewport, 2);
            await waitForScreen(cdp, page, (shot) => differences(shot, blocks(picture, 2)),
                "the screen's device pixels to be the frame's 2 x 2 blocks at ratio 2");
            await setRatio(cdp, page, s.viewport, 1.5);
            // NOTE: the screenshots are what makes the headless browser render a
            // frame, and with it tell the page that its ratio changed.
            await waitForScreen(cdp, page, (shot) => blended(shot, picture), 'the screen to show the frame unblended at ratio 1.5');
            const off = await edgesOffDevicePixels(page);
            if (off) throw new Error(off);
            // The game itself saw nothing: the same frame on the canvas, placed where it was.
            await waitForFrame(t, page, picture, 'the same Ready frame after the ratio changed');
            const box = await canvasBox(page);
            if (Math.abs(box.cssX - placed.x) > 1 / 1.5 || Math.abs(box.cssWidth - placed.width) > 1 / 1.5)
                throw new Error(`canvas at ${JSON.stringify(box)}, expected ${JSON.stringify(placed)} in CSS pixels`);
        },
    },
    {
        name: 'at ratio 1.5 every device pixel on the screen is the colour of a game pixel it lies on, never a blend',
        async run(t) {
            const s = screens[4];
            const { page, picture, placed } = await readyOn(t, s);
            let last = null;
            try {
                await waitFor(async () => {
                    last = blended(await screenUnder(page, placed), picture);
                    return last === null;
                }, 'the screen to show the frame unblended');
            } catch (e) {
                throw new Error(`${e.message}: ${last}`);
            }
        },
    },
];
