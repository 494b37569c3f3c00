// The canvas placed in a viewport that is too small for the layout, and in
// fullscreen: the picture is the desktop game's own window of the same client
// size on the same monitor, taken from the native game on a private X server.
import { openGame, readyPicture, waitForFrame, canvasBox } from '../lib/game.mjs';
import { waitFor } from '../lib/wait.mjs';
import { desktopPicture } from '../lib/native.mjs';

// Viewports a page opened on 1920 x 1080 is resized to, and where the 1389 x 994
// layout lands in each, worked out by hand as the desktop shrinks its window into
// a work area with a frame of 0: scaled to the height, then to the width if need be.
const resizes = [
    { to: { width: 1000, height: 700 }, client: [978, 700], at: [11, 0] },
    { to: { width: 1200, height: 500 }, client: [698, 500], at: [251, 0] },
    { to: { width: 700, height: 900 }, client: [700, 501], at: [0, 199] },
];

async function expectPlaced(page, client, at) {
    const box = await canvasBox(page);
    if (box.width !== client[0] || box.height !== client[1] || box.x !== at[0] || box.y !== at[1])
        throw new Error(`canvas at ${box.x},${box.y} ${box.width}x${box.height}, expected ${at} ${client.join('x')}`);
}

// Two ways of asking for fullscreen and of leaving it.
const toggles = [
    ['Alt+Enter', (page) => page.keyboard.press('Alt+Enter')],
    ['a double-click on the canvas', (page) => page.dblclick('canvas')],
];

export const tests = [
    ...resizes.map((r) => ({
        name: `a viewport resized to ${r.to.width}x${r.to.height} shows the desktop's ${r.client.join('x')} window`,
        async run(t) {
            const expected = await desktopPicture(t.native, { monitor: [1920, 1080], client: r.client });
            const { page } = await openGame(t);
            await waitForFrame(t, page, await readyPicture(t, '1920x1080'), 'the Ready frame');
            await page.setViewportSize(r.to);
            await waitForFrame(t, page, expected, `the desktop's picture at ${r.client.join('x')}`);
            await expectPlaced(page, r.client, r.at);
        },
    })),
    ...toggles.map(([how, toggle]) => ({
        name: `${how} fills the screen as the desktop's fullscreen does, and ${how} again leaves it`,
        async run(t) {
            // The page's first viewport is the whole screen, as on a phone, so that the
            // monitor the game measured is the screen fullscreen fills.
            const size = { width: 1280, height: 800 };
            const full = await desktopPicture(t.native, { monitor: [1280, 800], fullscreen: true });
            const windowed = await desktopPicture(t.native, { monitor: [1280, 800] });
            const { page } = await openGame(t, { viewport: size, screen: size });
            await waitForFrame(t, page, windowed, 'the Ready frame in the placed canvas');
            await toggle(page);
            await waitFor(() => page.evaluate(() => document.fullscreenElement !== null), 'the page to go fullscreen');
            await waitForFrame(t, page, full, "the desktop's fullscreen picture");
            await expectPlaced(page, [1280, 800], [0, 0]);
            await toggle(page);
            await waitForFrame(t, page, windowed, 'the placed canvas again after fullscreen');
            await expectPlaced(page, [windowed.width, windowed.height], [Math.floor((1280 - windowed.width) / 2), 0]);
        },
    })),
];
