// The first screen: the Ready frame on the canvas is the native lab's, pixel for
// pixel, on monitors made of several viewports and device pixel ratios, placed
// in the viewport as the desktop places its window in the work area.
import { openGame, readyPicture, waitForFrame, monitorOf, canvasBox } from '../lib/game.mjs';

// Viewports whose device pixels make a monitor on which the layout fits unscaled.
const screens = [
    { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 },
    { viewport: { width: 960, height: 540 }, deviceScaleFactor: 2 },
    { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1.5 },
    { viewport: { width: 1440, height: 900 }, deviceScaleFactor: 1 },
    { viewport: { width: 2560, height: 1440 }, deviceScaleFactor: 1 },
];

export const tests = screens.map((s) => ({
    name: `the Ready frame equals the lab's on ${s.viewport.width}x${s.viewport.height} CSS pixels at ratio ${s.deviceScaleFactor}`,
    async run(t) {
        const monitor = monitorOf(s.viewport, s.deviceScaleFactor);
        const expected = await readyPicture(t, monitor);
        const { page } = await openGame(t, s);
        await waitForFrame(t, page, expected, `the Ready frame of ${monitor}`);
        // One canvas pixel per device pixel, centred at whole device pixels (as
        // near as CSS layout, in 64ths of a CSS pixel, can put it).
        const box = await canvasBox(page);
        const [mw, mh] = monitor.split('x').map(Number);
        const want = { x: Math.floor((mw - expected.width) / 2), y: Math.floor((mh - expected.height) / 2),
            width: expected.width, height: expected.height };
        for (const k of ['x', 'y', 'width', 'height'])
            if (Math.abs(box[k] - want[k]) > s.deviceScaleFactor / 64 + 1e-9)
                throw new Error(`canvas at ${JSON.stringify(box)} in device pixels, expected ${JSON.stringify(want)}`);
    },
}));
