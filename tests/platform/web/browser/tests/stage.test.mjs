// The starting stage from the page's address. Only `stage` and a bare number are
// read: the parameters that shared links pick up are left alone. A refused stage
// shows the desktop's error caption with the page's own way of writing the stage
// and starts nothing; a test mode's word says those modes are the desktop game's.
import { openGame, readyPicture, waitForFrame } from '../lib/game.mjs';
import { nativeRefusal } from '../lib/native.mjs';
import { waitFor } from '../lib/wait.mjs';

// Addresses the page refuses, and the desktop command line each stands for.
const refused = [
    ['?stage=0', ['--stage=0']],
    ['?0', ['0']],
    ['?stage=12102', ['--stage=12102']],
    ['?stage=twelve', ['--stage=twelve']],
    ['?stage=', ['--stage=']],
    ['?-4', ['-4']],
    ['?stage=7&stage=8', ['--stage=7', '--stage=8']],
    ['?fbclid=IwAR2x&stage=0', ['--stage=0']],
];
// Addresses and the stage each starts at.
const accepted = [
    ['?stage=12', 12],
    ['?12', 12],
    ['?stage=12101', 12101],
    ['?fbclid=IwAR2xYz_0-abc', 1],
    ['?utm_source=newsletter&utm_medium=email', 1],
    ['?stage=7&utm_source=x', 7],
    ['?utm_source=x&stage=7', 7],
    ['?12&fbclid=y', 12],
    ['?gclid=a%3Db&stage=%37', 7],
    ['?share', 1],
];
// Test modes' words, and the address the page offers to play instead.
const testModes = [
    ['?--selftest', ''],
    ['?--audio-test', ''],
    ['?--joystick-test&utm_source=x', ''],
    ['?--selftest&stage=5', '?stage=5'],
];

const webText = 'Use the address ending in ?stage=12 to start at stage 12.';
const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// What the page's notices show (null while it still loads).
function shownNotices(page) {
    return page.evaluate(() => {
        const seen = (id) => {
            const e = document.getElementById(id);
            return e && !e.hidden && e.offsetParent !== null;
        };
        if (seen('loading')) return null;
        return {
            error: seen('error'), desktopOnly: seen('desktop-only'), failed: seen('failed'),
            canvas: !document.getElementById('game').hidden,
            caption: document.getElementById('error-caption').textContent,
            text: document.getElementById('error-text').textContent,
            desktopText: document.getElementById('desktop-only').innerText,
            play: document.getElementById('play-here').getAttribute('href'),
        };
    });
}

export const tests = [
    ...refused.map(([query, words]) => ({
        name: `${query} shows the error box's caption with the page's wording and starts no game`,
        async run(t) {
            const native = await nativeRefusal(t.native, words);
            if (native.code !== 1) throw new Error(`the desktop game took ${words}: exit ${native.code}`);
            // "CAPTION: TEXT" on standard error, the desktop's command inside TEXT.
            const line = native.stderr.trim();
            const caption = line.slice(0, line.indexOf(': '));
            t.allowConsole(new RegExp(`^error: ${escape(`${caption}: ${webText}`)}$`));
            const { page } = await openGame(t, { query });
            const shown = await waitFor(async () => {
                const s = await shownNotices(page);
                return s && s.error ? s : null;
            }, 'the error box in the page');
            if (shown.caption !== caption || shown.text !== webText)
                throw new Error(`the page says "${shown.caption}: ${shown.text}", expected "${caption}: ${webText}"`);
            if (shown.canvas) throw new Error('the game shows its canvas after a refused stage');
        },
    })),
    ...accepted.map(([query, stage]) => ({
        name: `${query} starts the run at stage ${stage}`,
        async run(t) {
            const { page } = await openGame(t, { query });
            await waitForFrame(t, page, await readyPicture(t, '1920x1080', stage), `the Ready frame of stage ${stage}`);
        },
    })),
    ...testModes.map(([query, offered]) => ({
        name: `${query} says the test modes belong to the desktop game and offers ${offered || 'the game'}`,
        async run(t) {
            const { page } = await openGame(t, { query });
            const shown = await waitFor(() => shownNotices(page), 'the page to show something');
            if (!shown.desktopOnly || shown.error || shown.failed || shown.canvas)
                throw new Error(`the page shows ${JSON.stringify(shown)}`);
            if (!/test modes belong to the desktop game/.test(shown.desktopText))
                throw new Error(`the note says "${shown.desktopText}"`);
            if (shown.play !== `/${offered}`) throw new Error(`the page offers ${shown.play}, expected /${offered}`);
            if (offered) {
                await page.click('#play-here');
                const stage = Number(/\d+/.exec(offered)[0]);
                await waitForFrame(t, page, await readyPicture(t, '1920x1080', stage), `the Ready frame of stage ${stage}`);
            }
        },
    })),
];
