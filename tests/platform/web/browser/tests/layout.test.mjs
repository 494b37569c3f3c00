// The canvas as the viewport changes. At Ready on the first stage (nothing to
// lose) a new viewport sizes the arena afresh; once a run is under way the arena
// stays and the layout is fitted, shrunk by the area average where it no longer
// fits. Fullscreen fills the screen as the desktop's fullscreen does (the
// picture taken from the native game on a private X server); Esc there leaves
// fullscreen and the run goes on, while outside it Esc ends the game.
import { openGame, readyPicture, pausedPicture, layoutGeometry, waitForFrame, waitUntilStepped, waitUntilPaused,
    canvasBox, shownFrame, monitorOf, placeWindow } from '../lib/game.mjs';
import { readCanvas, areaAverage } from '../lib/pictures.mjs';
import { waitFor } from '../lib/wait.mjs';
import { desktopPicture } from '../lib/native.mjs';

async function expectPlaced(page, placed) {
    const box = await canvasBox(page);
    if (box.cssWidth !== placed.width || box.cssHeight !== placed.height || box.cssX !== placed.x || box.cssY !== placed.y)
        throw new Error(`canvas at ${box.cssX},${box.cssY} ${box.cssWidth}x${box.cssHeight}, expected ${JSON.stringify(placed)}`);
}

const resizes = [{ width: 1000, height: 700 }, { width: 1200, height: 500 }, { width: 700, height: 900 }];

// Two ways of asking for fullscreen and of leaving it.
const toggles = [
    ['Alt+Enter', (page) => page.keyboard.press('Alt+Enter')],
    ['a double-click on the canvas', (page) => page.dblclick('canvas')],
];

// A screen on which the layout fits, the page's first viewport the whole of it.
const screen = { width: 1440, height: 900 };

// Run before the page's scripts: the display mode is fullscreen, as under F11.
function scriptBrowserFullscreen() {
    const original = window.matchMedia.bind(window);
    window.matchMedia = (query) => (/display-mode:\s*fullscreen/.test(query)
        ? { matches: true, media: query, addEventListener() {}, removeEventListener() {} } : original(query));
}

async function fullscreenOn(page) {
    return page.evaluate(() => document.fullscreenElement !== null);
}

export const tests = [
    ...resizes.map((to) => ({
        name: `resized at Ready to ${to.width}x${to.height}, the page shows the arena of that viewport`,
        async run(t) {
            const { page } = await openGame(t);
            await waitForFrame(t, page, await readyPicture(t, '1920x1080'), 'the Ready frame');
            await page.setViewportSize(to);
            const { picture, placed } = shownFrame(await readyPicture(t, monitorOf(to)), to);
            await waitForFrame(t, page, picture, `the Ready frame of ${monitorOf(to)}`);
            await expectPlaced(page, placed);
        },
    })),
    ...resizes.map((to) => ({
        name: `resized mid-run to ${to.width}x${to.height}, the match stays and its layout is shrunk by the area average`,
        async run(t) {
            const ready = await readyPicture(t, '1920x1080');
            const geometry = layoutGeometry(ready);
            const { page } = await openGame(t);
            await waitForFrame(t, page, ready, 'the Ready frame');
            await page.keyboard.press('Enter');
            await page.keyboard.press('p');
            const paused = await waitUntilPaused(page, await pausedPicture(t, '1920x1080'), geometry);
            await page.setViewportSize(to);
            const placed = placeWindow(paused.width, paused.height, to.width, to.height);
            await waitForFrame(t, page, areaAverage(paused, placed.width, placed.height), 'the paused match shrunk');
            await expectPlaced(page, placed);
            // Back to the full viewport: the layout grows back to its own size.
            await page.setViewportSize({ width: 1920, height: 1080 });
            await waitForFrame(t, page, paused, 'the paused match at its own size again');
        },
    })),
    ...toggles.map(([how, toggle]) => ({
        name: `${how} fills the screen as the desktop's fullscreen does, and ${how} again leaves it`,
        async run(t) {
            const full = await desktopPicture(t.native, { monitor: [screen.width, screen.height], fullscreen: true });
            const windowed = await readyPicture(t, monitorOf(screen));
            const { page } = await openGame(t, { viewport: screen, screen });
            await waitForFrame(t, page, windowed, 'the Ready frame in the placed canvas');
            await toggle(page);
            await waitFor(() => fullscreenOn(page), 'the page to go fullscreen');
            await waitForFrame(t, page, full, "the desktop's fullscreen picture");
            await expectPlaced(page, { x: 0, y: 0, width: screen.width, height: screen.height });
            await toggle(page);
            await waitForFrame(t, page, windowed, 'the placed canvas again after fullscreen');
            await expectPlaced(page, placeWindow(windowed.width, windowed.height, screen.width, screen.height));
        },
    })),
    {
        name: "Esc in the page's fullscreen leaves it and the match runs on; outside fullscreen Esc ends the game",
        async run(t) {
            const ready = await readyPicture(t, monitorOf(screen));
            const geometry = layoutGeometry(ready);
            const { page } = await openGame(t, { viewport: screen, screen });
            await waitForFrame(t, page, ready, 'the Ready frame');
            await page.keyboard.press('Enter');
            await page.keyboard.press('Alt+Enter');
            await waitFor(() => fullscreenOn(page), 'the page to go fullscreen');
            await page.keyboard.press('Escape');
            await waitFor(async () => !(await fullscreenOn(page)), 'Esc to leave fullscreen');
            // Still the game's canvas, and the match still runs (or has ended on its own).
            const before = await readCanvas(page);
            await waitUntilStepped(page, before, geometry, 'the match to go on after Esc');
            if (!(await page.isHidden('#ended'))) throw new Error('Esc in fullscreen ended the game');
            await page.keyboard.press('Escape');
            await page.waitForSelector('#ended', { state: 'visible' });
        },
    },
    {
        name: "Esc in the browser's own fullscreen (F11) does not end the game",
        async run(t) {
            const ready = await readyPicture(t, monitorOf(screen));
            // The browser's fullscreen as the page sees it: no fullscreen element,
            // the display mode fullscreen. NOTE: headless Chromium has no F11 and its
            // DevTools cannot emulate the display mode, so the media query is scripted.
            const { page } = await openGame(t, { viewport: screen, screen, scripts: [scriptBrowserFullscreen] });
            await waitForFrame(t, page, ready, 'the Ready frame');
            if (!(await page.evaluate(() => matchMedia('(display-mode: fullscreen)').matches)))
                throw new Error('the display mode is not fullscreen');
            await page.keyboard.press('Escape');
            if (!(await page.isHidden('#ended'))) throw new Error("Esc in the browser's fullscreen ended the game");
            // A key the game then shows: Enter starts the match, so Esc was not its end.
            const geometry = layoutGeometry(ready);
            await page.keyboard.press('Enter');
            await waitUntilStepped(page, ready, geometry, 'Enter after Esc to start the match');
            if (!(await page.isHidden('#ended'))) throw new Error("Esc in the browser's fullscreen ended the game");
        },
    },
];
