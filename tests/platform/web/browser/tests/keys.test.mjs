// The game's keys are the game's: the page keeps them from the browser (no
// scrolling, no button presses); every other key, browser shortcuts among them,
// is left to the browser.
import { openGame, readyPicture, waitForFrame } from '../lib/game.mjs';
import { watchKeyVerdicts } from '../lib/browser.mjs';
import { waitFor } from '../lib/wait.mjs';

// Keys as Playwright presses them, and whether the page should keep each. Esc
// last: it ends the game.
const keys = [
    ['ArrowUp', true], ['ArrowDown', true], ['ArrowLeft', true], ['ArrowRight', true],
    ['Enter', true], ['Space', true], ['p', true], ['Shift+P', true], ['r', true], ['Alt+Enter', true],
    ['F5', false], ['F11', false], ['F12', false], ['Control+r', false], ['Control+Shift+i', false],
    ['Tab', false], ['a', false], ['F1', false],
    ['Escape', true],
];

export const tests = [
    {
        name: "the game's keys are kept from the browser and every other key is left to it",
        async run(t) {
            const { page } = await openGame(t, { scripts: [watchKeyVerdicts] });
            await waitForFrame(t, page, await readyPicture(t, '1920x1080'), 'the Ready frame');
            const wrong = [];
            for (const [key, kept] of keys) {
                const before = await page.evaluate(() => window.__keys.length);
                await page.keyboard.press(key);
                // Alt+Enter asks for fullscreen: leave it again before the next key.
                if (key === 'Alt+Enter') await page.keyboard.press('Alt+Enter');
                const verdict = await waitFor(() => page.evaluate((n) => {
                    const last = window.__keys.slice(n).filter((k) => !['Shift', 'Control', 'Alt'].includes(k.key));
                    return last.length && last[0].prevented !== null ? last[0].prevented : null;
                }, before).then((v) => (v === null ? null : { v })), `the verdict on ${key}`);
                if (verdict.v !== kept) wrong.push(`${key} ${verdict.v ? 'kept from' : 'left to'} the browser`);
            }
            if (wrong.length) throw new Error(wrong.join('; '));
        },
    },
];
