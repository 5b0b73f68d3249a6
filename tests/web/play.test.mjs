// The browser build played as a player plays it on a phone: headless Chromium at 844 x 390 CSS
// pixels, two device pixels each, touch only, against the build's own server on 127.0.0.1.
// One file, run in order: start-up, the save across a reload, a match by touch with the frame
// rate in the fight and its recording replayed, and a picture held to the desktop's golden.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { Game, comparePngs, goldenDir, launchBrowser, measureFps, openGame, outputDir, phone,
         startServer } from './harness.mjs';

const kAgree = 'PrivacyPolicy/ConsentCanvas/PrivacyNotice/Agree';
const kStickArea = 'Gameplay/HUD/Controls/JoystickArea';
const kPunch = 'Gameplay/HUD/Controls/Punch';
// The pre-fight screens, tapped through as a player does, each once it takes a tap.
const kPreFight = ['ObjectivePanel/OK', 'LineUp/Entrances', 'Styles/Dance', 'Styles/Select',
                   'LetsFight/Fight'];
// Frames of the recorded match: the pre-fight screens, the bell and a few seconds of fighting.
const kMatchFrames = 1800;
// What the frame rate in the fight must reach in this test, on a loaded two-core machine; the
// figure itself comes from bench/web_fps.mjs.
const kFpsFloor = 10;

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// The player's fighter now (the roster's pick of wrestler for the player's side).
function fighter(dump) {
  return dump.objects.find(o => o.tag === 'Player' && o.components.User_Stats);
}
// How hard the fighter walks, either way (the stick's forward is the camera's, not the fighter's).
const speed = dump => Math.abs(fighter(dump)?.components.User_Stats.Speed ?? 0);
// Where the stick points, as its controller reads the finger on it.
function stickPull(dump) {
  const c = dump.objects.find(o => o.path === kStickArea)?.components.LeftAndroidController;
  return c ? c.FinalDirection.slice(0, 2) : [0, 0];
}
// Where an object of the canvas is drawn, as the dump has it: [x, y, w, h], origin bottom-left.
function drawnAt(dump, objectPath) {
  const rect = dump.objects.find(o => o.path === objectPath)?.components.RectTransform?.rect;
  assert.ok(rect, `${objectPath} is on the screen`);
  return rect;
}

/// From a page just opened on a fresh save: the privacy notice, tapped away, and the main menu.
async function throughThePrivacyNotice(game) {
  const notice = await game.waitForDump(d => Game.widget(d, kAgree), 'the privacy notice');
  await game.frames(30);
  await game.tapWidget(kAgree, { dump: notice });
  await game.waitForLine('main menu shown');
  return game.waitForDump(d => d.scene === 'MainMenu' && Game.widget(d, 'MenuCanvas/Play'),
                          'the main menu');
}

let menuGame;  // the first test's page, on the main menu, for the save test after it

test('the page starts, shows the privacy notice and, after a tap on it, the main menu', async t => {
  menuGame = await openGame(browser);
  const started = Date.now();
  await menuGame.open(server.url, 'seed=23');
  await menuGame.waitForLine('first frame drawn');
  t.diagnostic(`first frame drawn ${Date.now() - started} ms after the page was asked for`);
  const menu = await throughThePrivacyNotice(menuGame);
  for (const button of ['Play', 'Modes', 'Settings', 'FreeCoins'])
    assert.ok(Game.widget(menu, `MenuCanvas/${button}`)?.interactable, `${button} takes a tap`);
  assert.ok(menu.store.PrivacyPolicy, 'the consent is stored');
  assert.deepEqual(menuGame.lines.filter(l => /^\[(error|critical)\]|^page error/.test(l)), []);
  await menuGame.frames(60);  // the banner in place
  await menuGame.screenshot('main_menu_844x390');
});

test('what the save holds survives a reload: the coins given and a setting changed by touch',
     async () => {
  const game = menuGame;
  assert.ok(game, 'the start-up test left the main menu open');
  await game.tapWidget('MenuCanvas/Settings');
  const panel = await game.waitForDump(d => Game.widget(d, 'SettingsPanel/MusicOff'),
                                       'the settings panel');
  await game.frames(10);
  await game.tapWidget('SettingsPanel/MusicOff', { dump: panel });
  const before = await game.waitForDump(d => d.store.Music === 'Off', 'the music switched off');
  assert.ok(before.store.Coin > 0, 'the first session gave coins');
  // At once, as a player closing the tab a moment after the tap.
  await game.reload();
  await game.waitForLine('main menu shown');
  const after = await game.waitForDump(d => d.scene === 'MainMenu', 'the main menu again');
  assert.ok(!after.widgets.some(w => w.path === kAgree), 'the consent was kept');
  assert.equal(after.store.Music, 'Off');
  assert.equal(after.store.Coin, before.store.Coin);
  assert.equal(after.menus.switches.Music, 'Off', 'the menu shows the stored switch');
  await game.close();
  menuGame = null;
});

let recording = null;  // the match's input log, for the replay test
let recordedEnd = null;

