// The sounds, watched on the page's Web Audio calls: nothing sounds before the
// player's first key, the loop starts on Enter, and it stops when the match is
// lost (the losing jingle follows once) or when Esc ends the game. Silent for a
// while, the sound output rests (a running one costs the browser a few percent
// of a core), and the next sound wakes it.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { openGame, readyPicture, layoutGeometry, waitForFrame, waitForCanvas } from '../lib/game.mjs';
import { labShot, labTrace } from '../lib/native.mjs';
import { observeWebAudio } from '../lib/browser.mjs';
import { samePicture } from '../lib/pictures.mjs';
import { waitFor } from '../lib/wait.mjs';

const monitor = '1920x1080';

const audioCalls = (page) => page.evaluate(() => window.__audioCalls.slice());

// Turning up at once, the goat runs into the enemy's trail or the top wall.
const upAtOnce = '1 Up\n';

async function runningLoop(page, enterAt) {
    return waitFor(async () => (await audioCalls(page)).find((c) => c.call === 'start' && c.loop === true && c.at >= enterAt),
        'the running loop to start after Enter');
}

// Every query of the browser's sound devices, in window.__deviceQueries (the
// page's clock at each). Installed before the page's own scripts run.
function observeDeviceQueries() {
    const queries = [];
    Object.defineProperty(window, '__deviceQueries', { value: queries });
    // Not there in a page that is no secure context (the blank one a test starts on).
    if (!window.MediaDevices) return;
    const list = MediaDevices.prototype.enumerateDevices;
    MediaDevices.prototype.enumerateDevices = function (...args) {
        queries.push(performance.now());
        return list.apply(this, args);
    };
}

export const tests = [
    {
        // Chromium's first AudioContext waits on the page's main thread for its
        // audio service to come up (some 35 ms, over 50 under load), inside the
        // key that starts the first match, unless the service is up already.
        name: 'the browser\'s sound output is brought up at Ready, before the first key, with no audio context made and nothing sounding',
        async run(t) {
            const ready = await readyPicture(t, monitor);
            const { page } = await openGame(t, { scripts: [observeWebAudio, observeDeviceQueries] });
            await waitForFrame(t, page, ready, 'the Ready frame');
            await waitFor(() => page.evaluate(() => window.__deviceQueries.length > 0), 'the sound devices to be asked for at Ready');
            const calls = await audioCalls(page);
            if (calls.some((c) => c.call === 'context' || c.call === 'start'))
                throw new Error(`the page made an audio context or a sound before the first key: ${JSON.stringify(calls)}`);
            const enterAt = await page.evaluate(() => performance.now());
            await page.keyboard.press('Enter');
            await runningLoop(page, enterAt);
        },
    },
    {
        name: 'the loop starts on Enter and stops when the match is lost, the losing jingle sounds once, ' +
            'the sound output rests after it and wakes for the next match',
        async run(t) {
            const ready = await readyPicture(t, monitor);
            const geometry = layoutGeometry(ready);
            // The YOU LOSE banner as the lab draws it at the end of a match lost the same way.
            const turns = join(t.artifacts, 'up-at-once.txt');
            writeFileSync(turns, upAtOnce);
            const trace = await labTrace(t.native, ['--monitor', monitor, '--stage', '1', '--turns', turns]);
            const end = trace.at(-1);
            if (end.state !== 4) throw new Error(`the lab's match ended in state ${end.state}, not lost`);
            const lostLook = await labShot(t.native, ['--monitor', monitor, '--stage', '1', '--turns', turns]);

            const { page } = await openGame(t, { scripts: [observeWebAudio] });
            await waitForFrame(t, page, ready, 'the Ready frame');
            const before = await audioCalls(page);
            if (before.some((c) => c.call === 'start')) throw new Error('a sound started before the first key');
            const enterAt = await page.evaluate(() => performance.now());
            await page.keyboard.press('Enter');
            await page.keyboard.press('ArrowUp');
            const loop = await runningLoop(page, enterAt);
            const calls = await audioCalls(page);
            const woke = calls.find((c) => (c.call === 'context' || c.call === 'resume') && c.at >= enterAt);
            if (!woke && !calls.some((c) => c.call === 'context' && c.state === 'running'))
                throw new Error('no audio context was made or resumed on the key');
            await waitForCanvas(page, (p) => samePicture(p, lostLook, { only: geometry.banner }), 'the YOU LOSE banner');
            const { after, jingle } = await waitFor(async () => {
                const all = await audioCalls(page);
                const stopped = all.find((c) => c.node === loop.node && (c.call === 'stop' || c.call === 'disconnect'));
                const played = stopped && all.find((c) => c.call === 'start' && c.loop === false && c.at >= stopped.at);
                return played ? { after: all, jingle: played } : null;
            }, 'the loop to stop and the losing jingle to start');
            const loops = after.filter((c) => c.call === 'start' && c.loop === true);
            if (loops.length !== 1) throw new Error(`the loop started ${loops.length} times in one match`);

            await waitFor(async () => (await audioCalls(page)).find((c) => c.call === 'suspend' && c.at > jingle.at),
                'the sound output to rest once the jingle has ended');
            const againAt = await page.evaluate(() => performance.now());
            await page.keyboard.press('Enter');
            await runningLoop(page, againAt);
            await waitFor(async () => (await audioCalls(page)).find((c) => c.call === 'resume' && c.at >= againAt),
                'the sound output to wake for the next match');
        },
    },
    {
        name: 'Esc silences the running loop',
        async run(t) {
            const ready = await readyPicture(t, monitor);
            const { page } = await openGame(t, { scripts: [observeWebAudio] });
            await waitForFrame(t, page, ready, 'the Ready frame');
            const enterAt = await page.evaluate(() => performance.now());
            await page.keyboard.press('Enter');
            const loop = await runningLoop(page, enterAt);
            await page.keyboard.press('Escape');
            await waitFor(async () => (await audioCalls(page)).find(
                (c) => c.node === loop.node && (c.call === 'stop' || c.call === 'disconnect')), 'the loop to stop on Esc');
        },
    },
];
