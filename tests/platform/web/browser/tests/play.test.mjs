// A match played with the keyboard: Enter runs, arrows turn at the next crossing,
// P pauses and resumes, losing the focus or hiding the page pauses, Esc ends the
// game and Enter or a click starts it again.
import { openGame, readyPicture, pausedPicture, layoutGeometry, waitForFrame, waitUntilStepped, waitUntilPaused,
    waitUntilStill, waitForCanvas, trailEndOnRow, trailColumnsAtRow } from '../lib/game.mjs';
import { labShot, labTrace } from '../lib/native.mjs';
import { scriptVisibility, takeFocusAway, keepCanvasAtArrowDown } from '../lib/browser.mjs';
import { samePicture, readCanvas } from '../lib/pictures.mjs';
import { waitFor } from '../lib/wait.mjs';

const monitor = '1920x1080';

// NOTE: without turns the player's goat meets the wall some 11 seconds into the
// match: every check here starts the match in the same breath as what it looks
// at, and a key that must come while the goats run follows a reading of a few
// rows at most (a whole canvas read back may take seconds on a loaded machine).
async function readyGame(t, options = {}) {
    const ready = await readyPicture(t, monitor);
    const geometry = layoutGeometry(ready);
    const pausedLook = await pausedPicture(t, monitor);
    const game = await openGame(t, options);
    await waitForFrame(t, game.page, ready, 'the Ready frame');
    return { ...game, ready, geometry, pausedLook };
}

// Where the player's goat is along its starting row, from the trail behind it: the
// figure hides the last stretch of the trail, as long as the lab's picture shows.
async function headReader(t, geometry) {
    const [first] = await labTrace(t.native, ['--monitor', monitor, '--stage', '1', '--steps', '1']);
    const startY = first.py;
    const steps = 45;
    const shot = await labShot(t.native, ['--monitor', monitor, '--stage', '1', '--steps', String(steps), '--pause']);
    const hidden = steps - trailEndOnRow(shot, geometry, startY);
    return { startY, head: (p) => trailEndOnRow(p, geometry, startY) + hidden };
}

export const tests = [
    {
        name: 'Enter starts the match, P pauses it and P resumes it',
        async run(t) {
            const { page, geometry, pausedLook } = await readyGame(t);
            // Only a running match pauses: the PAUSED banner shows that Enter started it.
            await page.keyboard.press('Enter');
            await page.keyboard.press('p');
            const paused = await waitUntilPaused(page, pausedLook, geometry, 'P to pause');
            await page.keyboard.press('p');
            await waitUntilStepped(page, paused, geometry, 'P to resume');
        },
    },
    {
        name: 'an arrow turns the goat at the next crossing, and an arrow while paused is forgotten',
        async run(t) {
            const { page, geometry, pausedLook } = await readyGame(t, { scripts: [keepCanvasAtArrowDown] });
            const { startY, head } = await headReader(t, geometry);
            const goatRows = [geometry.arenaTop + startY, 16];  // the goat's row and the turn's, 15 below
            await page.keyboard.press('Enter');
            await page.keyboard.press('p');
            let paused = await waitUntilPaused(page, pausedLook, geometry, 'P to pause');
            const first = head(paused);
            // Down while paused, then resumed: the goat runs on straight past two crossings.
            await page.keyboard.press('ArrowDown');
            await page.evaluate(() => { window.__atArrowDown = undefined; });
            await page.keyboard.press('p');
            await waitForCanvas(page, (p) => head(p) >= first + 25, 'the goat to run on after the resume', undefined,
                goatRows);
            await page.keyboard.press('p');
            paused = await waitUntilPaused(page, pausedLook, geometry, 'P to pause again');
            if (trailColumnsAtRow(paused, geometry, startY + 15).length)
                throw new Error('a turn pressed while paused was kept for later');
            await page.keyboard.press('p');
            await page.keyboard.press('ArrowDown');
            const turned = await waitForCanvas(page, (p) => trailColumnsAtRow(p, geometry, startY + 15).length > 0,
                'the goat to run down after the turn');
            const [x] = trailColumnsAtRow(turned, geometry, startY + 15);
            // Where the canvas showed the goat as the key arrived; the goat itself may
            // be a paint ahead (paints wait for the browser's next frame).
            const before = head(await readCanvas(page, 'window.__atArrowDown'));
            const crossing = Math.ceil(before / 10) * 10;
            const paintAhead = 4;
            const allowed = crossing - before < paintAhead ? [crossing, crossing + 10] : [crossing];
            if (!allowed.includes(x))
                throw new Error(`turned down at x ${x}; the canvas showed the goat at ${before} as the key came`);
        },
    },
    {
        name: 'the page losing the focus pauses the match, and getting it back does not resume it',
        async run(t) {
            const { page, context, geometry, pausedLook } = await readyGame(t);
            await page.keyboard.press('Enter');
            const other = await takeFocusAway(context, page);
            const paused = await waitUntilPaused(page, pausedLook, geometry, 'the blur to pause');
            await page.bringToFront();
            await waitFor(() => page.evaluate(() => document.hasFocus()), 'the page to have the focus again');
            const back = await waitUntilStill(page, 'the canvas after the focus came back');
            if (!samePicture(back, paused)) throw new Error('getting the focus back changed the picture');
            await other.close();
        },
    },
    {
        name: 'the page hidden pauses the match',
        async run(t) {
            const { page, geometry, pausedLook } = await readyGame(t, { scripts: [scriptVisibility] });
            await page.keyboard.press('Enter');
            await page.evaluate(() => window.__setHidden(true));
            await waitUntilPaused(page, pausedLook, geometry, 'hiding the page to pause');
        },
    },
    ...[
        ['Enter', async (page) => page.keyboard.press('Enter')],
        ['a click', async (page) => page.mouse.click(960, 540)],
    ].map(([how, restart]) => ({
        name: `Esc ends the game, the page says so, and ${how} starts it again`,
        async run(t) {
            const { page, ready, geometry } = await readyGame(t);
            await page.keyboard.press('Enter');
            await waitUntilStepped(page, ready, geometry, 'the goats to run after Enter');
            await page.keyboard.press('Escape');
            // The page's notice (#ended) is shown while the game has ended.
            const notice = () => page.evaluate(() => {
                const e = document.getElementById('ended');
                return e && !e.hidden && e.offsetParent !== null ? e.innerText : null;
            });
            const said = await waitFor(notice, 'the page to say the game has ended');
            if (!/ended/i.test(said) || !/enter/i.test(said) || !/click/i.test(said))
                throw new Error(`the notice "${said}" does not say that the game ended and that Enter or a click starts it`);
            // Ended: nothing ticks any more, so nothing moves from the moment it says so.
            const ended = await readCanvas(page);
            const still = await waitUntilStill(page, 'the canvas after Esc');
            if (!samePicture(still, ended)) throw new Error('the match went on after Esc');
            await restart(page);
            await waitForFrame(t, page, ready, `the Ready frame again after ${how}`);
            await waitFor(async () => (await notice()) === null, 'the notice to go once the game runs again');
        },
    })),
];
