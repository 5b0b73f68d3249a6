// What the browser tests share: the page's server, headless Chromium at a phone's size, the
// game's hooks (pre.js), and fingers on the screen.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
// puppeteer-core lives in the build folder (run.sh installs it there), not in the sources.
const nodeDir = process.env.GRAPPLORE_WEB_NODE || path.join(root, 'build-web/test-node');
const puppeteer = createRequire(path.join(nodeDir, 'package.json'))('puppeteer-core');
export const webDir = process.env.GRAPPLORE_WEB_DIR || path.join(root, 'build-web/web');
export const outputDir =
    process.env.GRAPPLORE_WEB_OUTPUT || path.join(root, 'build-web/test-output');
export const goldenDir = path.join(root, 'tests/render/golden');

// A phone held sideways: 844 x 390 CSS pixels at two device pixels each.
export const phone = { width: 844, height: 390, deviceScaleFactor: 2, hasTouch: true,
                       isMobile: true, isLandscape: true };

// The canvas the game draws on: 1920 x 1080 with the origin bottom-left (the dump's rects).
const kCanvasWidth = 1920;
const kCanvasHeight = 1080;

/// The build's own server (tools/serve_web.py) on 127.0.0.1, on a port the system picks.
export async function startServer(dir = webDir) {
  if (!fs.existsSync(path.join(dir, 'grapplore.wasm')))
    throw new Error(`no browser build in ${dir}: run make web`);
  const child = spawn('python3', [path.join(root, 'tools/serve_web.py'), dir, '--port', '0',
                                  '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let seen = '';
  const url = await new Promise((resolve, reject) => {
    child.on('exit', code => reject(new Error(`the server stopped with ${code}: ${seen}`)));
    child.stdout.on('data', chunk => {
      seen += chunk;
      const m = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(seen);
      if (m) resolve(m[1]);
    });
  });
  return { url, close: async () => { child.kill(); await once(child, 'exit'); } };
}

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Software WebGL2, as a machine without a GPU has it; no sandbox for a root CI user.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding'],
  });
}

/// A page of its own (a fresh browser profile: no save) at `viewport`, with its console kept.
export async function openGame(browser, { viewport = phone, context } = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport(viewport);
  const game = new Game(page, ctx);
  page.on('console', m => game.onLine(m.text()));
  page.on('pageerror', e => game.onLine(`page error: ${e.message}`));
  return game;
}

export class Game {
  constructor(page, context) {
    this.page = page;
    this.context = context;
    this.lines = [];
    this.waiters = [];
    this.fingers = new Map();  // id -> {x, y} of the fingers down now
    this.cdp = null;
  }

  onLine(text) {
    this.lines.push(text);
    if (process.env.GRAPPLORE_WEB_VERBOSE) console.log(`  [page] ${text}`);
    this.waiters = this.waiters.filter(w => !(w.test(text) && (w.resolve(text), true)));
  }

  /// Loads the page with `query` (?seed=3&level=1...); resolves when the page has loaded.
  async open(base, query = '') {
    this.lines = [];
    await this.page.goto(`${base}/${query ? '?' + query : ''}`, { waitUntil: 'load' });
  }

  async reload() {
    this.lines = [];
    await this.page.reload({ waitUntil: 'load' });
  }

