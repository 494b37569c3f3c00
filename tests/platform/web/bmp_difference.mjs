// Compares two 24-bit BMP files pixel by pixel and prints one line:
//   "differing N largest L" (N pixels with any channel differing, L the largest
//   difference of one channel), or "sizes differ WxH WxH". Exit 0 when both were
//   read, 2 when either is not a picture this reads.
//   node bmp_difference.mjs A.bmp B.bmp
import { readFileSync } from 'node:fs';

function readBmp(path) {
    const b = readFileSync(path);
    if (b.length < 54 || b.toString('latin1', 0, 2) !== 'BM' || b.readUInt16LE(28) !== 24) return null;
    const width = b.readInt32LE(18), height = b.readInt32LE(22), offset = b.readUInt32LE(10);
    const row = Math.floor((width * 3 + 3) / 4) * 4;
    if (width <= 0 || height === 0 || b.length < offset + row * Math.abs(height)) return null;
    return { b, width, height, offset, row };
}

const [a, b] = process.argv.slice(2).map(readBmp);
if (!a || !b) {
    console.log('not a 24-bit BMP');
    process.exit(2);
}
if (a.width !== b.width || a.height !== b.height) {
    console.log(`sizes differ ${a.width}x${a.height} ${b.width}x${b.height}`);
    process.exit(0);
}
let differing = 0, largest = 0;
for (let y = 0; y < Math.abs(a.height); y++) {
    for (let x = 0; x < a.width; x++) {
        let any = false;
        for (let c = 0; c < 3; c++) {
            const d = Math.abs(a.b[a.offset + y * a.row + 3 * x + c] - b.b[b.offset + y * b.row + 3 * x + c]);
            if (d > 0) any = true;
            if (d > largest) largest = d;
        }
        if (any) differing++;
    }
}
console.log(`differing ${differing} largest ${largest}`);
