// Pictures as plain records {width, height, pixels} with one 0xRRGGBB word a pixel:
// the canvas read back from the page, BMP files from the native lab and xwd dumps
// from the desktop game, compared pixel for pixel or within a tolerance.
import { writeFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

export function makePicture(width, height) {
    return { width, height, pixels: new Uint32Array(width * height) };
}

// The page's game canvas as drawn (or a canvas the page keeps in a window
// property, 'window.NAME'): copied through a 2D canvas of its own size so that any
// kind of context the page uses reads back the same way. With rows ([top, count])
// only those rows are read (the others are left black): a check of a few rows,
// read back as often as it is made, stays quick on a loaded machine.
export async function readCanvas(page, selector = 'canvas', rows = null) {
    const got = await page.evaluate(([sel, band]) => {
        const c = sel.startsWith('window.') ? window[sel.slice(7)] : document.querySelector(sel);
        if (!c || c.width === 0 || c.height === 0) return null;
        const copy = document.createElement('canvas');
        copy.width = c.width;
        copy.height = c.height;
        const ctx = copy.getContext('2d', { willReadFrequently: true });
        ctx.drawImage(c, 0, 0);
        const top = band ? Math.max(0, Math.min(c.height, band[0])) : 0;
        const count = band ? Math.max(0, Math.min(c.height - top, band[1])) : c.height;
        const bytes = count > 0 ? ctx.getImageData(0, top, c.width, count).data : new Uint8ClampedArray(0);
        let text = '';
        const chunk = 0x8000;
        for (let i = 0; i < bytes.length; i += chunk)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
        return { width: c.width, height: c.height, top, rgba: btoa(text) };
    }, [selector, rows]);
    if (!got) return null;
    const rgba = Buffer.from(got.rgba, 'base64');
    const p = makePicture(got.width, got.height);
    for (let i = got.top * got.width, j = 0; j < rgba.length; i++, j += 4)
        p.pixels[i] = (rgba[j] << 16) | (rgba[j + 1] << 8) | rgba[j + 2];
    return p;
}

// A 24-bit bottom-up BMP, as the lab writes it; null when it is not one.
export function parseBmp(b) {
    if (b.length < 54 || b[0] !== 0x42 || b[1] !== 0x4d) return null;
    const width = b.readInt32LE(18), height = b.readInt32LE(22), bpp = b.readUInt16LE(28);
    const offset = b.readUInt32LE(10);
    const row = Math.floor((width * 3 + 3) / 4) * 4;
    if (bpp !== 24 || width <= 0 || height <= 0 || b.length < offset + row * height) return null;
    const p = makePicture(width, height);
    for (let y = 0; y < height; y++) {
        let at = offset + row * (height - 1 - y);
        for (let x = 0; x < width; x++, at += 3) p.pixels[y * width + x] = (b[at + 2] << 16) | (b[at + 1] << 8) | b[at];
    }
    return p;
}

// A channel under mask scaled to 0..255.
function channel(v, mask) {
    if (mask === 0) return 0;
    let shift = 0;
    while (((mask >>> shift) & 1) === 0) shift++;
    const max = mask >>> shift;
    return Math.floor((((v & mask) >>> shift) * 255 + Math.floor(max / 2)) / max);
}

// An xwd dump of a true-colour window (16 or 32 bits a pixel); null otherwise.
export function parseXwd(s) {
    if (s.length < 100) return null;
    const header = s.readUInt32BE(0), width = s.readUInt32BE(16), height = s.readUInt32BE(20);
    const byteOrder = s.readUInt32BE(28), bpp = s.readUInt32BE(44), line = s.readUInt32BE(48);
    const red = s.readUInt32BE(56), green = s.readUInt32BE(60), blue = s.readUInt32BE(64), ncolors = s.readUInt32BE(76);
    const data = header + ncolors * 12;
    if ((bpp !== 32 && bpp !== 16) || s.length < data + line * height) return null;
    const p = makePicture(width, height);
    for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
            const at = data + y * line + x * (bpp / 8);
            let v;
            if (bpp === 32) v = byteOrder === 0 ? s.readUInt32LE(at) : s.readUInt32BE(at);
            else v = byteOrder === 0 ? s.readUInt16LE(at) : s.readUInt16BE(at);
            p.pixels[y * width + x] = (channel(v, red) << 16) | (channel(v, green) << 8) | channel(v, blue);
        }
    }
    return p;
}

