// The page as an audit and a keyboard user find it at Ready, on a desktop and a
// phone: no accessibility violation (axe-core), every control reached by Tab
// with a focus that is seen, and Enter on a control works it without reaching
// the game; a control clicked keeps no focus, so the next key is the game's.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { openGame, layoutGeometry, readyPicture, waitForFrame, waitUntilStepped, waitUntilStill } from '../lib/game.mjs';
import { samePicture } from '../lib/pictures.mjs';
import { waitFor } from '../lib/wait.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const screens = [
    ['a desktop', { viewport: { width: 1920, height: 1080 } }],
    ['a phone held upright', { viewport: { width: 412, height: 839 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true }],
];

// The page at Ready: the game's canvas shown and standing still.
async function openAtReady(t, options) {
    const game = await openGame(t, options);
    await waitFor(() => game.page.evaluate(() => document.body.classList.contains('playing')), 'the canvas');
    await waitUntilStill(game.page, 'the Ready screen');
    return game;
}

// The controls a keyboard user should reach: every shown, enabled one.
function shownControls(page) {
    return page.evaluate(() => [...document.querySelectorAll('button, a[href], input, select, textarea, [tabindex]')]
        .filter((e) => !e.disabled && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden')
        .map((e) => e.id || e.outerHTML.slice(0, 60)));
}

// The game at Ready on a desktop, with the file choosers it opens collected.
async function readyWatchingChoosers(t) {
    const ready = await readyPicture(t, '1920x1080');
    const { page } = await openGame(t);
    // NOTE: listened for early: Playwright catches the chooser only once
    // the browser was told to, a round trip after the first listener.
    const choosers = [];
    page.on('filechooser', (c) => choosers.push(c));
    await waitForFrame(t, page, ready, 'the Ready frame');
    return { page, ready, choosers };
}

function focusedId(page) {
    return page.evaluate(() => document.activeElement && document.activeElement.id);
}

export const tests = [
    ...screens.map(([screen, options]) => ({
        name: `on ${screen} at Ready an accessibility check finds no violation`,
        async run(t) {
            const { page } = await openAtReady(t, options);
            await page.evaluate(axeSource);
            const violations = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
                .violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`));
            if (violations.length) throw new Error(`violations: ${violations.join('; ')}`);
        },
    })),
    ...screens.map(([screen, options]) => ({
        name: `on ${screen} Tab reaches every control with its focus seen`,
        async run(t) {
            const { page } = await openAtReady(t, options);
            const controls = await shownControls(page);
            if (!controls.length) throw new Error('the page shows no control');
            const reached = new Set();
            for (let i = 0; i < controls.length + 2; i++) {
                await page.keyboard.press('Tab');
                const focus = await page.evaluate(() => {
                    const e = document.activeElement;
                    if (!e || e === document.body) return null;
                    const s = getComputedStyle(e);
                    return { id: e.id || e.outerHTML.slice(0, 60), outline: s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2 };
                });
                if (!focus) continue;
                if (!focus.outline) throw new Error(`${focus.id} has the focus with no outline`);
                reached.add(focus.id);
            }
            const missed = controls.filter((c) => !reached.has(c));
            if (missed.length) throw new Error(`Tab never reaches ${missed.join(', ')}`);
        },
    })),
    {
        name: 'a screen reader finds the page\'s landmark, its heading and what the canvas is and how to play',
        async run(t) {
            const { page } = await openAtReady(t, screens[0][1]);
            const tree = await page.locator('body').ariaSnapshot();
            const wanted = [/^- main:/m, /heading "Wimbo Dash" \[level=1\]/, /img "Wimbo Dash: [^"]*goat[^"]*"/, /How to play: /,
                /contentinfo:/, /button "Pictures…"/];
            const missed = wanted.filter((w) => !w.test(tree));
            if (missed.length) throw new Error(`not found: ${missed.join(', ')} in\n${tree}`);
        },
    },
    {
        name: 'Enter on the "Pictures…" button opens the file chooser and leaves the game at Ready',
        async run(t) {
            const { page, ready, choosers } = await readyWatchingChoosers(t);
            await page.focus('#pick');
            await page.keyboard.press('Enter');
            const [chooser] = await waitFor(() => choosers.length && choosers, 'the file chooser');
            if (!chooser.isMultiple()) throw new Error('the chooser takes one file only');
            const still = await waitUntilStill(page, 'the canvas after Enter');
            if (!samePicture(still, ready)) throw new Error('Enter on the button reached the game');
            if (await focusedId(page) !== 'pick') throw new Error(`after Enter the focus is on "${await focusedId(page)}", not the button`);
        },
    },
    {
        name: 'a click on "Pictures…" leaves it no focus: the next Enter is the game\'s and starts the match',
        async run(t) {
            const { page, ready, choosers } = await readyWatchingChoosers(t);
            await page.click('#pick');
            await waitFor(() => choosers.length, 'the file chooser');
            if (await focusedId(page) === 'pick') throw new Error('the clicked button kept the focus');
            await page.keyboard.press('Enter');
            await waitUntilStepped(page, ready, layoutGeometry(ready), 'Enter to start the match');
        },
    },
    {
        name: 'the page loads its script without blocking and its manifest offers a maskable icon',
        async run(t) {
            const { page } = await openGame(t);
            const script = await page.evaluate(() => {
                const s = document.querySelector('script[src^="page.js"]');
                return s && s.defer && document.head.contains(s);
            });
            if (!script) throw new Error('page.js is not a deferred script of the head');
            const manifest = await (await fetch(new URL('manifest.webmanifest', t.url))).json();
            const icon = manifest.icons.find((i) => (i.purpose || '').split(' ').includes('maskable'));
            if (!icon || icon.sizes !== '512x512') throw new Error(`no 512 px maskable icon: ${JSON.stringify(manifest.icons)}`);
            const r = await fetch(new URL(icon.src, t.url));
            const bytes = Buffer.from(await r.arrayBuffer());
            // A PNG's header names its size: width and height at bytes 16 and 20.
            if (!r.ok || bytes.readUInt32BE(16) !== 512 || bytes.readUInt32BE(20) !== 512)
                throw new Error(`the maskable icon is ${r.status}, ${bytes.length} bytes`);
        },
    },
];
