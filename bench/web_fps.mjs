#!/usr/bin/env node
// The browser build's figures, from a page served on 127.0.0.1 to headless Chromium at a
// phone's 844 x 390 with two device pixels each (SwiftShader's WebGL2, as on a machine without
// a GPU): the download (.wasm, .data, .js), the time to the first frame drawn, and the frame rate
// mid-fight, from requestAnimationFrame's timestamps while the autopilot fights level 1.
//
//   make test-web          (builds the page and installs puppeteer-core once)
//   taskset -c 2,3 node bench/web_fps.mjs [--seconds 10] [--loads 3] [--seed 5] [--query K=V]
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { launchBrowser, measureFps, openGame, phone, startServer, webDir }
  from '../tests/web/harness.mjs';

const { values: opts } = parseArgs({ options: {
  seconds: { type: 'string', default: '10' },
  loads: { type: 'string', default: '3' },
  seed: { type: 'string', default: '5' },
  // More of the page's query for the fight, e.g. headless=1 for the game's work without drawing.
  query: { type: 'string', default: '' },
  // Device pixels a CSS pixel: the drawable's size, which software GL pays for by the pixel.
  dpr: { type: 'string', default: '2' },
} });

const size = f => fs.statSync(path.join(webDir, f)).size;
const mb = n => (n / (1024 * 1024)).toFixed(2);
const wasm = size('grapplore.wasm'), data = size('grapplore.data'), js = size('grapplore.js');
console.log(`download: grapplore.wasm ${mb(wasm)} MiB + grapplore.data ${mb(data)} MiB + ` +
            `grapplore.js ${mb(js)} MiB = ${mb(wasm + data + js)} MiB`);

const server = await startServer();
const browser = await launchBrowser();
try {
  // Each load on a fresh profile: nothing cached, no save.
  const firsts = [];
  for (let i = 0; i < Number(opts.loads); ++i) {
    const game = await openGame(browser);
    const start = Date.now();
    await game.open(server.url, `seed=${opts.seed}`);
    await game.waitForLine('first frame drawn');
    firsts.push(Date.now() - start);
    await game.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame drawn: ${firsts.join(', ')} ms after the page was asked for ` +
              `(median ${firsts[Math.floor(firsts.length / 2)]} ms)`);

  const viewport = { ...phone, deviceScaleFactor: Number(opts.dpr) };
  const game = await openGame(browser, { viewport });
  await game.open(server.url, `seed=${opts.seed}&level=1&autoplay=1&skip-entrance=1` +
                              (opts.query ? `&${opts.query}` : ''));
  await game.waitForDump(d => d.preFight?.step === 'ring' && d.preFight.bellAt >= 0 &&
                              d.time > d.preFight.bellAt + 2, 'the fight under way', 180000);
  const fps = await measureFps(game.page, Number(opts.seconds) * 1000);
  const scene = await game.scene();
  console.log(`mid-fight (${scene}), 844x390 DPR ${opts.dpr}: ${fps.fps.toFixed(1)} fps over ${fps.frames} ` +
              `frames (the game ran ${fps.gameFps.toFixed(1)} frames a second); frame time ` +
              `median ${fps.p50.toFixed(1)} ms, 95th ${fps.p95.toFixed(1)} ms, slowest ` +
              `${fps.slowest.toFixed(1)} ms`);
  await game.close();
} finally {
  await browser.close();
  await server.close();
}
