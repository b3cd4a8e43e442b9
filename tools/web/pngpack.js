#!/usr/bin/env node
// Writes a game PNG for the browser's data file, stored smaller: rows filtered and deflated by
// zopfli. The desktop keeps its PNGs unfiltered for a fast decode from disk; a browser downloads
// them first, and there the bytes cost more than the decode. The packed PNG is decoded again and written only when its pixels equal the original's.
//
//   node tools/web/pngpack.js [--cache DIR] SOURCE.png OUT.png
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const os = require('os');
const crypto = require('crypto');
const childProcess = require('child_process');

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4};

function chunks(data) {
    if (data.length < 8 || !data.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG');
    const list = [];
    for (let i = 8; i < data.length;) {
        if (i + 12 > data.length) throw new Error('truncated chunk');
        const n = data.readUInt32BE(i);
        if (i + 12 + n > data.length) throw new Error('truncated chunk');
        list.push({kind: data.toString('latin1', i + 4, i + 8), body: data.subarray(i + 8, i + 8 + n)});
        i += 12 + n;
    }
    if (list.length === 0 || list[0].kind !== 'IHDR' || list[0].body.length !== 13) throw new Error('no IHDR first');
    return list;
}

// The picture's rows as stored, before any filter: what a decoder hands on.
function decode(data) {
    const list = chunks(data);
    const h = list[0].body;
    const width = h.readUInt32BE(0), height = h.readUInt32BE(4);
    const depth = h[8], colour = h[9], interlace = h[12];
    if (!(colour in CHANNELS) || ![1, 2, 4, 8, 16].includes(depth)) throw new Error('unknown pixel format');
    const bits = CHANNELS[colour] * depth;
    const shape = {width, height, bpp: Math.max(1, bits >> 3), stride: Math.ceil((width * bits) / 8), interlace};
    const idat = Buffer.concat(list.filter(c => c.kind === 'IDAT').map(c => c.body));
    if (interlace) return {list, shape, pixels: null};
    const raw = zlib.inflateSync(idat);
    if (raw.length !== height * (shape.stride + 1)) throw new Error('image data of the wrong length');
    return {list, shape, pixels: unfilter(raw, shape)};
}

function paeth(a, b, c) {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The predictor of byte x of a row from its left (a), above (b) and upper-left (c) neighbours.
function predict(kind, a, b, c) {
    switch (kind) {
        case 0: return 0;
        case 1: return a;
        case 2: return b;
        case 3: return (a + b) >> 1;
        case 4: return paeth(a, b, c);
    }
    throw new Error('filter type ' + kind);
}

function unfilter(raw, {height, stride, bpp}) {
    const out = Buffer.alloc(height * stride);
    for (let y = 0; y < height; y++) {
        const kind = raw[y * (stride + 1)], src = y * (stride + 1) + 1, at = y * stride;
        for (let x = 0; x < stride; x++) {
            const a = x >= bpp ? out[at + x - bpp] : 0, b = y ? out[at - stride + x] : 0;
            const c = x >= bpp && y ? out[at - stride + x - bpp] : 0;
            out[at + x] = (raw[src + x] + predict(kind, a, b, c)) & 255;
        }
    }
    return out;
}

// One row filtered by one kind into dst (filter byte first); returns the sum of the bytes as
// signed values, the usual measure of how well a row will compress.
function filterRow(pixels, {stride, bpp}, y, kind, dst, off) {
    const at = y * stride;
    let cost = 0;
    dst[off] = kind;
    for (let x = 0; x < stride; x++) {
        const a = x >= bpp ? pixels[at + x - bpp] : 0, b = y ? pixels[at - stride + x] : 0;
        const c = x >= bpp && y ? pixels[at - stride + x - bpp] : 0;
        const v = (pixels[at + x] - predict(kind, a, b, c)) & 255;
        dst[off + 1 + x] = v;
        cost += v < 128 ? v : 256 - v;
    }
    return cost;
}

// The rows filtered one kind throughout (0-4), or each row by its cheapest kind ('adaptive').
function filtered(pixels, shape, choice) {
    const {height, stride} = shape, out = Buffer.alloc(height * (stride + 1)), row = Buffer.alloc(stride + 1);
    for (let y = 0; y < height; y++) {
        const off = y * (stride + 1);
        if (choice !== 'adaptive') {
            filterRow(pixels, shape, y, choice, out, off);
            continue;
        }
        let best = Infinity;
        for (let kind = 0; kind <= 4; kind++) {
            const cost = filterRow(pixels, shape, y, kind, row, 0);
            if (cost < best) {
                best = cost;
                row.copy(out, off);
            }
        }
    }
    return out;
}

function chunk(kind, body) {
    const head = Buffer.alloc(8), tail = Buffer.alloc(4);
    head.writeUInt32BE(body.length, 0);
    head.write(kind, 4, 'latin1');
    tail.writeUInt32BE(crc32(head.subarray(4), body), 0);
    return Buffer.concat([head, body, tail]);
}

let crcTable = null;
function crc32(...parts) {
    if (!crcTable) {
        crcTable = new Int32Array(256);
        for (let n = 0; n < 256; n++) {
            let c = n;
            for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
            crcTable[n] = c;
        }
    }
    let c = -1;
    for (const p of parts) for (const byte of p) c = crcTable[(c ^ byte) & 255] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
}

// The filtered rows that deflate smallest at zlib's highest level, of the choices given.
function bestRows(pixels, shape, choices) {
    let best = null;
    for (const choice of choices) {
        const rows = filtered(pixels, shape, choice);
        const size = zlib.deflateSync(rows, {level: 9, memLevel: 9}).length;
        if (!best || size < best.size) best = {rows, size};
    }
    return best.rows;
}

// Zopfli's deflate (Debian's zopfli) finds matches zlib's misses: about a tenth smaller again.
function zopfli(rows) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pngpack-'));
    try {
        const file = path.join(dir, 'rows');
        fs.writeFileSync(file, rows);
        const run = childProcess.spawnSync('zopfli', ['--zlib', '--i5', '-c', file],
            {maxBuffer: rows.length + 1048576});
        if (run.error) throw new Error('cannot run zopfli: ' + run.error.message);
        if (run.status !== 0) throw new Error('zopfli failed: ' + run.stderr.toString().trim());
        return run.stdout;
    } finally {
        fs.rmSync(dir, {recursive: true, force: true});
    }
}

// The PNG with its pixel data deflated anew, the original's other chunks in their places; the
// original itself when nothing is smaller or it is interlaced.
function pack(data, deflate = zopfli, choices = ['adaptive', 0, 1, 2, 4]) {
    const {list, shape, pixels} = decode(data);
    if (!pixels) return data;
    const rows = bestRows(pixels, shape, choices);
    const packed = deflate(rows);
    const parts = [SIGNATURE];
    let placed = false;
    for (const c of list) {
        if (c.kind !== 'IDAT') parts.push(chunk(c.kind, c.body));
        else if (!placed) {
            parts.push(chunk('IDAT', packed));
            placed = true;
        }
    }
    const out = Buffer.concat(parts);
    if (out.length >= data.length) return data;
    verify(data, out);
    return out;
}

// Throws unless both PNGs hold the same pixels in the same format.
function verify(original, packed) {
    const a = decode(original), b = decode(packed);
    if (!a.list[0].body.equals(b.list[0].body)) throw new Error('packed header differs from the original');
    if (!a.pixels || !b.pixels || !a.pixels.equals(b.pixels)) throw new Error('packed pixels differ from the original');
}

// Packs SOURCE into OUT. With a cache folder, a source packed before (same bytes, same packer)
// is taken from there, checked against the source again.
function packFile(source, out, cache) {
    const data = fs.readFileSync(source);
    let packed = null, keep = null;
    if (cache) {
        const key = crypto.createHash('sha256').update(fs.readFileSync(__filename)).update(data).digest('hex');
        keep = path.join(cache, key + '.png');
        if (fs.existsSync(keep)) {
            packed = fs.readFileSync(keep);
            try {
                verify(data, packed);
            } catch (e) {
                packed = null;
            }
        }
    }
    if (!packed) {
        packed = pack(data);
        if (keep) {
            fs.mkdirSync(cache, {recursive: true});
            fs.writeFileSync(keep + '.' + process.pid, packed);
            fs.renameSync(keep + '.' + process.pid, keep);
        }
    }
    fs.mkdirSync(path.dirname(out), {recursive: true});
    fs.writeFileSync(out + '.tmp', packed);
    fs.renameSync(out + '.tmp', out);
    return {before: data.length, after: packed.length};
}

function main(args) {
    let cache = null;
    if (args[0] === '--cache' && args.length === 4) {
        cache = args[1];
        args = args.slice(2);
    }
    if (args.length !== 2) {
        console.error('usage: pngpack.js [--cache DIR] SOURCE.png OUT.png');
        return 2;
    }
    try {
        packFile(args[0], args[1], cache);
    } catch (e) {
        console.error('pngpack: ' + args[0] + ': ' + e.message);
        return 1;
    }
    return 0;
}

module.exports = {pack, verify, packFile, decode, chunk, SIGNATURE};
if (require.main === module) process.exitCode = main(process.argv.slice(2));
