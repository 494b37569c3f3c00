// The native build as the reference the page is held against: the lab's pictures
// and traces, the desktop game's own window on a private X server, the desktop
// game's refusal of a starting stage.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseBmp, parseXwd, samePicture } from './pictures.mjs';
import { waitFor, settle } from './wait.mjs';

function run(file, args, env = process.env) {
    return new Promise((resolve) => {
        execFile(file, args, { env, encoding: 'buffer', maxBuffer: 256 << 20 }, (error, stdout, stderr) => {
            resolve({ code: error ? (typeof error.code === 'number' ? error.code : -1) : 0, stdout, stderr });
        });
    });
}

// `wimbo-lab shot` with the options given, as a picture.
export async function labShot(nativeDir, options) {
    const folder = mkdtempSync(join(tmpdir(), 'wimbo-web-shot-'));
    try {
        const out = join(folder, 'shot.bmp');
        const r = await run(join(nativeDir, 'wimbo-lab'), ['shot', ...options, '--out', out]);
        if (r.code !== 0) throw new Error(`wimbo-lab shot ${options.join(' ')}: exit ${r.code}: ${r.stderr}`);
        return parseBmp(readFileSync(out));
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// The lab's trace of a match, one record a step.
export async function labTrace(nativeDir, options) {
    const r = await run(join(nativeDir, 'wimbo-lab'), ['sim', ...options]);
    if (r.code !== 0) throw new Error(`wimbo-lab sim ${options.join(' ')}: exit ${r.code}: ${r.stderr}`);
    const names = ['i', 'state', 'stage', 'score', 'steps', 'px', 'py', 'ph', 'pt', 'ex', 'ey', 'eh'];
    return r.stdout.toString().trim().split('\n').map((line) => {
        const v = line.split(' ').map(Number);
        return Object.fromEntries(names.map((n, k) => [n, v[k]]));
    });
}

// What the desktop game says on standard error when it refuses a command line.
export async function nativeRefusal(nativeDir, args) {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const r = await run(join(nativeDir, 'wimbo-dash'), args, env);
    return { code: r.code, stderr: r.stderr.toString() };
}

// A private X server of w x h at 24 bits; {display, stop}.
async function startXvfb(w, h) {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${w}x${h}x24`, '-nolisten', 'tcp', '-noreset'],
        { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    x.stdio[3].on('data', (d) => { text += d.toString(); });
    await waitFor(() => /\n/.test(text) || x.exitCode !== null, 'Xvfb names its display', 180);
    if (!/^\d+\n/.test(text)) throw new Error('Xvfb did not start');
    return { display: ':' + text.trim(), stop: () => x.kill() };
}

// The desktop game's window: what a player sees in it on a monitor of w x h with no
// window manager (the frame adds nothing), at the client size given or fullscreen.
export async function desktopPicture(nativeDir, { monitor, stage = 1, client = null, fullscreen = false }) {
    const [mw, mh] = monitor;
    const x = await startXvfb(mw, mh);
    const env = { ...process.env, DISPLAY: x.display, SDL_AUDIODRIVER: 'dummy' };
    delete env.WAYLAND_DISPLAY;
    delete env.SDL_VIDEODRIVER;
    // NOTE: the game's fullscreen is the window manager's business: without one
    // the window keeps its size, so the fullscreen picture is taken under openbox.
    const manager = fullscreen ? spawn('openbox', ['--sm-disable'], { env, stdio: 'ignore' }) : null;
    const xdotool = async (...args) => (await run('xdotool', args, env)).stdout.toString().trim();
    let game = null;
    try {
        if (manager) {
            await waitFor(async () => /window id/.test((await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], env)).stdout),
                'the window manager to run');
        }
        game = spawn(join(nativeDir, 'wimbo-dash'), [`--stage=${stage}`], { env, stdio: 'ignore' });
        let window = '';
        // The game measures the window frame on a small window of its own first:
        // its window is the one that grows to the client size placed on the screen.
        await waitFor(async () => {
            const ids = (await xdotool('search', '--onlyvisible', '--name', 'Wimbo Dash')).split('\n').filter(Boolean);
            for (const id of ids) {
                const g = await xdotool('getwindowgeometry', id);
                const m = /Geometry: (\d+)x(\d+)/.exec(g);
                if (m && Number(m[1]) > 100) { window = id; return true; }
            }
            return false;
        }, 'the desktop game shows its window', 180);
        if (fullscreen) {
            await xdotool('windowfocus', '--sync', window);
            await xdotool('key', 'F11');
        } else if (client) await xdotool('windowsize', window, String(client[0]), String(client[1]));
        // Unless resized or fullscreen, the window keeps the size the game placed it at.
        const want = fullscreen ? [mw, mh] : client;
        const capture = async () => {
            const r = await run('xwd', ['-silent', '-id', window], env);
            return r.code === 0 ? parseXwd(r.stdout) : null;
        };
        const fits = (p) => p && (!want || (p.width === want[0] && p.height === want[1]));
        return await settle(capture, fits, samePicture, `the desktop game's window at ${want ? want.join('x') : 'its size'}`);
    } finally {
        if (game) game.kill();
        if (manager) manager.kill();
        x.stop();
    }
}
