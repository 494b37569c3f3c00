// Headless Chromium from the system (no browser download), a fresh context per
// test with every console error and warning collected, and the page's systems
// that a test scripts or watches: gamepads, Web Audio, touch, focus, visibility.
import { chromium } from 'playwright-core';

export const chromiumPath = process.env.WIMBO_CHROMIUM ?? '/usr/bin/chromium';

// NOTE: without the networking flags Chromium keeps trying hosts this closed
// network refuses, and its own components log errors of their own.
const flags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];

export function launchBrowser() {
    return chromium.launch({ executablePath: chromiumPath, args: flags });
}

// A new context (its own cache, storage and service workers) with the options of
// Playwright's newContext; console holds every error and warning of its pages.
export async function newGameContext(browser, options = {}) {
    const context = await browser.newContext(options);
    const console = [];
    context.on('console', (m) => {
        if (m.type() === 'error' || m.type() === 'warning') console.push(`${m.type()}: ${m.text()}`);
    });
    context.on('weberror', (e) => console.push(`uncaught: ${e.error().message}`));
    context.on('page', (page) => page.on('pageerror', (e) => console.push(`page error: ${e.message}`)));
    return { context, console };
}

// The calls a page makes on Web Audio, in order, in window.__audioCalls:
// {call: 'context' | 'resume' | 'suspend' | 'start' | 'stop' | 'disconnect', node, loop, duration, state, at}
// (node numbers the source node the call was made on).
// Installed before the page's own scripts run.
export function observeWebAudio() {
    const calls = [];
    Object.defineProperty(window, '__audioCalls', { value: calls });
    const ids = new WeakMap();
    let nodes = 0;
    const idOf = (node) => {
        if (!node) return null;
        if (!ids.has(node)) ids.set(node, ++nodes);
        return ids.get(node);
    };
    const note = (call, node, ctx) => calls.push({
        call, at: performance.now(), node: idOf(node),
        loop: node?.loop ?? null, duration: node?.buffer?.duration ?? null,
        state: ctx?.state ?? node?.context?.state ?? null,
    });
    for (const name of ['AudioContext', 'webkitAudioContext']) {
        const Original = window[name];
        if (!Original) continue;
        const Watched = function (...args) {
            const ctx = new Original(...args);
            note('context', null, ctx);
            return ctx;
        };
        Watched.prototype = Original.prototype;
        Object.defineProperty(window, name, { value: Watched, configurable: true, writable: true });
    }
    // NOTE: Chromium has resume on BaseAudioContext and suspend on AudioContext:
    // each is watched where it is defined, under anything that overrides it.
    for (const call of ['resume', 'suspend']) {
        let owner = window.AudioContext?.prototype;
        while (owner && !Object.prototype.hasOwnProperty.call(owner, call)) owner = Object.getPrototypeOf(owner);
        if (!owner) continue;
        const original = owner[call];
        owner[call] = function (...args) {
            note(call, null, this);
            return original.apply(this, args);
        };
    }
    // NOTE: a buffer source has start of its own (with an offset), over the
    // scheduled source's.
    for (const source of [window.AudioScheduledSourceNode.prototype, window.AudioBufferSourceNode.prototype]) {
        for (const call of ['start', 'stop']) {
            if (!Object.prototype.hasOwnProperty.call(source, call)) continue;
            const original = source[call];
            source[call] = function (...args) {
                note(call, this);
                return original.apply(this, args);
            };
        }
    }
    const disconnect = window.AudioNode.prototype.disconnect;
    window.AudioNode.prototype.disconnect = function (...args) {
        if (this instanceof window.AudioScheduledSourceNode) note('disconnect', this);
        return disconnect.apply(this, args);
    };
}

