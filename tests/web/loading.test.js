// The page in chromium as a phone: it loads and draws, says why where it
// cannot, gets its picture back after a lost context, and starts sound from a
// touch.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const {
  phone,
  GAME_FILES,
  open,
  untilPlayable,
  untilGameTime,
  touch,
  winLevel1,
  distinctColours,
  serveSite,
} = require("./harness");

const web = serveSite();

test("the page loads without console errors and draws the first level", async () => {
  const context = await web.browser.newContext(phone);
  const page = await open(context);
  await untilPlayable(page);
  const shot = await page.screenshot();
  const colours = await distinctColours(page, shot);
  assert.ok(colours > 500, `the canvas shows a picture (${colours} colours)`);
  const config = await page.evaluate(() => Module.dropgameConfig);
  // At most two pixels per CSS pixel (a Pixel 5 has 2.75), and no depth
  // buffer: a phone's battery pays for every one.
  assert.equal(config.screenWidth, Math.floor(phone.viewport.width * Math.min(2, phone.deviceScaleFactor)));
  const drawn = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { width: c.width, depth: c.getContext("webgl2").getContextAttributes().depth };
  });
  assert.deepEqual(drawn, { width: config.screenWidth, depth: false });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the loader shows before the game has arrived and counts the bytes; a file cut off says so, and Retry plays", async () => {
  // The atlases' pictures, which the page fetches with the game.
  const atlasFolder = path.join(web.served, "atlas");
  const atlases = fs.existsSync(atlasFolder) ? fs.readdirSync(atlasFolder).map((name) => "atlas/" + name) : [];
  const total = [...GAME_FILES, ...atlases].reduce((sum, file) => sum + fs.statSync(path.join(web.served, file)).size, 0);
  for (const file of [...GAME_FILES, ...atlases.slice(0, 1)]) {
    const context = await web.browser.newContext(phone);
    let cut = true;
    await context.route("**/" + file, async (route) => {
      if (!cut) return route.continue();
      cut = false;
      const response = await route.fetch();
      const body = await response.body();
      await route.fulfill({ response, body: body.subarray(0, body.length >> 1) });
    });
    // The page's own loader is drawn before any of the game has arrived: the
    // game's files are held back until the page has painted (a page that
    // waited for them would never paint).
    const unpainted = [];
    if (file === GAME_FILES[0]) {
      await context.route(/\/dropgame\.(js|wasm|data)$/, async (route) => {
        const painted = await context.pages()[0]
          .waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0, null, { timeout: 10000 })
          .then(() => true, () => false);
        if (!painted) unpainted.push(path.basename(new URL(route.request().url()).pathname));
        await route.fallback();
      });
    }
    const page = await open(context);
    await page.waitForSelector("#loader-retry:not([hidden])");
    assert.match(await page.textContent("#loader-text"), /could not be downloaded/, file);
    if (file === GAME_FILES[0]) {
      assert.deepEqual(unpainted, [], "the page drew nothing while the game's files were held back");
      assert.equal(await page.textContent("#loader-name"), "Drop Game");
    }
    await page.tap("#loader-retry");
    await untilPlayable(page);
    const counted = await page.evaluate(() => [dropgame.transfer.loaded, dropgame.transfer.total]);
    assert.deepEqual(counted, [total, total], `the bytes counted after ${file} was cut`);
    assert.equal(await page.$eval("#loader", (e) => getComputedStyle(e).visibility), "hidden");
    await context.close();
  }
});

test("without WebGL 2 the page says why and downloads nothing", async () => {
  const context = await web.browser.newContext(phone);
  await context.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === "webgl2" ? null : get.call(this, type, ...rest);
    };
  });
  const asked = [];
  context.on("request", (request) => asked.push(path.basename(new URL(request.url()).pathname)));
  const page = await open(context);
  await page.waitForSelector("#message:not([hidden])");
  assert.match(await page.textContent("#message"), /WebGL 2/);
  assert.deepEqual(asked.filter((name) => GAME_FILES.includes(name)), []);
  await context.close();
});

test("a lost WebGL context comes back with the picture; a turned window lays the game out again", async () => {
  const context = await web.browser.newContext({ ...phone, viewport: { width: 851, height: 393 } });
  const page = await open(context);
  await untilPlayable(page);
  // The extension is not handed out while the context is lost.
  const lose = (call) => page.evaluate((name) => {
    const gl = document.getElementById("canvas").getContext("webgl2");
    window.loseContext = window.loseContext || gl.getExtension("WEBGL_lose_context");
    loseContext[name]();
    return gl.isContextLost();
  }, call);
  assert.equal(await lose("loseContext"), true);
  await page.waitForTimeout(200);
  await lose("restoreContext");
  await page.waitForFunction(() => !document.getElementById("canvas").getContext("webgl2").isContextLost());
  await untilGameTime(page, 0.5);
  const colours = await distinctColours(page, await page.screenshot());
  assert.ok(colours > 500, `the picture is back (${colours} colours)`);
  // Opened in landscape (a phone's picture, letterboxed), then turned
  // upright: the phone's own screen, and touches that land where they are
  // drawn.
  await page.setViewportSize(phone.viewport);
  await page.waitForFunction((w) => Module.dropgameConfig.cssWidth === w && document.getElementById("canvas").clientWidth === w,
    phone.viewport.width);
  const config = await page.evaluate(() => Module.dropgameConfig);
  assert.equal(config.screenWidth, Math.floor(phone.viewport.width * 2));
  await untilGameTime(page, 0.2);
  await winLevel1(page);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("sound starts on the release of the first touch, where browsers allow it", async () => {
  const context = await web.browser.newContext(phone);
  // As phone browsers do (headless Chromium lets any page play): a context
  // starts suspended and runs only from a gesture that allows it, which for
  // a finger is its release, not its landing.
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        super.suspend();
      }
      resume() {
        if (!navigator.userActivation.isActive) return Promise.reject(new DOMException("no gesture", "NotAllowedError"));
        return super.resume();
      }
    };
  });
  const page = await open(context);
  await untilPlayable(page);
  const state = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  assert.equal(await state(), "suspended");
  const fingers = await touch(page);
  await fingers.tap(20, 20);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, { timeout: 5000 });
  await context.close();
});
