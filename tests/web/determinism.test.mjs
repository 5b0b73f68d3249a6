// The desktop build and the browser build play the same match: the same seed and level under
// the autopilot give the same state hash after every frame, natively and in the browser's
// WebAssembly (its headless twin under node, grapplore_node.js, from the same libraries).
//
// What this holds is the game's own maths: every float sine, cosine and arc goes through
// gp::Sin and the rest, because the two C libraries' float versions differ in the last bit.
// Bullet's own integration of a spinning body still calls the C library's sinf and cosf, so a
// thrown piece of furniture may part the two by an ulp while it flies; these levels throw none.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { root, webDir } from './harness.mjs';

const nativeGame = path.join(process.env.GRAPPLORE_BUILD_DIR || path.join(root, 'build'),
                             'app/grapplore');
const nodeGame = path.join(webDir, 'grapplore_node.js');

function run(command, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    child.stdout.on('data', d => { out += d; });
    child.stderr.on('data', d => { err += d; });
    child.on('error', reject);
    child.on('exit', code => resolve({ code, out, err }));
  });
}

/// The "hash frame F H" lines of one whole autoplayed match, a line a frame.
async function hashes(build, level, seed) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'grapplore-hashes-'));
  const args = ['--headless', '--autoplay', '--level', String(level), '--seed', String(seed),
                '--data-dir', data, '--hash-every', '1'];
  // Node's own fetch would take the program's file name for an address.
  const { code, out, err } = build === 'native'
      ? await run(nativeGame, args)
      : await run(process.execPath, ['--no-experimental-fetch', nodeGame, ...args]);
  fs.rmSync(data, { recursive: true, force: true });
  assert.equal(code, 0, `the ${build} run failed:\n${err.slice(-2000)}`);
  return out.split('\n').filter(l => /^(final )?hash frame /.test(l));
}

const cases = [
  { level: 1, seed: 3, what: 'one against one' },
  { level: 14, seed: 7, what: 'a later level, its combos and its tag-ins' },
];

for (const c of cases) {
  test(`level ${c.level}, seed ${c.seed} (${c.what}): every frame hashes the same in both builds`,
       async () => {
    for (const f of [nativeGame, nodeGame])
      assert.ok(fs.existsSync(f), `no ${f}: make build and make web first`);
    const [native, wasm] = await Promise.all([hashes('native', c.level, c.seed),
                                              hashes('wasm', c.level, c.seed)]);
    assert.ok(native.length > 1000, `a whole match (${native.length} hash lines)`);
    const first = native.findIndex((line, i) => line !== wasm[i]);
    assert.equal(first, -1, first < 0 ? '' :
                 `the builds part at "${native[first]}" (native) / "${wasm[first]}" (wasm)`);
    assert.equal(wasm.length, native.length);
  });
}
