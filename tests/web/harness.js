// What the browser tests share. Each *.test.js file runs in a node process
// of its own (scripts/test-web.sh runs them two at a time), and serves the
// built site to a chromium of its own: Debian's, headless, as a phone
// (viewport, device pixel ratio, touch), driven by playwright-core.
// Run by scripts/test-web.sh, which builds the web game and the native one
// first; by hand: node --test tests/web/ with
//   WEB_SITE     the built site (default build/web/site)
//   DROPGAME_NATIVE  the native dropgame (default build/release/app/dropgame;
//                    its build's tools/levelsolve judges the editor's boards)
"use strict";
const { before, after } = require("node:test");
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium, devices } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const site = process.env.WEB_SITE || path.join(root, "build/web/site");
const native = process.env.DROPGAME_NATIVE || path.join(root, "build/release/app/dropgame");
const levelsolve = path.join(path.dirname(native), "../tools/levelsolve");
// Any free port unless told: test runs on one machine do not collide.
const port = Number(process.env.WEB_TEST_PORT || 0);
const phone = devices["Pixel 5"];
const launchOptions = { executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] };
const GAME_FILES = ["dropgame.js", "dropgame.wasm", "dropgame.data"];

// The test file's site: its address, its browser, every response the server
// sent ({status, bytes (of the body), path}) and the folder it serves, a copy
// of the build of the file's own (a test may replace it with a new build).
const web = { url: null, browser: null, sent: [], served: null };
let server;

// Serves the site and starts the browser before the file's tests, and stops
// both after them.
function serveSite() {
  before(async () => {
    web.served = fs.mkdtempSync(path.join(os.tmpdir(), "dropgame-site-"));
    fs.cpSync(site, web.served, { recursive: true });
    server = spawn("/usr/bin/python3", [path.join(root, "scripts/web-serve.py"), "--log", web.served, String(port)], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    web.url = await new Promise((resolve, reject) => {
      let rest = "";
      server.stdout.on("data", (chunk) => {
        const lines = (rest + chunk).split("\n");
        rest = lines.pop();
        for (const line of lines) {
          const at = line.match(/^web: serving .* at (http:\S+)/);
          if (at) resolve(at[1]);
          const response = line.match(/^sent (\d+) (\d+) (\S+)/);
          if (response) web.sent.push({ status: Number(response[1]), bytes: Number(response[2]), path: response[3] });
        }
      });
      server.once("exit", (code) => reject(new Error("the server stopped: " + code)));
    });
    web.browser = await chromium.launch(launchOptions);
  });
  after(async () => {
    if (web.browser) await web.browser.close();
    if (server) server.kill();
    if (web.served) fs.rmSync(web.served, { recursive: true, force: true });
  });
  return web;
}

// A page with its console errors collected.
async function open(context, address = web.url) {
  const page = await context.newPage();
  page.errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") page.errors.push(message.text());
  });
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.goto(address);
  return page;
}

// Waits for the board: the first frame drawn, then game time past the
// level's loading (two seconds on the first level).
async function untilPlayable(page, seconds = 2.5) {
  await page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null && dropgame.spawnPoint());
  await page.waitForFunction((s) => dropgame.gameSeconds() >= s, seconds, { timeout: 20000 });
}

async function untilGameTime(page, seconds) {
  const now = await page.evaluate(() => dropgame.gameSeconds());
  await page.waitForFunction((s) => dropgame.gameSeconds() >= s, now + seconds, { timeout: 30000 });
}

function storeOf(page) {
  return page.evaluate(() => Object.fromEntries([...Module.dropgameStore.entries].map(([k, [, v]]) => [k, v])));
}

// Real touches through the browser's input pipeline.
async function touch(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  return {
    async tap(x, y) {
      await send("touchStart", [{ x, y }]);
      await page.waitForTimeout(60);
      await send("touchEnd", []);
    },
    // Presses on the spawn point, drags 200 screen pixels along the aim
    // (degrees from straight down) and releases, as the scripts' "aim" does.
    // With bSecondFinger another finger lands far to the side halfway and
    // drags on: the aim must stay with the first.
    async shoot(degrees, bSecondFinger = false) {
      const from = await page.evaluate(() => dropgame.spawnPoint());
      const scale = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        return c.clientWidth / Module.dropgameConfig.screenWidth;
      });
      const r = (degrees * Math.PI) / 180, d = 200 * scale;
      const first = (k) => ({ x: from.x + (Math.sin(r) * d * k) / 5, y: from.y + (Math.cos(r) * d * k) / 5, id: 1 });
      const second = (k) => ({ x: 20 + k * 3, y: from.y + 250 - k * 10, id: 2 });
      await send("touchStart", [first(0)]);
      for (let k = 1; k <= 5; ++k) {
        await page.waitForTimeout(30);
        if (bSecondFinger && k === 3) await send("touchStart", [first(k - 1), second(k)]);
        await send("touchMove", bSecondFinger && k >= 3 ? [first(k), second(k)] : [first(k)]);
      }
      if (bSecondFinger) {
        await page.waitForTimeout(30);
        await send("touchMove", [first(5), second(8)]);
      }
      await page.waitForTimeout(60);
      await send("touchEnd", []);
    },
  };
}

