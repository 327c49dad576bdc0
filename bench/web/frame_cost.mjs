// The game's frame in the browser against a bare SDL2 page drawing as many
// quads, in the same headless chromium, on the same phone-sized screen.
// Rounds alternate between the two pages (each opened afresh), so that the
// machine's noise falls on both; each round takes the mean of 300 frames of
// each side, and the figure is the median of the rounds' ratios.
// Game side: the bot playing from level 1 on (?autoplay=1&level=1), timed
// per frame by the page (input, step, drawing, present) over kFrames frames
// once the level has started, and of that frame the drawing alone (the scene
// into the renderer, and the present: the work the bare page does). Bare
// side: bench/web/BareQuads.cpp with ?quads= the game's mean quad count over
// those frames.
// Target: at most 1.5x. Both figures are set against the bare page: the
// whole frame also holds the game's own step (physics, the scripts, the
// services), which the bare page has no part of.
// Usage: node frame_cost.mjs BUILD_WEB NPM_DIR [ROUNDS]
import { launchChromium, openPhonePage, serve, waitForCount } from '../../tests/web/page_support.mjs';

const [buildWeb, npmDir, roundsArg] = process.argv.slice(2);
const rounds = parseInt(roundsArg || '5', 10);
if (!buildWeb || !npmDir || !(rounds > 0)) {
  console.error('usage: node frame_cost.mjs BUILD_WEB NPM_DIR [ROUNDS]');
  process.exit(2);
}
const kFrames = 600;  // the page keeps the last 600
const kWarmUp = 180;  // the map, the bot pressing level 1, the level opening
const server = await serve(buildWeb);
const browser = await launchChromium(npmDir);
const log = [];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function gameRound() {
  const page = await openPhonePage(browser, server.url + 'tumblepaw.html?autoplay=1&level=1', log);
  const frames = () => (typeof Module !== 'undefined' && Module.calledRun ? Module._tumblepaw_frames() : 0);
  await waitForCount(page, frames, kWarmUp + kFrames, 'the game');
  const [ms, drawMs, quads, calls] = await page.evaluate(
    (n) => [Module._tumblepaw_frame_ms(n), Module._tumblepaw_draw_ms(n), Module._tumblepaw_drawn_quads(n),
            Module._tumblepaw_draw_calls(n)], kFrames);
  await page.close();
  return { ms, drawMs, quads: Math.round(quads), calls: Math.round(calls) };
}

async function bareRound(quads, calls = 1) {
  const page = await openPhonePage(browser, server.url + `tp_bare_quads.html?quads=${quads}&calls=${calls}`, log);
  const frames = () => (typeof Module !== 'undefined' && Module.calledRun ? Module._bare_frames() : 0);
  await waitForCount(page, frames, 60 + kFrames, 'the bare page');
  const ms = await page.evaluate((n) => Module._bare_frame_ms(n), kFrames);
  await page.close();
  return ms;
}

const ratios = [], drawRatios = [], games = [], draws = [], bares = [], split = [];
let quads = 0, calls = 0;
try {
  for (let r = 0; r < rounds; ++r) {
    const game = await gameRound();
    quads = game.quads;
    calls = game.calls;
    const bare = await bareRound(quads);
    // For the record, not the target: the bare page split into as many calls as the game made.
    const bareSplit = await bareRound(quads, calls);
    games.push(game.ms);
    draws.push(game.drawMs);
    bares.push(bare);
    split.push(bareSplit);
    ratios.push(game.ms / bare);
    drawRatios.push(game.drawMs / bare);
    console.log(`round ${r + 1}: game ${game.ms.toFixed(3)} ms, of it drawing ${game.drawMs.toFixed(3)} ms ` +
                `(${quads} quads in ${calls} draw calls, means), ` +
                `bare ${bare.toFixed(3)} ms (1 draw call), ${bareSplit.toFixed(3)} ms (${calls} draw calls), ` +
                `${(game.ms / bare).toFixed(2)}x, drawing ${(game.drawMs / bare).toFixed(2)}x`);
  }
} finally {
  await browser.close();
  server.close();
}
const ratio = median(ratios), drawRatio = median(drawRatios);
console.log(`browser frame / bare SDL2 page   the bot from level 1 on, ${quads} quads   ${median(games).toFixed(3)} ms   ` +
            `${median(bares).toFixed(3)} ms   ${ratio.toFixed(2)}x   target <= 1.5x   ${ratio <= 1.5 ? 'yes' : 'NO'}`);
console.log(`browser frame's drawing / bare SDL2 page   the same frames   ${median(draws).toFixed(3)} ms   ` +
            `${median(bares).toFixed(3)} ms   ${drawRatio.toFixed(2)}x   target <= 1.5x   ${drawRatio <= 1.5 ? 'yes' : 'NO'}`);
console.log(`bare SDL2 page in ${calls} draw calls / in 1   ${median(split).toFixed(3)} ms   ` +
            `${median(bares).toFixed(3)} ms   ${(median(split) / median(bares)).toFixed(2)}x   (what the calls alone cost)`);