test('a match by touch: a thumb holds the stick while another finger taps punch', async t => {
  const game = await openGame(browser);
  await game.open(server.url, `seed=29&level=1&record-inputs=1&frames=${kMatchFrames}`);
  for (const step of kPreFight) {
    const d = await game.waitForDump(d => Game.widget(d, step)?.interactable, step);
    await game.frames(20);
    await game.tapWidget(step, { dump: d });
  }
  const skip = d => d.widgets.find(w => /Entrance\/Canvas\/Skip$/.test(w.path));
  const entrance = await game.waitForDump(skip, 'the entrance with its skip');
  await game.tapWidget(skip(entrance).path, { dump: entrance });
  const bell = await game.waitForDump(d => d.preFight?.step === 'ring' && d.preFight.bellAt >= 0 &&
                                              d.time > d.preFight.bellAt + 0.5, 'the bell', 90000);
  const stick = drawnAt(bell, kStickArea);
  const punch = drawnAt(bell, kPunch);
  const centre = r => [r[0] + r[2] / 2, r[1] + r[3] / 2];
  const [sx, sy] = centre(stick);
  const startAt = fighter(bell).position;

  // The thumb goes down on the stick and pushes it forward (up on the screen).
  const thumb = 3, finger = 7;
  await game.fingerDown(thumb, await game.pagePoint([sx, sy]));
  await game.frames(2);
  await game.fingerMove(thumb, await game.pagePoint([sx, sy + 60]));
  await game.frames(2);
  await game.fingerMove(thumb, await game.pagePoint([sx, sy + 150]));
  await game.waitForDump(d => speed(d) > 0.1, 'the fighter walking on the stick', 10000);
  await game.frames(30);
  // While it holds, another finger taps punch.
  await game.fingerDown(finger, await game.pagePoint(centre(punch)));
  const swung = await game.waitForDump(
      d => /^Punch/.test(fighter(d)?.components.Animator?.state), 'a punch', 10000);
  await game.fingerUp(finger);
  assert.ok(speed(swung) > 0.1, 'the stick still held while punching');
  const moved = Math.hypot(...fighter(swung).position.map((v, i) => v - startAt[i]));
  assert.ok(moved > 0.1, `the fighter walked on the stick (${moved.toFixed(2)} m)`);
  // The other finger has lifted: the stick is still held, and it follows its own finger.
  await game.frames(5);
  const held = await game.dump();
  assert.ok(stickPull(held)[1] > 0.5, `the stick still pushed forward (${stickPull(held)})`);
  await game.fingerMove(thumb, await game.pagePoint([sx + 150, sy]));
  await game.waitForDump(d => stickPull(d)[0] > 0.5, 'the stick turned by its own finger', 10000);
  await game.fingerUp(thumb);
  await game.waitForDump(d => Math.hypot(...stickPull(d)) < 0.01 && speed(d) < 0.01,
                         'the stick let go and the fighter stopping', 10000);

  // The frame rate in the fight, from the browser's animation frames.
  const fps = await measureFps(game.page, 3000);
  t.diagnostic(`mid-fight at 844x390 DPR 2: ${fps.fps.toFixed(1)} fps over ${fps.frames} ` +
               `frames (the game's own: ${fps.gameFps.toFixed(1)} a second), median ` +
               `${fps.p50.toFixed(1)} ms, 95th ${fps.p95.toFixed(1)} ms, slowest ` +
               `${fps.slowest.toFixed(1)} ms`);
  assert.ok(fps.fps >= kFpsFloor, `${fps.fps.toFixed(1)} fps mid-fight`);
  await game.screenshot('mid_fight_844x390');

  await game.waitForLine('the run ended with exit code 0', 180000);
  recording = await game.page.evaluate(() => Module.grapploreRecording());
  recordedEnd = await game.hash();
  assert.ok(recording, 'the page hands out the recording');
  assert.match(recording, new RegExp(recordedEnd), 'the recording ends with the run\'s hash');
  await game.close();
});

test('the match recorded in a page replays in a page to the same final hash', async () => {
  assert.ok(recording, 'the match test recorded its inputs');
  const game = await openGame(browser);
  await game.page.setRequestInterception(true);
  game.page.on('request', request => {
    if (new URL(request.url()).pathname === '/recorded-inputs.txt')
      request.respond({ status: 200, contentType: 'text/plain', body: recording });
    else
      request.continue();
  });
  // Without drawing: the replay's frames then come as fast as the page's clock allows.
  await game.open(server.url, 'replay=/recorded-inputs.txt&headless=1');
  const end = await game.waitForLine(/the run ended with exit code \d+/, 240000);
  assert.equal(end, 'the run ended with exit code 0',
               game.lines.filter(l => /replay|diverged/.test(l)).join('\n'));
  const reached = `the replay reached the recorded final hash ${recordedEnd}`;
  assert.ok(game.lines.some(l => l.includes(reached)), reached);
  assert.equal(await game.hash(), recordedEnd);
  await game.close();
});

test('the privacy notice at 480x270 is the desktop\'s golden picture', async t => {
  // The golden's size in device pixels, a phone's density and touch.
  const game = await openGame(browser, { viewport: { ...phone, width: 240, height: 135 } });
  await game.open(server.url, 'seed=1');
  // The golden is taken 7 s into the run; the notice stands still once it is up.
  await game.waitForDump(d => Game.widget(d, kAgree) && d.frame >= 420, 'the privacy notice');
  await game.frames(5);
  const shot = await game.screenshot('privacy_notice-actual');
  const golden = path.join(goldenDir, 'privacy_notice.png');
  const result = await comparePngs(browser, shot, golden);
  if (result.diffPng)
    fs.writeFileSync(path.join(outputDir, 'privacy_notice-diff.png'),
                     Buffer.from(result.diffPng, 'base64'));
  assert.deepEqual(result.sizeA, result.sizeG, 'the same size as the golden');
  t.diagnostic(`${(result.differing * 100).toFixed(3)} % of the pixels off by more than 40`);
  assert.ok(result.differing <= 0.01,
            `${(result.differing * 100).toFixed(2)} % of the pixels differ (at most 1 %); ` +
            `see ${outputDir}/privacy_notice-diff.png`);
  await game.close();
});
