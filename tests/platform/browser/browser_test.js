// The browser build in headless Chromium: each step drives the page as a player would, looks at
// it in a screenshot (kept in --out), and checks what the game's tree dump says. Prints the
// figures (sizes, first frame, frame times, picture against the native build) and a closing
// "N passed, N failed" line; exits non-zero when a step failed.
//
//   node browser_test.js --dist build-web/dist --native build-test/app/velmora --out DIR
'use strict';
const {spawn, spawnSync, execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['dist', 'native', 'out'])
    if (!args[need]) throw new Error('browser_test.js needs --' + need);
const dist = path.resolve(args.dist), out = path.resolve(args.out);
fs.mkdirSync(out, {recursive: true});
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-browser-'));
const chromium = args.chromium || findOnPath(['chromium', 'chromium-browser']);
const W = 540, H = 960;
// The first start asks nothing and shows no ad, so the idle screen is the same on both sides.
const QUIET = ['notifications.permission=deny', 'ads.fill=0'];

// Minutes after the first start the test plays at (its UTC clock).
const T0 = Date.parse('2026-12-20T10:00:00Z');
const at = minutes => new Date(T0 + minutes * 60000).toISOString().replace(/\.\d+Z$/, 'Z');

async function waitForFirstFrame(page) {
    await page.waitForFunction(() => document.getElementById('cover').style.display === 'none', {timeout: 30000});
}

