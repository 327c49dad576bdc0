// The page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core, the page served from a local server, a phone-sized screen
// with touch.
//   1. The level map draws (a screenshot that is not blank).
//   2. Level 1 (?level=1): a tap on the help panel's close button starts the
//      run; a tap on the canvas at the frame where the bot taps for the first
//      turn (counted from the run's start) turns the character; without it
//      the character runs off at that arrow.
//   3. The progress, saved the way the page saves it when hidden, is in
//      IndexedDB: after a reload the game starts with the same stored values.
//   4. Offline: once the service worker has kept the files, the page loads
//      and plays with the network off.
//   5. The bot's demo (?autoplay=1&level=1) plays level 1 to its end in the
//      page, and the game's own save at the finish reaches IndexedDB without
//      the page being hidden.
// Usage: node browser_test.mjs BUILD_WEB NPM_DIR OUT_DIR CLOSE_FRAME TAP_Y
// (the frame of the bot's click on the help panel's close button, and how far
// up its character has come in the frame before its first tap, from native
// runs of level 1).
import fs from 'fs';
import path from 'path';

import { launchChromium, openPhonePage, serve, waitForCount } from './page_support.mjs';

const [buildWeb, npmDir, outDir, closeArg, tapYArg] = process.argv.slice(2);
const closeFrame = parseInt(closeArg, 10), tapY = parseFloat(tapYArg);
if (!buildWeb || !npmDir || !outDir || !(closeFrame > 0) || !(tapY > 0)) {
  console.error('usage: node browser_test.mjs BUILD_WEB NPM_DIR OUT_DIR CLOSE_FRAME TAP_Y');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}`);
  if (!ok) failures++;
}

const server = await serve(buildWeb);
const base = server.url + 'tumblepaw.html';
const browser = await launchChromium(npmDir);
const log = [];
const openPage = (query) => openPhonePage(browser, base + query, log);

// Frames the game has stepped (0 until its WebAssembly runs), awaited.
const waitForFrame = (page, frame, what) =>
  waitForCount(page, () => (typeof Module !== 'undefined' && Module.calledRun ? Module._tumblepaw_frames() : 0),
               frame, what);
const state = async (page) => JSON.parse(await page.evaluate(() => UTF8ToString(Module._tumblepaw_state())));
// Level 1 from its start: a tap on the help panel's close button, then
// (when `turn`) the tap for the first turn once the character has come as far
// as the bot's had in the frame before its tap. The taps are made inside the
// page, from a frame callback that runs after the game's, so a tap made
// after frame N reaches the game in frame N+1, as the bot's (a tap sent from
// here would arrive a frame or two late). Returns the frame of the turn tap,
// or of the frame the character passed that point without it.
async function playLevel1(page, turn) {
  await waitForFrame(page, closeFrame + 10, 'level 1');  // the help panel is up by then
  return page.evaluate((tapY, turn) => new Promise((resolve) => {
    const canvas = Module.canvas;
    // The viewport is the game area (9:16, no bars): 720x1280 game pixels.
    const tap = (gameX, gameY) => {
      const box = canvas.getBoundingClientRect();
      const t = new Touch({ identifier: 1, target: canvas, clientX: box.left + gameX * box.width / 720,
                            clientY: box.top + gameY * box.height / 1280 });
      const event = (type, touches) => new TouchEvent(type, { touches, targetTouches: touches, changedTouches: [t],
                                                                bubbles: true, cancelable: true });
      canvas.dispatchEvent(event('touchstart', [t]));
      canvas.dispatchEvent(event('touchend', []));
    };
    const characterY = () => JSON.parse(UTF8ToString(Module._tumblepaw_state())).characters[0]?.[1];
    // The help panel's close button: the 620x740 panel's top-right corner, 22 px in.
    tap(648, 1280 - 988);
    const deadline = Module._tumblepaw_frames() + 600;
    const watch = () => {
      const frame = Module._tumblepaw_frames(), y = characterY();
      if (y !== undefined && y >= tapY - 1e-4) {
        if (turn) tap(360, 640);
        resolve(frame + 1);
      } else if (y === undefined || frame > deadline) {
        resolve(0);  // the character is gone, or never came this far
      } else {
        requestAnimationFrame(watch);
      }
    };
    requestAnimationFrame(watch);
  }), tapY, turn);
}

// Distinct colours in a screenshot, counted by the page itself.
async function screenshot(page, name) {
  const png = await page.screenshot({ encoding: 'base64' });
  fs.writeFileSync(path.join(outDir, name), Buffer.from(png, 'base64'));
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const pixels = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 7) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, png);
}

try {
  // 1. The map.
  let page = await openPage('');
  await waitForFrame(page, 60, 'the map');
  const mapColours = await screenshot(page, 'map.png');
  check(mapColours > 20, `the level map draws (${mapColours} colours in map.png)`);
  check((await state(page)).scene === 'LevelGame', 'the page runs the game scene');
  await page.close();

  // 2. Level 1 without the turn: the character runs off at the first arrow.
  page = await openPage('?level=1');
  let turnFrame = await playLevel1(page, false);
  if (!turnFrame) throw new Error('level 1: the character never reached the first arrow');
  await waitForFrame(page, turnFrame + 30, 'level 1 without a tap');
  check((await state(page)).characters.length === 0, 'without the tap the character is gone half a second after the first arrow');
  await page.close();

  // 2. ... and with the tap the bot makes, it turns (to the right) and runs on.
  page = await openPage('?level=1');
  turnFrame = await playLevel1(page, true);
  if (!turnFrame) throw new Error('level 1: the character never reached the first arrow');
  await waitForFrame(page, turnFrame + 15, 'level 1 after the tap');
  const tapped = await state(page);
  const level1Colours = await screenshot(page, 'level1.png');
  check(tapped.characters.length === 1 && tapped.characters[0][0] > 0.3,
        `the tap at frame ${turnFrame} turns the character (${JSON.stringify(tapped.characters)})`);
  check(level1Colours > 20, `level 1 draws (${level1Colours} colours in level1.png)`);

  // 3. The progress: saved as the page saves it when it is hidden (the
  // game's saves at markers take the same way to IndexedDB); a reload reads
  // it back.
  await page.evaluate(() => new Promise((resolve) => {
    Module._tumblepaw_save();
    const done = () => (Module.tumblepawSyncing ? setTimeout(done, 20) : resolve());
    done();
  }));
  const before = (await state(page)).store;
  await page.reload();
  await waitForFrame(page, 30, 'the reloaded page');
  const after = (await state(page)).store;
  const saved = Object.keys(before);
  check(saved.length > 0 && saved.every((k) => JSON.stringify(after[k]) === JSON.stringify(before[k])),
        `after a reload the game has the ${saved.length} stored values it had saved (${saved.slice(0, 4).join(', ')}...)`);

  // 4. The service worker has kept every file by now (it caches them all when
  // it installs); with the network off the page loads from there and plays.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => caches.open('tumblepaw-1'))
    .then((cache) => cache.keys()).then((keys) => keys.length));
  await page.setOfflineMode(true);
  await page.reload();
  await waitForFrame(page, 60, 'the page offline');
  const offlineColours = await screenshot(page, 'offline.png');
  check(offlineColours > 20, `offline, the page loads from the service worker's cache and draws (${offlineColours} colours)`);
  await page.setOfflineMode(false);
  await page.close();

  // 5. The demo: the level finished raises the highest level, and that save
  // is written to IndexedDB as soon as it is made.
  page = await openPage('?autoplay=1&level=1');
  await waitForFrame(page, 1, 'the demo');
  await page.evaluate(() => {
    Module.tumblepawSyncs = 0;
    Module.onTumblepawSynced = () => { Module.tumblepawSyncs++; };
  });
  const maxLevel = async () => (await state(page)).store.ValueMaxLevel?.value ?? 0;
  const startLevel = await maxLevel();
  let finished = false;
  for (let frame = 60; frame <= 1200 && !finished; frame += 60) {
    await waitForFrame(page, frame, 'the demo');
    finished = (await maxLevel()) >= 2;
  }
  check(startLevel < 2 && finished, `the bot's demo finishes level 1 in the page (the highest level went from ${startLevel} to 2)`);
  const synced = await page.evaluate(() => new Promise((resolve) => {
    const done = () => (Module.tumblepawSyncing ? setTimeout(done, 20) : resolve(Module.tumblepawSyncs));
    done();
  }));
  check(synced > 0, `the game's save at the finish was written to IndexedDB (${synced} writes) without the page being hidden`);
  await page.close();
} catch (e) {
  check(false, e.message);
} finally {
  await browser.close();
  server.close();
}
if (failures) {
  console.log('--- the page said:');
  for (const line of log.slice(-40)) console.log('  ' + line);
}
process.exit(failures ? 1 : 0);
