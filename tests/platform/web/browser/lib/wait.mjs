// Waiting for what a test expects to see. A deadline only bounds a failure: a
// busy machine may take long, and the wait ends as soon as the thing is seen.
import { setTimeout as sleep } from 'node:timers/promises';

// Far beyond any late paint or load on a loaded machine.
export const deadlineSeconds = 180;
// A picture unchanged this long stands still (a running match moves every 10 ms).
export const stillSeconds = 1.5;

// Polls check until it returns something truthy (returned); throws naming what was
// awaited when the deadline passes first.
export async function waitFor(check, what, seconds = deadlineSeconds) {
    const end = Date.now() + seconds * 1000;
    let last;
    for (;;) {
        last = await check();
        if (last) return last;
        if (Date.now() > end) throw new Error(`gave up waiting: ${what}`);
        await sleep(25);
    }
}

// Captures until a picture that fits stays the same for stillSeconds; returns it.
export async function settle(capture, fits, same, what, seconds = deadlineSeconds) {
    let held = null, since = 0;
    return waitFor(async () => {
        const p = await capture();
        if (!fits(p)) { held = null; return null; }
        if (!held || !same(p, held)) { held = p; since = Date.now(); return null; }
        return Date.now() - since >= stillSeconds * 1000 ? p : null;
    }, `${what} to stand still`, seconds);
}