// The page goes to the background and comes back, as when the player switches tabs.
async function hide(page, hidden) {
    await page.evaluate(h => {
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
        document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
}

async function background(page) {
    await hide(page, true);
    await sleep(300);
    await hide(page, false);
}

// The path of the first node of that name, in #k steps below its root.
function pathOf(roots, name) {
    const walk = (node, p) => {
        if (node.name === name) return p;
        for (let i = 0; i < (node.children || []).length; ++i) {
            const found = walk(node.children[i], p + '/#' + i);
            if (found) return found;
        }
        return null;
    };
    for (const r of roots) {
        const found = walk(r, r.name);
        if (found) return found;
    }
    return null;
}

// Links and notifications are recorded; the notification is still made.
const RECORDER = () => {
    window.__opened = [];
    window.open = (...a) => { window.__opened.push(a); return null; };
    window.__shown = [];
    const Real = window.Notification;
    if (Real) {
        const Recorded = function(title, options) {
            window.__shown.push({title, body: options && options.body});
            return new Real(title, options);
        };
        Object.defineProperty(Recorded, 'permission', {get: () => Real.permission});
        Recorded.requestPermission = (...a) => Real.requestPermission(...a);
        window.Notification = Recorded;
    }
};

function findOnPath(names) {
    for (const dir of (process.env.PATH || '').split(':'))
        for (const n of names)
            if (dir && fs.existsSync(path.join(dir, n))) return path.join(dir, n);
    throw new Error('no chromium on PATH (apt-get install chromium)');
}

const sleep = ms => new Promise(r => setTimeout(r, ms));
const results = [];
const figures = [];

// --- the local server: dist/ and /cross/ on one origin ---
async function startServer() {
    const portFile = path.join(tmp, 'port');
    const server = spawn('python3', [path.join(__dirname, '../../../tools/crosspromo_server.py'), '--port', '0',
                                     '--port-file', portFile, '--static', dist,
                                     '--link', 'https://example.com/comet-garden'],
                         {stdio: ['ignore', 'ignore', 'pipe']});
    server.stderr.on('data', () => {});
    for (let i = 0; i < 100 && !fs.existsSync(portFile); ++i) await sleep(50);
    const port = Number(fs.readFileSync(portFile, 'utf8'));
    return {server, origin: 'http://127.0.0.1:' + port};
}

async function launch(profile) {
    const flags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                   '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-gpu',
                   '--autoplay-policy=no-user-gesture-required'];
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    return puppeteer.launch({executablePath: chromium, headless: true, args: flags, userDataDir: profile,
                             defaultViewport: {width: W, height: H, deviceScaleFactor: 1}});
}

// Opens the game and waits for its first drawn frame; the time is from navigation.
async function open(browser, url) {
    const page = await browser.newPage();
    const log = [];
    page.on('console', m => log.push(m.text()));
    page.on('pageerror', e => log.push('page error: ' + e.message));
    page.log = log;
    await page.evaluateOnNewDocument(RECORDER);
    await page.goto(url);
    await waitForFirstFrame(page);
    const line = log.find(l => l.startsWith('velmora: first frame at '));
    page.firstFrameMs = line ? Number(line.split(' ')[4]) : NaN;
    return page;
}

async function tree(page) {
    return JSON.parse(await page.evaluate(() => window.velmora.dumpTree()));
}

function find(roots, pathText) {
    let nodes = roots, node = null;
    for (const seg of pathText.split('/')) {
        node = seg.startsWith('#') ? nodes[Number(seg.slice(1))] : nodes.find(n => n.name === seg);
        if (!node) return null;
        nodes = node.children || [];
    }
    return node;
}

const CREDITS = '_canvas/GameView/Stat Box/Credit/#1';
const SPIN = '_canvas/GameView/Button Box/#0';
const FREE = '_canvas/GameView/Button Box/#4';

function textOf(roots, p) {
    const n = find(roots, p);
    return n && n.text ? n.text.text : null;
}

async function click(page, nodePath) {
    const at = await page.evaluate(p => window.velmora.locate(p), nodePath);
    if (!at) throw new Error('no node ' + nodePath + ' on screen');
    await page.mouse.click(at.x, at.y);
}

async function shot(page, name) {
    const file = path.join(out, name + '.png');
    await page.screenshot({path: file});
    return file;
}

// --- PNG decoding for the picture comparison (8-bit RGB or RGBA, as both sides write) ---
function readPng(file) {
    const b = fs.readFileSync(file);
    let pos = 8, w = 0, h = 0, type = 0;
    const idat = [];
    while (pos < b.length) {
        const len = b.readUInt32BE(pos), kind = b.toString('latin1', pos + 4, pos + 8);
        const data = b.subarray(pos + 8, pos + 8 + len);
        if (kind === 'IHDR') {
            w = data.readUInt32BE(0), h = data.readUInt32BE(4), type = data[9];
            if (data[8] !== 8 || (type !== 2 && type !== 6) || data[12] !== 0)
                throw new Error(file + ': not an 8-bit RGB(A) picture');
        } else if (kind === 'IDAT') {
            idat.push(data);
        }
        pos += 12 + len;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat)), bpp = type === 6 ? 4 : 3, stride = w * bpp;
    const px = Buffer.alloc(w * h * 4), prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
    for (let y = 0; y < h; ++y) {
        const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; ++x) {
            const a = x >= bpp ? row[x - bpp] : 0, up = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
            let v = line[x];
            if (f === 1) v += a;
            else if (f === 2) v += up;
            else if (f === 3) v += (a + up) >> 1;
            else if (f === 4) {
                const p = a + up - c, pa = Math.abs(p - a), pb = Math.abs(p - up), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
            }
            row[x] = v & 255;
        }
        for (let x = 0; x < w; ++x)
            for (let k = 0; k < 4; ++k) px[(y * w + x) * 4 + k] = k < bpp ? row[x * bpp + k] : 255;
        row.copy(prev);
    }
    return {w, h, px};
}

// The reference-picture rule of the renderer's tests: no channel off by more than 24, on at most
// one pixel in a thousand.
function comparePictures(a, b) {
    if (a.w !== b.w || a.h !== b.h) return {bad: Infinity, allowed: 0};
    let bad = 0;
    for (let i = 0; i < a.w * a.h; ++i) {
        let worst = 0;
        for (let k = 0; k < 3; ++k) worst = Math.max(worst, Math.abs(a.px[i * 4 + k] - b.px[i * 4 + k]));
        if (worst > 24) ++bad;
    }
    return {bad, allowed: Math.floor(a.w * a.h / 1000)};
}

function percentile(values, p) {
    const s = [...values].sort((x, y) => x - y);
    return s.length ? s[Math.min(s.length - 1, Math.floor(p / 100 * s.length))] : NaN;
}