export function pixelAt(p, x, y) {
    return p.pixels[y * p.width + x];
}

export function rgbOf(word) {
    return [(word >>> 16) & 255, (word >>> 8) & 255, word & 255];
}

function inside(r, x, y) {
    return r && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// How two pictures differ: null when they have the same size and every pixel
// (optionally only inside or outside a rectangle) is within tolerance levels in
// each channel; otherwise a short account with the first differing pixel.
export function differences(actual, expected, { tolerance = 0, only = null, except = null } = {}) {
    if (!actual) return 'no picture';
    if (actual.width !== expected.width || actual.height !== expected.height)
        return `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
    let count = 0, first = null, worst = 0;
    for (let y = 0; y < actual.height; y++) {
        for (let x = 0; x < actual.width; x++) {
            if (only && !inside(only, x, y)) continue;
            if (except && inside(except, x, y)) continue;
            const a = rgbOf(actual.pixels[y * actual.width + x]), e = rgbOf(expected.pixels[y * actual.width + x]);
            const d = Math.max(Math.abs(a[0] - e[0]), Math.abs(a[1] - e[1]), Math.abs(a[2] - e[2]));
            worst = Math.max(worst, d);
            if (d > tolerance) {
                count++;
                if (!first) first = { x, y, a, e };
            }
        }
    }
    if (count === 0) return null;
    return `${count} pixels differ by more than ${tolerance} (worst ${worst}); first at ` +
        `(${first.x}, ${first.y}): rgb(${first.a}) instead of rgb(${first.e})`;
}

export function samePicture(a, b, options) {
    return differences(a, b, options) === null;
}

// Writes a picture as a 24-bit BMP, for a look at what a failed test saw.
export function writeBmp(path, p) {
    const row = Math.floor((p.width * 3 + 3) / 4) * 4;
    const b = Buffer.alloc(54 + row * p.height);
    b.write('BM', 0, 'latin1');
    b.writeUInt32LE(b.length, 2);
    b.writeUInt32LE(54, 10);
    b.writeUInt32LE(40, 14);
    b.writeInt32LE(p.width, 18);
    b.writeInt32LE(p.height, 22);
    b.writeUInt16LE(1, 26);
    b.writeUInt16LE(24, 28);
    b.writeUInt32LE(row * p.height, 34);
    for (let y = 0; y < p.height; y++) {
        let at = 54 + row * (p.height - 1 - y);
        for (let x = 0; x < p.width; x++, at += 3) {
            const v = p.pixels[y * p.width + x];
            b[at] = v & 255;
            b[at + 1] = (v >>> 8) & 255;
            b[at + 2] = (v >>> 16) & 255;
        }
    }
    writeFileSync(path, b);
}

// How far a picture is from another inside a rectangle, channel by channel, as
// two JPEG decoders' pictures are compared: the largest difference in levels,
// the mean, and the share of channels more than few levels apart.
export function decoderDistance(a, b, r, few = 4) {
    if (!a || a.width !== b.width || a.height !== b.height) return null;
    let largest = 0, total = 0, beyond = 0, channels = 0;
    for (let y = r.top; y < r.bottom; y++) {
        for (let x = r.left; x < r.right; x++) {
            const p = rgbOf(a.pixels[y * a.width + x]), q = rgbOf(b.pixels[y * a.width + x]);
            for (let k = 0; k < 3; k++) {
                const d = Math.abs(p[k] - q[k]);
                largest = Math.max(largest, d);
                total += d;
                beyond += d > few ? 1 : 0;
                channels++;
            }
        }
    }
    return { largest, mean: total / channels, shareBeyondFew: beyond / channels };
}

// A picture shrunk to w x h by the area average, worked out on its own from what it
// means: each target pixel is the mean, rounded half up, of the source area it
// covers (source pixel i spans [i * w, (i + 1) * w) and target pixel j spans
// [j * sw, (j + 1) * sw) on a common axis, rows likewise), so every weight is whole.
export function areaAverage(p, w, h) {
    const sw = p.width, sh = p.height, out = makePicture(w, h), divisor = sw * sh;
    const overlaps = (from, to) => {  // for each target index: [source index, weight] pairs
        const list = [];
        for (let j = 0; j < to; j++) {
            const spans = [];
            for (let i = Math.floor((j * from) / to); i < from && i * to < (j + 1) * from; i++) {
                const weight = Math.min((i + 1) * to, (j + 1) * from) - Math.max(i * to, j * from);
                if (weight > 0) spans.push([i, weight]);
            }
            list.push(spans);
        }
        return list;
    };
    const columns = overlaps(sw, w), rows = overlaps(sh, h);
    for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) {
            let r = 0, g = 0, b = 0;
            for (const [sy, wy] of rows[y]) {
                for (const [sx, wx] of columns[x]) {
                    const v = p.pixels[sy * sw + sx], weight = wx * wy;
                    r += ((v >>> 16) & 255) * weight;
                    g += ((v >>> 8) & 255) * weight;
                    b += (v & 255) * weight;
                }
            }
            const half = Math.floor(divisor / 2), mean = (s) => Math.floor((s + half) / divisor);
            out.pixels[y * w + x] = (mean(r) << 16) | (mean(g) << 8) | mean(b);
        }
    }
    return out;
}

// Each pixel of p as a k x k block.
export function blocks(p, k) {
    const out = makePicture(p.width * k, p.height * k);
    for (let y = 0; y < out.height; y++)
        for (let x = 0; x < out.width; x++) out.pixels[y * out.width + x] = p.pixels[Math.floor(y / k) * p.width + Math.floor(x / k)];
    return out;
}

// An 8-bit RGB or RGBA PNG without interlacing (as Chromium writes its
// screenshots), as a picture.
export function parsePng(b) {
    if (b.readUInt32BE(0) !== 0x89504e47) return null;
    let at = 8, width = 0, height = 0, type = 0, depth = 0;
    const data = [];
    while (at < b.length) {
        const length = b.readUInt32BE(at), kind = b.toString('latin1', at + 4, at + 8);
        if (kind === 'IHDR') {
            width = b.readUInt32BE(at + 8);
            height = b.readUInt32BE(at + 12);
            depth = b[at + 16];
            type = b[at + 17];
        } else if (kind === 'IDAT') {
            data.push(b.subarray(at + 8, at + 8 + length));
        }
        at += 12 + length;
    }
    const channels = type === 6 ? 4 : type === 2 ? 3 : 0;
    if (depth !== 8 || channels === 0) return null;
    const raw = inflateSync(Buffer.concat(data)), stride = width * channels, p = makePicture(width, height);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; i++) {
            const left = i >= channels ? line[i - channels] : 0, up = previous[i], corner = i >= channels ? previous[i - channels] : 0;
            let add = 0;
            if (filter === 1) add = left;
            else if (filter === 2) add = up;
            else if (filter === 3) add = Math.floor((left + up) / 2);
            else if (filter === 4) {
                const e = left + up - corner, da = Math.abs(e - left), db = Math.abs(e - up), dc = Math.abs(e - corner);
                add = da <= db && da <= dc ? left : db <= dc ? up : corner;
            }
            line[i] = (line[i] + add) & 255;
        }
        for (let x = 0; x < width; x++)
            p.pixels[y * width + x] = (line[x * channels] << 16) | (line[x * channels + 1] << 8) | line[x * channels + 2];
        previous = line;
    }
    return p;
}
