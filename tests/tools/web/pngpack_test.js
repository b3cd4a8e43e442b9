// The browser build's PNG packer: smaller files, the same pixels in the same format, the other
// chunks kept, and nothing written that decodes differently. Run by tools/web.sh --test.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {pack, verify, packFile, decode, chunk, SIGNATURE} = require('../../../tools/web/pngpack.js');

const ROOT = path.join(__dirname, '..', '..', '..');
const CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4};

// A PNG with every row unfiltered and stored without compression, its pixel data split over two
// IDAT chunks, with the extra chunks given placed before the data and a text after it.
function makePng({width, height, depth = 8, colour, extra = [], interlace = 0, pixel}) {
    const stride = Math.ceil((width * CHANNELS[colour] * depth) / 8);
    const raw = Buffer.alloc(height * (stride + 1));
    for (let y = 0; y < height; y++) {
        for (let x = 0; x < stride; x++) raw[y * (stride + 1) + 1 + x] = pixel(x, y) & 255;
    }
    const head = Buffer.alloc(13);
    head.writeUInt32BE(width, 0);
    head.writeUInt32BE(height, 4);
    head[8] = depth;
    head[9] = colour;
    head[12] = interlace;
    const data = zlib.deflateSync(raw, {level: 0});
    const half = data.length >> 1;
    return Buffer.concat([SIGNATURE, chunk('IHDR', head), ...extra.map(([k, b]) => chunk(k, b)),
        chunk('IDAT', data.subarray(0, half)), chunk('IDAT', data.subarray(half)),
        chunk('tEXt', Buffer.from('Comment\0kept')), chunk('IEND', Buffer.alloc(0))]);
}

function kinds(png) {
    return decode(png).list.map(c => c.kind).filter((k, i, all) => k !== 'IDAT' || all[i - 1] !== 'IDAT');
}

// Smooth with a little noise, so that the row filters have something to win.
const shaded = (x, y) => x * 3 + y * 5 + ((x * 7919 + y * 104729) % 5);
const palette = [['PLTE', Buffer.from(Array.from({length: 48}, (_, i) => i * 5))], ['tRNS', Buffer.from([0, 128, 255])]];

const FORMATS = [
    {name: 'grey', colour: 0, width: 61, height: 40},
    {name: 'RGB', colour: 2, width: 64, height: 48},
    {name: 'RGBA', colour: 6, width: 33, height: 50},
    {name: 'grey + alpha', colour: 4, width: 40, height: 40},
    {name: 'palette with transparency', colour: 3, width: 50, height: 30, extra: palette,
        pixel: (x, y) => (x + y) % 16},
    {name: 'RGB, 16 bits', colour: 2, depth: 16, width: 20, height: 30},
    {name: 'grey, 1 bit, odd width', colour: 0, depth: 1, width: 37, height: 45, pixel: (x, y) => (x * y) % 3 ? 0x55 : 0xf0},
    {name: 'one column', colour: 6, width: 1, height: 200},
    {name: 'RGB noise', colour: 2, width: 24, height: 24, pixel: (x, y) => Math.imul(x * 31 + y, 2654435761) >>> 24},
];

for (const deflate of [undefined, rows => zlib.deflateSync(rows, {level: 9})]) {
    const by = deflate ? 'zlib' : 'zopfli';
    test(`packed by ${by}: smaller, same pixels and header, other chunks kept in order`, () => {
        for (const f of FORMATS) {
            const png = makePng({pixel: shaded, ...f});
            const out = pack(png, deflate);
            assert.ok(out.length < png.length, `${f.name}: ${out.length} not below ${png.length}`);
            assert.ok(decode(out).pixels.equals(decode(png).pixels), `${f.name}: pixels`);
            assert.deepStrictEqual(decode(out).list[0].body, decode(png).list[0].body, `${f.name}: header`);
            assert.deepStrictEqual(kinds(out), kinds(png), `${f.name}: chunks`);
        }
    });
}

test('an interlaced picture is left as it is', () => {
    const png = makePng({colour: 2, width: 16, height: 16, interlace: 1, pixel: shaded});
    assert.ok(pack(png).equals(png));
});

test('the check refuses a packed picture whose pixels or format differ', () => {
    const png = makePng({colour: 6, width: 30, height: 20, pixel: shaded});
    const cases = [
        {name: 'one byte changed', png: makePng({colour: 6, width: 30, height: 20, pixel: (x, y) => shaded(x, y) + (x === 9 && y === 7)}),
            message: /pixels differ/},
        {name: 'same bytes as RGB', png: makePng({colour: 2, width: 40, height: 20, pixel: (x, y) => shaded(x, y)}),
            message: /header differs/},
    ];
    verify(png, pack(png));
    for (const c of cases) assert.throws(() => verify(png, pack(c.png)), c.message, c.name);
});

test('a cached packing is used only while it holds the source pixels', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pngpack-test-'));
    try {
        const src = path.join(dir, 'a.png'), out = path.join(dir, 'out', 'a.png'), cache = path.join(dir, 'cache');
        fs.writeFileSync(src, makePng({colour: 2, width: 64, height: 64, pixel: shaded}));
        packFile(src, out, cache);
        const [entry] = fs.readdirSync(cache);
        assert.ok(fs.readFileSync(path.join(cache, entry)).equals(fs.readFileSync(out)));
        const other = makePng({colour: 2, width: 64, height: 64, pixel: (x, y) => x ^ y});
        for (const planted of [other, Buffer.from('not a picture')]) {
            fs.writeFileSync(path.join(cache, entry), planted);
            fs.rmSync(out);
            packFile(src, out, cache);
            verify(fs.readFileSync(src), fs.readFileSync(out));
        }
    } finally {
        fs.rmSync(dir, {recursive: true, force: true});
    }
});

// ImageMagick decodes by its own code, so a fault shared by the packer's filter and its check
// shows there.
function sameInImageMagick(a, b) {
    const run = childProcess.spawnSync('compare', ['-metric', 'AE', a, b, 'null:'], {encoding: 'utf8'});
    assert.strictEqual(run.error, undefined, 'ImageMagick compare runs');
    return run.stderr.trim() === '0';
}

test('packed with each row filter, the pictures decode the same in ImageMagick', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pngpack-test-'));
    try {
        for (const f of FORMATS) {
            const src = path.join(dir, 'src.png'), png = makePng({pixel: shaded, ...f});
            fs.writeFileSync(src, png);
            for (const choice of [0, 1, 2, 3, 4, 'adaptive']) {
                const out = path.join(dir, 'out.png'), packed = pack(png, rows => zlib.deflateSync(rows), [choice]);
                assert.ok(!packed.equals(png), `${f.name}, filter ${choice}: packed`);
                fs.writeFileSync(out, packed);
                assert.ok(sameInImageMagick(src, out), `${f.name}, filter ${choice}`);
            }
        }
    } finally {
        fs.rmSync(dir, {recursive: true, force: true});
    }
});

test("the game's own art, packed, decodes to the same pixels in ImageMagick", () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pngpack-test-'));
    try {
        for (const name of ['item_2.png', 'bt_setting.png']) {
            const src = path.join(ROOT, 'resources', 'Images', name), out = path.join(dir, name);
            packFile(src, out, null);
            assert.ok(fs.statSync(out).size < fs.statSync(src).size, name);
            assert.ok(sameInImageMagick(src, out), name);
        }
    } finally {
        fs.rmSync(dir, {recursive: true, force: true});
    }
});