async function step(name, fn) {
    const started = Date.now();
    try {
        await fn();
        results.push({name, ok: true});
        console.log('ok    ' + name + ' (' + ((Date.now() - started) / 1000).toFixed(1) + ' s)');
    } catch (e) {
        results.push({name, ok: false});
        console.log('FAIL  ' + name + ': ' + (e && e.message ? e.message : e));
    }
}

function check(ok, what) {
    if (!ok) throw new Error(what);
}

function query(sims, extra) {
    const q = new URLSearchParams();
    for (const s of sims) q.append('sim', s);
    for (const [k, v] of Object.entries(extra || {})) q.append(k, v);
    return '/?' + q.toString();
}

(async () => {
    const {server, origin} = await startServer();
    let browser = null;
    try {
        browser = await launch(path.join(tmp, 'profile'));
        let page = null;

        await step('the page loads and draws its first frame', async () => {
            page = await open(browser, origin + query(QUIET, {seed: 90, utc: at(0)}));
            await shot(page, '01-loaded');
            figures.push(['first drawn frame after navigation', page.firstFrameMs.toFixed(0) + ' ms', '<= 1500 ms']);
            check(Number.isFinite(page.firstFrameMs), 'no first-frame time in the console');
        });

        await step('the idle main screen matches the native headless picture', async () => {
            check(page, 'no page');
            const nativeFile = path.join(out, '02-native.png');
            const run = spawnSync(path.resolve(args.native),
                ['--headless', '--screen', W + 'x' + H, '--dpi', '160', '--seed', '90', '--utc', at(0), '--frames', '180',
                 '--sim', QUIET[0], '--sim', QUIET[1], '--data-dir', path.join(tmp, 'native-data'),
                 '--cache-dir', path.join(tmp, 'native-cache'), '--cross-url', 'http://127.0.0.1:9',
                 '--screenshot', nativeFile],
                {env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'}, encoding: 'utf8'});
            check(run.status === 0, 'the native run failed: ' + (run.error || run.stderr));
            await sleep(Math.max(0, 3000 - (await page.evaluate(() => performance.now())) + page.firstFrameMs));
            const browserFile = await shot(page, '02-browser-idle');
            const d = comparePictures(readPng(browserFile), readPng(nativeFile));
            figures.push(['idle screen against native, pixels off by more than 24', String(d.bad),
                          '<= ' + d.allowed + ' (0.1 %)']);
            check(d.bad <= d.allowed, d.bad + ' pixels differ, more than ' + d.allowed);
        });

        await step('SPIN plays a spin: the bet is paid, the reels turn and stop elsewhere', async () => {
            const before = await tree(page);
            const credits = Number(textOf(before, CREDITS).replace(/,/g, ''));
            const reels = JSON.stringify(find(before, '_canvas/GameView/Panel Box'));
            await click(page, SPIN);
            await sleep(600);
            await shot(page, '03-spinning');
            const turning = await tree(page);
            check(JSON.stringify(find(turning, '_canvas/GameView/Panel Box')) !== reels, 'the reels did not move');
            check(Number(textOf(turning, CREDITS).replace(/,/g, '')) === credits - 1,
                  'credits ' + textOf(turning, CREDITS) + ' while spinning, not ' + (credits - 1));
            await sleep(9000);
            await shot(page, '04-spun');
            const after = await tree(page);
            const win = Number(textOf(after, '_canvas/GameView/Stat Box/Win/#1').replace(/,/g, ''));
            const now = Number(textOf(after, CREDITS).replace(/,/g, ''));
            check(now === credits - 1 + win, 'credits ' + now + ' after the spin, not ' + credits + ' - 1 + ' + win);
            page.creditsAfterSpin = now;
        });

        await step('ten seconds of spinning at 60 fps', async () => {
            await page.evaluate(() => { window.velmora.frameWork = []; });
            const timing = page.evaluate(() => new Promise(resolve => {
                const times = [];
                const tick = t => {
                    times.push(t);
                    if (t - times[0] < 10000) return requestAnimationFrame(tick);
                    resolve(times.slice(1).map((v, i) => v - times[i]));
                };
                requestAnimationFrame(tick);
            }));
            for (let i = 0; i < 3; ++i) {
                await click(page, SPIN);
                await sleep(3300);
            }
            const intervals = await timing;
            const work = await page.evaluate(() => window.velmora.frameWork);
            await page.evaluate(() => { window.velmora.frameWork = null; });
            figures.push(['frame interval while spinning, p50 / p99 / worst',
                          percentile(intervals, 50).toFixed(1) + ' / ' + percentile(intervals, 99).toFixed(1) + ' / ' +
                              Math.max(...intervals).toFixed(1) + ' ms', 'none over 33 ms']);
            figures.push(["the game's work per frame, p50 / p99",
                          percentile(work, 50).toFixed(2) + ' / ' + percentile(work, 99).toFixed(2) + ' ms', '']);
            figures.push(['frames in the ten seconds', String(intervals.length + 1), '600 at 60 fps']);
            check(intervals.length > 100, 'only ' + intervals.length + ' frames in ten seconds');
            await sleep(6000);
            page.creditsAfterSpin = Number(textOf(await tree(page), CREDITS).replace(/,/g, ''));
        });

        await step('a reload keeps the credits, and the hourly bonus is due ten minutes on', async () => {
            const credits = page.creditsAfterSpin;
            await page.goto(origin + query(QUIET, {seed: 91, utc: at(11)}));
            await waitForFirstFrame(page);
            await shot(page, '05-reloaded');
            const now = Number(textOf(await tree(page), CREDITS).replace(/,/g, ''));
            check(now === credits, 'credits ' + now + ' after the reload, not ' + credits);
        });

        await step('FREE opens the free credits and the hourly bonus is collected', async () => {
            const credits = Number(textOf(await tree(page), CREDITS).replace(/,/g, ''));
            await click(page, FREE);
            await sleep(1500);
            await shot(page, '06-free-credits');
            check(find(await tree(page), '_canvas/FreeCredits/Popup/HourlyButton'), 'no free-credits view');
            await click(page, '_canvas/FreeCredits/Popup/HourlyButton');
            await sleep(4000);
            await shot(page, '07-bonus-collected');
            const now = Number(textOf(await tree(page), CREDITS).replace(/,/g, ''));
            check(now === credits + 50, 'credits ' + now + ' after the hourly bonus, not ' + (credits + 50));
            page.creditsAfterSpin = now;
        });

        await step('back from the background after four hours, the cross-promotion banner shows', async () => {
            // The first return from the background starts the four hours.
            await background(page);
            await sleep(1500);
            await page.goto(origin + query(QUIET, {seed: 92, utc: at(5 * 60)}));
            await waitForFirstFrame(page);
            await background(page);
            let banner = null;
            for (let i = 0; i < 40 && !banner; ++i) {
                await sleep(250);
                banner = find(await tree(page), '_canvas/BannerView/Banner');
            }
            await sleep(500);
            await shot(page, '08-cross-banner');
            check(banner, 'no banner after coming back');
            await click(page, '_canvas/BannerView/Banner/Download');
            await sleep(500);
            const opened = await page.evaluate(() => window.__opened);
            check(opened.length === 1 && opened[0][0] === 'https://example.com/comet-garden' &&
                      opened[0][1] === '_blank' && opened[0][2] === 'noopener',
                  'DOWNLOAD opened ' + JSON.stringify(opened));
            page.creditsAfterSpin = Number(textOf(await tree(page), CREDITS).replace(/,/g, ''));
        });

        await step('a second tab of the game is refused with a message', async () => {
            const second = await browser.newPage();
            const log = [];
            second.on('console', m => log.push(m.text()));
            await second.goto(origin + '/');
            for (let i = 0; i < 40 && !log.includes('velmora: refused, already running'); ++i) await sleep(100);
            await shot(second, '09-second-tab');
            const text = await second.evaluate(() => document.getElementById('status').textContent);
            check(/already open in another tab/.test(text), 'the second tab says "' + text + '"');
            await second.close();
        });

        await step('the saved game outlives the browser: credits kept after a restart', async () => {
            const credits = page.creditsAfterSpin;
            await sleep(1000);
            await browser.close();
            browser = await launch(path.join(tmp, 'profile'));
            page = await open(browser, origin + query(QUIET, {seed: 93, utc: at(5 * 60 + 1)}));
            await shot(page, '10-restarted');
            const now = Number(textOf(await tree(page), CREDITS).replace(/,/g, ''));
            check(now === credits, 'credits ' + now + ' after the browser restarted, not ' + credits);
        });

        await step('with the permission granted, a due notification is shown', async () => {
            await browser.close();
            browser = await launch(path.join(tmp, 'profile-notifications'));
            await browser.defaultBrowserContext().overridePermissions(origin, ['notifications']);
            page = await open(browser, origin + query(['ads.fill=0'], {seed: 94, utc: at(0)}));
            let allow = null;
            for (let i = 0; i < 40 && !allow; ++i) {
                await sleep(250);
                allow = pathOf(await tree(page), 'AllowButton');
            }
            await shot(page, '11-permission-prompt');
            check(allow, 'no permission prompt');
            await click(page, allow);
            await sleep(6000);  // the services' files reach IndexedDB within five seconds
            // Half a minute before the hourly bonus, the game goes to the background: its notice
            // is scheduled then and posted by the next delivery, a minute after the start.
            await page.goto(origin + query(['ads.fill=0'], {seed: 95, utc: at(9.5)}));
            await waitForFirstFrame(page);
            await hide(page, true);
            let shownSoFar = [];
            for (let i = 0; i < 90 && !shownSoFar.length; ++i) {
                await sleep(1000);
                shownSoFar = await page.evaluate(() => window.__shown);
            }
            await hide(page, false);
            await sleep(500);
            await shot(page, '12-notified');
            const shown = await page.evaluate(() => window.__shown);
            const permission = await page.evaluate(() => Notification.permission);
            check(permission === 'granted', 'the browser says ' + permission);
            check(shown.some(n => /Hourly Free Credits/.test(n.title)), 'shown: ' + JSON.stringify(shown));
            console.log('      shown: ' + shown.map(n => n.title).join('; '));
        });

        await step('turned to landscape, the game lays itself out again for the new shape', async () => {
            const before = await tree(page);
            const buttons = JSON.stringify(find(before, '_canvas/GameView/Button Box').position);
            const credits = textOf(before, CREDITS);
            await page.setViewport({width: H, height: W, deviceScaleFactor: 1});
            let after = null;
            for (let i = 0; i < 40; ++i) {
                await sleep(250);
                after = await tree(page);
                const box = find(after, '_canvas/GameView/Button Box');
                if (box && JSON.stringify(box.position) !== buttons) break;
            }
            await sleep(1000);
            await shot(page, '13-landscape');
            const box = find(after, '_canvas/GameView/Button Box');
            check(box && JSON.stringify(box.position) !== buttons, 'the buttons stayed where they were');
            check(textOf(after, CREDITS) === credits, 'credits ' + textOf(after, CREDITS) + ', not ' + credits);
        });
    } finally {
        if (browser) await browser.close();
        server.kill();
    }
    report();
})().catch(e => {
    console.log('FAIL  the browser test could not run: ' + (e && e.stack ? e.stack : e));
    results.push({name: 'run', ok: false});
    report();
});

function report() {
    const sizes = [];
    let total = 0;
    for (const f of fs.readdirSync(dist)) {
        const gz = zlib.gzipSync(fs.readFileSync(path.join(dist, f)), {level: 9}).length;
        total += gz;
        if (f === 'velmora.wasm') sizes.push(['velmora.wasm, gzip -9', (gz / 1048576).toFixed(2) + ' MB', '<= 2 MB']);
    }
    sizes.push(['dist/ transfer, gzip -9', (total / 1048576).toFixed(2) + ' MB', '<= 8 MB']);
    console.log('\nbrowser build figures (screenshots in ' + out + ')');
    for (const [what, value, goal] of [...sizes, ...figures])
        console.log('  ' + what.padEnd(58) + value.padStart(12) + '   goal ' + goal);
    const failed = results.filter(r => !r.ok).length;
    console.log((results.length - failed) + ' passed, ' + failed + ' failed');
    fs.rmSync(tmp, {recursive: true, force: true});
    process.exit(failed ? 1 : 0);
}
