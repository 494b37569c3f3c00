// The starting stage from the page's address: a refused one shows the desktop
// game's error box text in the page (and on the console) and starts nothing; an
// accepted one starts the run there.
import { openGame, readyPicture, waitForFrame } from '../lib/game.mjs';
import { nativeRefusal } from '../lib/native.mjs';
import { waitFor } from '../lib/wait.mjs';

// Addresses and the desktop command line each stands for.
const refused = [
    ['?stage=0', ['--stage=0']],
    ['?0', ['0']],
    ['?stage=12102', ['--stage=12102']],
    ['?stage=twelve', ['--stage=twelve']],
];
const accepted = [
    ['?stage=12', 12],
    ['?12', 12],
    ['?stage=12101', 12101],
];

const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

export const tests = [
    ...refused.map(([query, words]) => ({
        name: `${query} shows the error box's caption and text and starts no game`,
        async run(t) {
            const native = await nativeRefusal(t.native, words);
            if (native.code !== 1) throw new Error(`the desktop game took ${words}: exit ${native.code}`);
            // "CAPTION: TEXT" on standard error, the program's name inside TEXT.
            const line = native.stderr.trim();
            const caption = line.slice(0, line.indexOf(': '));
            const text = line.slice(caption.length + 2);
            t.allowConsole(new RegExp(`^error: ${escape(line)}$`));
            const { page } = await openGame(t, { query });
            const shown = await waitFor(() => page.evaluate(() => {
                const box = document.getElementById('error');
                return box && !box.hidden && box.offsetParent !== null
                    ? { caption: document.getElementById('error-caption').textContent,
                        text: document.getElementById('error-text').textContent,
                        canvas: !document.getElementById('game').hidden }
                    : null;
            }), 'the error box in the page');
            if (shown.caption !== caption || shown.text !== text)
                throw new Error(`the page says "${shown.caption}: ${shown.text}", the desktop "${line}"`);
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
];
