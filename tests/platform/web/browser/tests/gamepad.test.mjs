// A gamepad in the standard mapping, scripted in the page's Gamepad API: plugged
// in while the game runs, its south button starts the match and its d-pad or left
// stick turns the goat at a crossing.
import { openGame, readyPicture, layoutGeometry, waitForFrame, waitForCanvas, trailColumnsAtRow } from '../lib/game.mjs';
import { labTrace } from '../lib/native.mjs';
import { scriptGamepads } from '../lib/browser.mjs';
import { waitFor } from '../lib/wait.mjs';

const monitor = '1920x1080';
const reads = (page) => page.evaluate(() => window.__pads.reads);

// The game reads the pads again (a read of the slot, after whatever it read before).
async function gameReadsAgain(page, what) {
    const now = await reads(page);
    await waitFor(async () => (await reads(page)) > now, what);
}

const downs = [
    ['the d-pad', { buttons: [13] }],
    ['the left stick', { axes: [0, 1, 0, 0] }],
];

export const tests = downs.map(([how, down]) => ({
    name: `the south button starts the match and ${how} turns the goat down`,
    async run(t) {
        const ready = await readyPicture(t, monitor);
        const geometry = layoutGeometry(ready);
        const [first] = await labTrace(t.native, ['--monitor', monitor, '--stage', '1', '--steps', '1']);
        const { page } = await openGame(t, { scripts: [scriptGamepads] });
        await waitForFrame(t, page, ready, 'the Ready frame');
        const pad = await page.evaluate(() => window.__pads.connect());
        // A pad is found by a search (its slots counted, its capabilities and
        // position read); a button already held then is no press.
        await gameReadsAgain(page, 'the game to look for the pad');
        await gameReadsAgain(page, 'the game to read the pad it found');
        await gameReadsAgain(page, 'the game to read the pad once more');
        await page.evaluate((i) => window.__pads.set(i, { buttons: [0] }), pad);
        // The turn follows the game's next read of the pad, which has started
        // the match: waiting for the canvas to show the goats running first
        // would let a loaded machine's readbacks last until the goat met a trail.
        await gameReadsAgain(page, 'the game to read the south button');
        await page.evaluate(([i, d]) => window.__pads.set(i, d), [pad, down]);
        const turned = await waitForCanvas(page, (p) => trailColumnsAtRow(p, geometry, first.py + 15).length > 0,
            `the goat to run down after ${how}`);
        const [x] = trailColumnsAtRow(turned, geometry, first.py + 15);
        if (x % 10 !== 0) throw new Error(`turned at x ${x}, between crossings`);
    },
}));
