// A tablet in landscape (its layout fits beside the page's touch controls): a tap
// does what Enter does and pauses a running match, a swipe turns the goat the
// swipe's way at a crossing, and the page neither scrolls nor zooms under the
// finger on the canvas.
import { openGame, readyPicture, pausedPicture, layoutGeometry, waitForFrame, waitUntilStepped, waitUntilPaused,
    waitForCanvas, trailColumnsAtRow } from '../lib/game.mjs';
import { labTrace } from '../lib/native.mjs';
import { touchStroke } from '../lib/browser.mjs';

const tablet = { viewport: { width: 1366, height: 1024 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const monitor = '1366x1024';
const middle = [631, 512];

async function readyTablet(t) {
    const ready = await readyPicture(t, monitor);
    const game = await openGame(t, tablet);
    await waitForFrame(t, game.page, ready, 'the Ready frame on the tablet');
    return { ...game, ready, geometry: layoutGeometry(ready) };
}

async function expectUnmoved(page) {
    const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale }));
    if (view.x !== 0 || view.y !== 0 || view.scale !== 1) throw new Error(`the page moved: ${JSON.stringify(view)}`);
}

export const tests = [
    {
        name: 'a tap starts the match and a tap while running pauses it',
        async run(t) {
            const { page, context, ready, geometry } = await readyTablet(t);
            const pausedLook = await pausedPicture(t, monitor);
            await touchStroke(context, page, middle, middle);
            await waitUntilStepped(page, ready, geometry, 'the goats to run after a tap');
            await touchStroke(context, page, middle, middle);
            await waitUntilPaused(page, pausedLook, geometry, 'a tap to pause');
            await expectUnmoved(page);
        },
    },
    {
        name: 'a swipe down turns the goat down at a crossing',
        async run(t) {
            const { page, context, ready, geometry } = await readyTablet(t);
            // The goats start heading right; a swipe is no tap, so the match runs on.
            // The swipe follows the tap at once: the page takes the two in order,
            // while waiting for the canvas to show the goats running first would
            // let a loaded machine's readbacks last until the goat has met a trail.
            const [first] = await labTrace(t.native, ['--monitor', monitor, '--stage', '1', '--steps', '1']);
            await touchStroke(context, page, middle, middle);
            await touchStroke(context, page, [middle[0], 120], [middle[0], 300]);
            const turned = await waitForCanvas(page, (p) => trailColumnsAtRow(p, geometry, first.py + 15).length > 0,
                'the goat to run down after the swipe');
            const [x] = trailColumnsAtRow(turned, geometry, first.py + 15);
            if (x % 10 !== 0) throw new Error(`turned at x ${x}, between crossings`);
            await expectUnmoved(page);
        },
    },
];