// Level 1 by touch: the Play button, then 17 degrees twice, from the middle
// of the aims that score both balls (16..18 twice): a touch lands on whole
// CSS pixels, so an aim is never quite the script's exact angle. A second
// finger joins the first aim.
async function winLevel1(page) {
  const fingers = await touch(page);
  const box = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { w: c.clientWidth, h: c.clientHeight };
  });
  // The home screen's Play, then the panel's in the same place: level 1
  // introduces its stars with a card, which waits for a play of its own.
  await fingers.tap(box.w / 2, box.h * 0.47);
  await untilGameTime(page, 0.3);
  await fingers.tap(box.w / 2, box.h * 0.47);
  await untilGameTime(page, 0.5);
  // After each shot, until the level is written (looked at every frame) or
  // the ball has had its time and the next shot is due: a test that closes
  // the browser next closes it on the frame of the write.
  for (let shot = 0; shot < 3; ++shot) {
    await fingers.shoot(17, shot === 0);
    const due = (await page.evaluate(() => dropgame.gameSeconds())) + 4.5;
    // One answer from the page, with no further round trip once written.
    const outcome = await page.evaluate(
      (s) =>
        new Promise((resolve) => {
          const look = () => {
            if (Module.dropgameStore.entries.get("cur_level")?.[1] === 2) resolve("won");
            else if (dropgame.gameSeconds() >= s) resolve("due");
            else requestAnimationFrame(look);
          };
          look();
        }),
      due,
    );
    if (outcome === "won") return;
  }
  await page.screenshot({ path: path.join(os.tmpdir(), "dropgame-web-failed.png") });
  throw new Error("level 1 was not won in three shots");
}

// Until the service worker controls the page (its cache filled).
function controlled(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
  });
}

// --- pictures, compared in the page ------------------------------------------------
async function distinctColours(page, png) {
  return page.evaluate(async (b64) => {
    const img = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
    const c = new OffscreenCanvas(img.width, img.height).getContext("2d");
    c.drawImage(img, 0, 0);
    const d = c.getImageData(0, 0, img.width, img.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, png.toString("base64"));
}

// Mean absolute difference per channel (0..255) of two pictures of one size,
// over the rows from top to bottom (fractions of the height).
async function difference(page, pngA, pngB, top = 0, bottom = 1) {
  return page.evaluate(
    async ([a, b, top, bottom]) => {
      const load = async (b64) => {
        const img = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
        const c = new OffscreenCanvas(img.width, img.height).getContext("2d");
        c.drawImage(img, 0, 0);
        return c.getImageData(0, 0, img.width, img.height);
      };
      const [x, y] = [await load(a), await load(b)];
      // A page screenshot may be a pixel wider than the canvas (a fractional
      // device pixel ratio): the common part is compared.
      const w = Math.min(x.width, y.width), h = Math.min(x.height, y.height);
      if (Math.abs(x.width - y.width) > 1 || Math.abs(x.height - y.height) > 1) return { mean: 255 };
      let sum = 0;
      const from = Math.floor(top * h), to = Math.ceil(bottom * h);
      for (let row = from; row < to; ++row)
        for (let col = 0; col < w; ++col) {
          const i = (row * x.width + col) * 4, j = (row * y.width + col) * 4;
          for (let k = 0; k < 3; ++k) sum += Math.abs(x.data[i + k] - y.data[j + k]);
        }
      return { mean: sum / (w * (to - from) * 3) };
    },
    [pngA.toString("base64"), pngB.toString("base64"), top, bottom],
  );
}

module.exports = {
  root, native, levelsolve, phone, devices, chromium, launchOptions, GAME_FILES, serveSite,
  open, untilPlayable, untilGameTime, storeOf, touch, winLevel1, controlled, distinctColours, difference,
};
