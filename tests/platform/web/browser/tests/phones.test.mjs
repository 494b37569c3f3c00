// Phones held both ways and a tablet (touch, device emulation): the layout fills
// the viewport's limiting side, the page tells how to play by touch and offers its
// buttons beside the canvas, never over it; turning the device at Ready gives the
// arena of the new shape, turning it mid-run keeps the match and fits its layout;
// a tap on a button never reaches the game.
import { openGame, readyShown, waitForFrame, canvasBox, workArea, placeWindow, layoutGeometry, waitUntilStepped,
    readyPicture, monitorOf } from '../lib/game.mjs';
import { readCanvas, areaAverage, samePicture, differences } from '../lib/pictures.mjs';
import { waitFor, settle } from '../lib/wait.mjs';
import { touchStroke } from '../lib/browser.mjs';

const devices = [
    { name: 'a Pixel 7', width: 412, height: 839, deviceScaleFactor: 2.625, phone: true },
    { name: 'an iPhone SE', width: 375, height: 667, deviceScaleFactor: 2, phone: true },
    { name: 'a Galaxy S9', width: 360, height: 740, deviceScaleFactor: 3, phone: true },
    { name: 'an iPad Air', width: 820, height: 1180, deviceScaleFactor: 2, phone: false },
];
const turned = (d) => ({ width: d.height, height: d.width });

function openOn(t, viewport, deviceScaleFactor) {
    return openGame(t, { viewport, deviceScaleFactor, hasTouch: true, isMobile: true });
}

async function readyOn(t, viewport, deviceScaleFactor) {
    const game = await openOn(t, viewport, deviceScaleFactor);
    await game.page.waitForSelector('canvas', { state: 'visible' });
    const shown = await readyShown(t, game.page);
    await waitForFrame(t, game.page, shown.picture, `the Ready frame on ${viewport.width}x${viewport.height}`);
    return { ...game, ...shown };
}

function overlap(a, b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Resolves once the page has shown two more animation frames: every paint an
// event before asked for is on the canvas by then.
function afterTwoFrames(page) {
    return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

async function centreOf(page, selector) {
    const r = await page.locator(selector).boundingBox();
    return [r.x + r.width / 2, r.y + r.height / 2];
}

const screens = devices.flatMap((d) => [
    { ...d, how: 'upright', viewport: { width: d.width, height: d.height }, upright: true },
    { ...d, how: 'turned', viewport: turned(d), upright: false },
]);

export const tests = [
    ...screens.map((s) => ({
        name: `${s.name} ${s.how}: the layout fills the limiting side, the touch help and buttons lie beside it`,
        async run(t) {
            const { page } = await readyOn(t, s.viewport, s.deviceScaleFactor);
            const box = await canvasBox(page);
            const cover = Math.max(box.cssWidth / s.viewport.width, box.cssHeight / s.viewport.height);
            if (cover < 0.85) throw new Error(`the layout covers ${(cover * 100).toFixed(1)} % of the limiting side`);
            const canvas = { x: box.cssX, y: box.cssY, width: box.cssWidth, height: box.cssHeight };
            const help = await page.locator('#touch-help').innerText();
            if (!/tap/i.test(help) || !/swipe/i.test(help)) throw new Error(`touch help: "${help}"`);
            const turnHint = await page.isVisible('#turn-hint');
            if (turnHint !== (s.phone && s.upright)) throw new Error(`the hint to turn the phone shown: ${turnHint}`);
            for (const selector of ['#touch-help', '#first-stage', '#fullscreen', '#pick']) {
                const r = await page.locator(selector).boundingBox();
                if (!r) throw new Error(`${selector} is not shown`);
                if (selector !== '#touch-help' && (r.width < 44 || r.height < 44))
                    throw new Error(`${selector} is ${r.width}x${r.height} CSS pixels`);
                if (overlap(r, canvas)) throw new Error(`${selector} at ${JSON.stringify(r)} covers the canvas ${JSON.stringify(canvas)}`);
            }
        },
    })),
    ...devices.filter((d) => d.phone).map((d) => ({
        name: `${d.name} turned at Ready gets the arena of its new shape, and back`,
        async run(t) {
            const { page } = await readyOn(t, { width: d.width, height: d.height }, d.deviceScaleFactor);
            for (const viewport of [turned(d), { width: d.width, height: d.height }]) {
                await page.setViewportSize(viewport);
                const shown = await readyShown(t, page);
                await waitForFrame(t, page, shown.picture, `the Ready frame of ${monitorOf(viewport)}`);
            }
        },
    })),
    {
        name: 'a tablet turned mid-run keeps the match and fits its layout to the new shape',
        async run(t) {
            const tablet = devices[3];
            const { page, context, picture, placed } = await readyOn(t, turned(tablet), tablet.deviceScaleFactor);
            if (placed.width !== picture.width) throw new Error('the layout was meant to fit the turned tablet');
            const geometry = layoutGeometry(await readyPicture(t, monitorOf(turned(tablet))));
            const middle = [placed.x + placed.width / 2, placed.y + placed.height / 2];
            await touchStroke(context, page, middle, middle);
            await waitUntilStepped(page, picture, geometry, 'a tap to start the match');
            await touchStroke(context, page, middle, middle);
            const paused = await settle(() => readCanvas(page), (p) => p !== null, samePicture, 'the paused match');
            await page.setViewportSize({ width: tablet.width, height: tablet.height });
            const work = await workArea(page);
            const fitted = placeWindow(paused.width, paused.height, work.width, work.height);
            if (fitted.width === paused.width && fitted.height === paused.height) throw new Error('the layout was meant to shrink');
            await waitForFrame(t, page, areaAverage(paused, fitted.width, fitted.height), 'the paused match fitted upright');
        },
    },
    {
        name: "a tap on the page's buttons never reaches the game; a tap on the canvas does, and the button for R goes back to Ready",
        async run(t) {
            const d = devices[0];
            const { page, context, picture, placed } = await readyOn(t, { width: d.width, height: d.height }, d.deviceScaleFactor);
            page.on('filechooser', () => {});
            for (const selector of ['#first-stage', '#pick', '#touch-help']) {
                const at = await centreOf(page, selector);
                await touchStroke(context, page, at, at);
                await afterTwoFrames(page);
                const now = await readCanvas(page);
                if (!samePicture(now, picture)) throw new Error(`a tap on ${selector} changed the canvas: ${differences(now, picture)}`);
            }
            const middle = [placed.x + placed.width / 2, placed.y + placed.height / 2];
            await touchStroke(context, page, middle, middle);
            await afterTwoFrames(page);
            await waitFor(async () => !samePicture(await readCanvas(page), picture), 'a tap on the canvas to start the match');
            // The button is R: back to the first stage's Ready screen.
            const r = await centreOf(page, '#first-stage');
            await touchStroke(context, page, r, r);
            await waitForFrame(t, page, picture, 'the Ready frame after the button for R');
        },
    },
];