// Gamepads scripted from the test: window.__pads.connect(), .set(index, {buttons,
// axes}), .unplug(index); window.__pads.reads counts the page's getGamepads calls. Standard mapping: button 0 the south one, 12 to 15 the
// d-pad up, down, left, right; axes 0 and 1 the left stick. Installed before load.
export function scriptGamepads() {
    const pads = [null, null, null, null];
    let stamp = 0;
    const makePad = (index) => ({
        id: 'Scripted pad (STANDARD GAMEPAD Vendor: 0000 Product: 0000)', index, connected: true, mapping: 'standard',
        timestamp: ++stamp, axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
        vibrationActuator: null, hapticActuators: [],
    });
    const announce = (type, pad) => {
        const e = new Event(type);
        Object.defineProperty(e, 'gamepad', { value: pad });
        window.dispatchEvent(e);
    };
    const control = {
        reads: 0,
        connect() {
            const index = pads.indexOf(null);
            pads[index] = makePad(index);
            announce('gamepadconnected', pads[index]);
            return index;
        },
        set(index, { buttons = [], axes = null }) {
            const pad = { ...pads[index], timestamp: ++stamp };
            pad.buttons = pad.buttons.map((b, k) => {
                const down = buttons.includes(k);
                return { pressed: down, touched: down, value: down ? 1 : 0 };
            });
            if (axes) pad.axes = axes.slice();
            pads[index] = pad;
        },
        unplug(index) {
            const pad = { ...pads[index], connected: false };
            pads[index] = null;
            announce('gamepaddisconnected', pad);
        },
    };
    Object.defineProperty(navigator, 'getGamepads', {
        value: () => {
            control.reads++;
            return pads.slice();
        },
        configurable: true,
    });
    Object.defineProperty(window, '__pads', { value: control });
}

// The page's visibility as a browser reports it when its tab is hidden or shown:
// headless Chromium keeps every page visible, so the state is set on the document
// and announced as the browser would. window.__setHidden(true | false).
export function scriptVisibility() {
    let hidden = false;
    Object.defineProperty(Document.prototype, 'hidden', { get: () => hidden, configurable: true });
    Object.defineProperty(Document.prototype, 'visibilityState', {
        get: () => (hidden ? 'hidden' : 'visible'), configurable: true,
    });
    Object.defineProperty(window, '__setHidden', {
        value: (h) => {
            hidden = h;
            document.dispatchEvent(new Event('visibilitychange'));
        },
    });
}

// Lets the page lose and regain the focus for real: Playwright otherwise tells
// every page it has the focus. Another page brought to the front takes it.
export async function takeFocusAway(context, page) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
    const other = await context.newPage();
    await other.bringToFront();
    return other;
}

// A finger on the touch screen: down at from, moving in steps to to, up there
// (from and to in CSS pixels of the viewport). A tap when from equals to.
export async function touchStroke(context, page, from, to, steps = 6) {
    const cdp = await context.newCDPSession(page);
    const point = (k) => ({
        x: from[0] + ((to[0] - from[0]) * k) / steps, y: from[1] + ((to[1] - from[1]) * k) / steps, id: 1,
        radiusX: 4, radiusY: 4, force: 1,
    });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(0)] });
    if (from[0] !== to[0] || from[1] !== to[1])
        for (let k = 1; k <= steps; k++) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point(k)] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
}

// What the canvas showed when the page got its first ArrowDown key: a copy in
// window.__atArrowDown, made before the page's own handlers see the key.
export function keepCanvasAtArrowDown() {
    window.addEventListener('keydown', (e) => {
        if (e.key !== 'ArrowDown' || window.__atArrowDown) return;
        const c = document.querySelector('canvas'), copy = document.createElement('canvas');
        copy.width = c.width;
        copy.height = c.height;
        copy.getContext('2d').drawImage(c, 0, 0);
        window.__atArrowDown = copy;
    }, true);
}

// Every keydown the page gets, with whether the page kept it from the browser,
// in window.__keys: {key, code, prevented}. Installed before the page's scripts:
// its listener runs first and reads the verdict once all listeners had the event.
export function watchKeyVerdicts() {
    const keys = [];
    Object.defineProperty(window, '__keys', { value: keys });
    window.addEventListener('keydown', (e) => {
        const entry = { key: e.key, code: e.code, prevented: null };
        keys.push(entry);
        setTimeout(() => { entry.prevented = e.defaultPrevented; }, 0);
    }, true);
}
