// The first screen: one game pixel a CSS pixel. The Ready frame on the canvas is
// the native lab's for the monitor the viewport makes in CSS pixels, pixel for
// pixel where the layout fits and its area average where it is shrunk, placed
// where the desktop places its window; on the screen each canvas pixel is a block
// of device pixels (at ratio 2, 2 x 2 of them).
import { openGame, readyPicture, waitForFrame, monitorOf, canvasBox, shownFrame } from '../lib/game.mjs';
import { parsePng, blocks, differences, pixelAt } from '../lib/pictures.mjs';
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
// on one or, at an edge, two of them in each direction): blends.
function blended(shot, picture, ratio) {
    let count = 0, first = null;
    for (let y = 0; y < shot.height; y++) {
        for (let x = 0; x < shot.width; x++) {
            const xs = [Math.floor(x / ratio), Math.floor((x + 1 - 1e-9) / ratio)], ys = [Math.floor(y / ratio), Math.floor((y + 1 - 1e-9) / ratio)];
            const v = pixelAt(shot, x, y);
            const ok = ys.some((gy) => xs.some((gx) => gx < picture.width && gy < picture.height && pixelAt(picture, gx, gy) === v));
            if (!ok) { count++; first ??= [x, y]; }
        }
    }
    return count ? `${count} device pixels blended, the first at ${first}` : null;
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
        name: 'at ratio 1.5 every device pixel on the screen is the colour of a game pixel it lies on, never a blend',
        async run(t) {
            const s = screens[4];
            const { page, picture, placed } = await readyOn(t, s);
            let last = null;
            try {
                await waitFor(async () => {
                    last = blended(await screenUnder(page, placed), picture, s.deviceScaleFactor);
                    return last === null;
                }, 'the screen to show the frame unblended');
            } catch (e) {
                throw new Error(`${e.message}: ${last}`);
            }
        },
    },
];
