// A page once opened plays again with the network cut: its service worker keeps
// the site, so a reload and a new page (with another starting stage) offline show
// the game as before.
import { openGame, readyPicture, waitForFrame, waitUntilStepped, layoutGeometry } from '../lib/game.mjs';
import { waitFor } from '../lib/wait.mjs';
import { serveSite } from '../lib/site.mjs';

export const tests = [
    {
        name: 'after one visit the game plays with the network cut',
        async run(t) {
            const ready = await readyPicture(t, '1920x1080');
            // A server of its own, stopped to cut the network for real.
            const server = await serveSite(t.repo, t.site);
            try {
                const { page, context } = await openGame(t, { url: server.url });
                await waitForFrame(t, page, ready, 'the Ready frame online');
                await waitFor(() => page.evaluate(async () => {
                    const r = await navigator.serviceWorker?.getRegistration();
                    return r?.active?.state === 'activated' && navigator.serviceWorker.controller !== null;
                }), 'the service worker to keep the site and control the page');
                await server.close();
                await context.setOffline(true);
                await page.reload();
                await waitForFrame(t, page, ready, 'the Ready frame offline after a reload');
                const other = await context.newPage();
                await other.goto(server.url + '?stage=12');
                const twelve = await readyPicture(t, '1920x1080', 12);
                await waitForFrame(t, other, twelve, 'stage 12 offline in a new page');
                await other.keyboard.press('Enter');
                await waitUntilStepped(other, twelve, layoutGeometry(twelve), 'the match to run offline');
            } finally {
                await server.close();
            }
        },
    },
];