  /// The first console line matching `pattern`, seen already or still to come.
  waitForLine(pattern, timeoutMs = 60000) {
    const test = t => (pattern instanceof RegExp ? pattern.test(t) : t.includes(pattern));
    const seen = this.lines.find(test);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(
          `no console line ${pattern} in ${timeoutMs} ms; the last lines:\n` +
          this.lines.slice(-15).join('\n'))), timeoutMs);
      this.waiters.push({ test, resolve: t => { clearTimeout(timer); resolve(t); } });
    });
  }

  /// Polls `predicate(dump)` on the game's dump until it holds; returns that dump.
  async waitForDump(predicate, what, timeoutMs = 60000) {
    const end = Date.now() + timeoutMs;
    let last = null;
    while (Date.now() < end) {
      last = await this.dump();
      if (last && predicate(last)) return last;
      await new Promise(r => setTimeout(r, 250));
    }
    throw new Error(`${what}: not seen in ${timeoutMs} ms (scene ${last && last.scene}, ` +
                    `frame ${last && last.frame})`);
  }

  /// The game's dump (pre.js), or null while the program has not started.
  dump() {
    return this.page.evaluate(() => {
      try { return Module.calledRun ? Module.grapploreDump() : null; } catch (e) { return null; }
    });
  }
  hash() { return this.page.evaluate(() => Module.grapploreHash()); }
  frame() { return this.page.evaluate(() => Module.grapploreFrame()); }
  scene() { return this.page.evaluate(() => Module.grapploreScene()); }

  /// The widget at `path` in `dump` (an active button, slider or input field).
  static widget(dump, path) {
    return dump.widgets.find(w => w.path === path || w.path.endsWith('/' + path));
  }

  /// Where a canvas point (1920 x 1080, origin bottom-left) is on the page, through the same
  /// 16:9 letterbox the game draws with.
  async pagePoint([cx, cy]) {
    const { w, h } = await this.page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
    const scale = Math.min(w / kCanvasWidth, h / kCanvasHeight);
    const ox = (w - kCanvasWidth * scale) / 2;
    const oy = (h - kCanvasHeight * scale) / 2;
    return { x: ox + cx * scale, y: oy + (kCanvasHeight - cy) * scale };
  }

  /// The centre of a widget's rectangle on the page.
  async widgetPoint(dump, path) {
    const w = Game.widget(dump, path);
    if (!w || !w.rect) throw new Error(`no widget ${path} on screen (scene ${dump.scene})`);
    const [x, y, width, height] = w.rect;
    return this.pagePoint([x + width / 2, y + height / 2]);
  }

  // Touches go in through the DevTools protocol as a touch screen reports them: every event
  // lists the fingers down after it, and Chromium makes a DOM event of each finger that came,
  // moved or went since the last one. A touchEnd lists none and lifts them all, so one finger
  // of several lifts by a touchMove without it.
  async touch(type) {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    const touchPoints = [...this.fingers.entries()].map(([id, p]) => (
        { x: p.x, y: p.y, id, radiusX: 8, radiusY: 8, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async fingerDown(id, p) {
    this.fingers.set(id, p);
    await this.touch('touchStart');
  }
  async fingerMove(id, p) {
    this.fingers.set(id, p);
    await this.touch('touchMove');
  }
  async fingerUp(id) {
    this.fingers.delete(id);
    await this.touch(this.fingers.size ? 'touchMove' : 'touchEnd');
  }
  /// A tap: down, a few frames, up, where a finger not otherwise down lands.
  async tap(p, id = 9) {
    await this.fingerDown(id, p);
    await this.frames(3);
    await this.fingerUp(id);
  }
  async tapWidget(path, { dump } = {}) {
    const d = dump || await this.dump();
    await this.tap(await this.widgetPoint(d, path));
  }

  /// Waits until the game has run `n` more frames.
  async frames(n) {
    const start = await this.frame();
    const end = Date.now() + 30000;
    while ((await this.frame()) < start + n) {
      if (Date.now() > end) throw new Error(`the game did not run ${n} frames in 30 s`);
      await new Promise(r => setTimeout(r, 16));
    }
  }

  async screenshot(name) {
    fs.mkdirSync(outputDir, { recursive: true });
    const file = path.join(outputDir, `${name}.png`);
    await this.page.screenshot({ path: file });
    return file;
  }

  async close() { await this.context.close(); }
}

/// Frame rate over `ms` milliseconds from the browser's animation frames (their own
/// timestamps): the mean, the median, 95th percentile and slowest frame time, and how many of
/// the game's frames ran in the same time.
export function measureFps(page, ms) {
  return page.evaluate(ms => new Promise(resolve => {
    const stamps = [];
    let firstFrame = 0;
    function tick(t) {
      if (!stamps.length) firstFrame = Module.grapploreFrame();
      stamps.push(t);
      if (t - stamps[0] < ms) {
        requestAnimationFrame(tick);
        return;
      }
      const span = stamps.at(-1) - stamps[0];
      const gaps = stamps.slice(1).map((s, i) => s - stamps[i]).sort((a, b) => a - b);
      resolve({ fps: (gaps.length * 1000) / span, frames: gaps.length,
                gameFps: ((Module.grapploreFrame() - firstFrame) * 1000) / span,
                p50: gaps[Math.floor(gaps.length / 2)],
                p95: gaps[Math.floor(gaps.length * 0.95)], slowest: gaps.at(-1) });
    }
    requestAnimationFrame(tick);
  }), ms);
}

/// Pixels of two PNGs compared as the desktop's golden images are: a pixel differs when a
/// channel is off by more than `channel`. Decoded by the browser itself (no image library).
export async function comparePngs(browser, actualFile, goldenFile, channel = 40) {
  const page = await browser.newPage();
  try {
    const toUrl = f => `data:image/png;base64,${fs.readFileSync(f).toString('base64')}`;
    return await page.evaluate(async (a, g, channel) => {
      async function pixels(url) {
        const img = await createImageBitmap(await (await fetch(url)).blob());
        const c = new OffscreenCanvas(img.width, img.height);
        const cx = c.getContext('2d');
        cx.drawImage(img, 0, 0);
        const data = cx.getImageData(0, 0, img.width, img.height).data;
        return { w: img.width, h: img.height, data };
      }
      const A = await pixels(a), G = await pixels(g);
      if (A.w !== G.w || A.h !== G.h)
        return { sizeA: [A.w, A.h], sizeG: [G.w, G.h], differing: 1, diffUrl: null };
      let bad = 0;
      const diff = new OffscreenCanvas(A.w, A.h);
      const dx = diff.getContext('2d');
      const out = dx.createImageData(A.w, A.h);
      for (let i = 0; i < A.data.length; i += 4) {
        const off = Math.max(Math.abs(A.data[i] - G.data[i]),
                             Math.abs(A.data[i + 1] - G.data[i + 1]),
                             Math.abs(A.data[i + 2] - G.data[i + 2]));
        const isBad = off > channel;
        if (isBad) ++bad;
        out.data[i] = isBad ? 255 : G.data[i] / 3;
        out.data[i + 1] = isBad ? 0 : G.data[i + 1] / 3;
        out.data[i + 2] = isBad ? 0 : G.data[i + 2] / 3;
        out.data[i + 3] = 255;
      }
      dx.putImageData(out, 0, 0);
      const blob = await diff.convertToBlob({ type: 'image/png' });
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let s = '';
      for (const b of bytes) s += String.fromCharCode(b);
      return { sizeA: [A.w, A.h], sizeG: [G.w, G.h], differing: bad / (A.w * A.h),
               diffPng: btoa(s) };
    }, toUrl(actualFile), toUrl(goldenFile), channel);
  } finally {
    await page.close();
  }
}
