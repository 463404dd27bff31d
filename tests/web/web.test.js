// Browser tests of the web build: Debian's chromium, headless, as a phone
// (viewport, device pixel ratio, touch), driven by playwright-core.
// Run by scripts/test-web.sh, which builds the web game and the native one
// first; by hand: node --test tests/web/ with
//   WEB_SITE     the built site (default build/web/site)
//   DROPGAME_NATIVE  the native dropgame (default build/release/app/dropgame;
//                    its build's tools/levelsolve judges the editor's boards)
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { spawn, execFileSync } = require("node:child_process");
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
let url;
const phone = devices["Pixel 5"];
const launchOptions = { executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] };

let server, browser;
// Every response the server sent: {status, bytes (of the body), path}.
const sent = [];
// A copy of the site, which the last test replaces with a new build.
const served = fs.mkdtempSync(path.join(os.tmpdir(), "dropgame-site-"));

before(async () => {
  fs.cpSync(site, served, { recursive: true });
  server = spawn("/usr/bin/python3", [path.join(root, "scripts/web-serve.py"), "--log", served, String(port)], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  url = await new Promise((resolve, reject) => {
    let rest = "";
    server.stdout.on("data", (chunk) => {
      const lines = (rest + chunk).split("\n");
      rest = lines.pop();
      for (const line of lines) {
        const at = line.match(/^web: serving .* at (http:\S+)/);
        if (at) resolve(at[1]);
        const response = line.match(/^sent (\d+) (\d+) (\S+)/);
        if (response) sent.push({ status: Number(response[1]), bytes: Number(response[2]), path: response[3] });
      }
    });
    server.once("exit", (code) => reject(new Error("the server stopped: " + code)));
  });
  browser = await chromium.launch(launchOptions);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  fs.rmSync(served, { recursive: true, force: true });
});

// A page with its console errors collected.
async function open(context, address = url) {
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
  for (let shot = 0; shot < 3; ++shot) {
    if (await page.evaluate(() => Module.dropgameStore.entries.get("cur_level")?.[1] === 2)) break;
    await fingers.shoot(17, shot === 0);
    await untilGameTime(page, 4.5);
  }
  await page
    .waitForFunction(() => Module.dropgameStore.entries.get("cur_level")?.[1] === 2, null, { timeout: 30000 })
    .catch(async (error) => {
      await page.screenshot({ path: path.join(os.tmpdir(), "dropgame-web-failed.png") });
      throw error;
    });
}

test("the page loads without console errors and draws the first level", async () => {
  const context = await browser.newContext(phone);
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

const GAME_FILES = ["dropgame.js", "dropgame.wasm", "dropgame.data"];
// The atlases' pictures, which the page fetches with the game.
const atlasFolder = path.join(site, "atlas");
const ATLAS_FILES = fs.existsSync(atlasFolder) ? fs.readdirSync(atlasFolder).map((name) => "atlas/" + name) : [];

test("the loader shows at once and counts the bytes; a file cut off says so, and Retry plays", async () => {
  const total = [...GAME_FILES, ...ATLAS_FILES].reduce((sum, file) => sum + fs.statSync(path.join(served, file)).size, 0);
  for (const file of [...GAME_FILES, ...ATLAS_FILES.slice(0, 1)]) {
    const context = await browser.newContext(phone);
    let cut = true;
    await context.route("**/" + file, async (route) => {
      if (!cut) return route.continue();
      cut = false;
      const response = await route.fetch();
      const body = await response.body();
      await route.fulfill({ response, body: body.subarray(0, body.length >> 1) });
    });
    const page = await open(context);
    await page.waitForSelector("#loader-retry:not([hidden])");
    assert.match(await page.textContent("#loader-text"), /could not be downloaded/, file);
    if (file === GAME_FILES[0]) {
      // The page's own loader, drawn before any of the game has arrived.
      const paint = await page.evaluate(() => performance.getEntriesByName("first-contentful-paint")[0]?.startTime);
      assert.ok(paint < 300, `the loader drawn ${paint} ms after the navigation`);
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
  const context = await browser.newContext(phone);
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
  const context = await browser.newContext({ ...phone, viewport: { width: 851, height: 393 } });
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
  const context = await browser.newContext(phone);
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

test("a first visit sends the build over the wire once; the service worker registers after the first frame", async () => {
  const context = await browser.newContext(phone);
  const from = sent.length;
  const page = await open(context);
  await untilPlayable(page);
  await controlled(page);
  const registered = await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()) !== undefined);
  assert.ok(registered);
  await page.waitForTimeout(300);
  const responses = sent.slice(from);
  const wire = responses.reduce((sum, r) => sum + r.bytes, 0);
  // An English player gets the fonts packed with the game, and no CJK ones.
  assert.deepEqual(responses.filter((r) => r.path.startsWith("/fonts/")), []);
  const sw = fs.readFileSync(path.join(served, "sw.js"), "utf8");
  const files = JSON.parse(sw.match(/const FILES = (\[.*\]);/)[1]);
  const build = files.reduce((sum, file) => {
    const first = responses.find((r) => r.status === 200 && r.path.replace(/^\//, "").replace(/^$/, "./") === file);
    return sum + (first ? first.bytes : fs.statSync(path.join(served, file === "./" ? "index.html" : file)).size);
  }, 0);
  assert.ok(wire <= build * 1.05, `${wire} bytes crossed the wire for a build of ${build}`);
  // The worker was asked for once the game's files were in.
  const order = (name) => responses.findIndex((r) => r.path === "/" + name);
  assert.ok(GAME_FILES.every((file) => order(file) >= 0 && order(file) < order("sw.js")), responses.map((r) => r.path).join(" "));
  await context.close();
});

test("touch wins level 1; a reload keeps level, coins, stars and skin", async () => {
  const context = await browser.newContext(phone);
  // Persistent storage is asked for once there is progress to keep.
  await context.addInitScript(() => {
    window.persistAsked = 0;
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => (++window.persistAsked, persist());
  });
  const page = await open(context);
  await untilPlayable(page);
  await winLevel1(page);
  await page.evaluate(() => dropgame.storeIdle());
  const won = await storeOf(page);
  assert.equal(won.cur_level, 2);
  assert.ok(won.player_coin > 0, "coins for the win");
  assert.equal(await page.evaluate(() => window.persistAsked), 1);
  await page.reload();
  await untilPlayable(page, 0.5);
  // Every value the win left is there again (a new level may read, and so
  // store, defaults of its own).
  const again = await storeOf(page);
  for (const [key, value] of Object.entries(won)) assert.equal(again[key], value, key);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The browser's main process, found by the profile only this run uses.
function browserPid(profile) {
  const lines = execFileSync("ps", ["-eo", "pid=,args="], { encoding: "utf8" }).split("\n");
  const main = lines.find((l) => l.includes("--user-data-dir=" + profile) && !l.includes("--type="));
  return main ? Number(main.trim().split(/\s+/)[0]) : 0;
}

test("an iPhone's Safari suggests the home screen after the first win, until the card is closed", async () => {
  const context = await browser.newContext(devices["iPhone 13"]);
  const page = await open(context);
  await untilPlayable(page);
  const win = (level) => page.evaluate((n) => Module.dropgameStore.putAll([["cur_level", n, 0]]), level);
  assert.equal(await page.isVisible("#home-card"), false);
  await win(2);
  await page.waitForSelector("#home-card", { state: "visible" });
  await page.tap("#home-card-close");
  assert.equal(await page.isVisible("#home-card"), false);
  await page.reload();
  await untilPlayable(page, 0.5);
  await win(3);
  await page.waitForTimeout(200);
  assert.equal(await page.isVisible("#home-card"), false);
  await context.close();
});

test("the browser's install prompt is offered from the settings while the browser offers it, and shown from the tap", async () => {
  const context = await browser.newContext(phone);
  const page = await open(context);
  await untilPlayable(page);
  const fingers = await touch(page);
  const at = (name) => page.evaluate((n) => dropgame.editorPoint(n), name);
  const tap = async (name) => {
    const p = await at(name);
    assert.ok(p, name + " is shown");
    await fingers.tap(p.x, p.y);
    await untilGameTime(page, 0.3);
  };
  await tap("BtnSet");
  assert.equal(await at("BtnInstall"), null, "no offer, no button");
  await tap("BtnClose");
  // As Chromium offers it: the page keeps the event; its prompt counts only
  // from a user gesture.
  await page.evaluate(() => {
    const event = new Event("beforeinstallprompt", { cancelable: true });
    window.prompted = [];
    event.prompt = () => (window.prompted.push(navigator.userActivation.isActive), Promise.resolve());
    window.dispatchEvent(event);
  });
  await tap("BtnSet");
  await tap("BtnInstall");
  assert.deepEqual(await page.evaluate(() => window.prompted), [true]);
  assert.equal(await at("BtnInstall"), null, "shown once, then gone");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a write followed at once by closing or killing the browser is kept", async () => {
  for (const end of ["close", "kill"]) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "dropgame-profile-"));
    try {
      let context = await chromium.launchPersistentContext(profile, { ...launchOptions, ...phone });
      let page = await open(context);
      await untilPlayable(page);
      const pid = browserPid(profile);
      assert.ok(pid > 0, "the browser's process");
      await winLevel1(page); // returns on the frame the level was written
      if (end === "close") {
        await context.close();
      } else {
        process.kill(pid, "SIGKILL");
        await context.close().catch(() => {});
      }
      context = await chromium.launchPersistentContext(profile, { ...launchOptions, ...phone });
      page = await open(context);
      await untilPlayable(page, 0.5);
      assert.equal((await storeOf(page)).cur_level, 2, `after the browser was ${end === "close" ? "closed" : "killed"}`);
      await context.close();
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
});

test("a damaged store is set aside and play starts from defaults; a second tab refuses", async () => {
  const context = await browser.newContext(phone);
  const setup = await context.newPage();
  await setup.goto(url + "manifest.webmanifest");
  // A store of another shape, as a foreign or broken version would leave.
  await setup.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const req = indexedDB.open("dropgame", 7);
        req.onupgradeneeded = () => req.result.createObjectStore("other").put("x", "cur_level");
        req.onsuccess = () => (req.result.close(), resolve());
        req.onerror = () => reject(req.error);
      }),
  );
  await setup.close();
  const page = await open(context);
  await untilPlayable(page, 0.5);
  assert.equal((await storeOf(page)).cur_level, 1);
  const names = await page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
  assert.ok(names.some((n) => n.startsWith("dropgame-damaged-")), names.join());
  assert.deepEqual(page.errors, []);

  const second = await open(context);
  await second.waitForSelector("#message:not([hidden])");
  assert.match(await second.textContent("#message"), /already open/);
  assert.equal(await second.evaluate(() => typeof Module), "undefined");
  await context.close();
});

// Until the service worker controls the page (its cache filled).
function controlled(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
  });
}

// Codes made by the native encoder (the fuzz seeds): the page replays each
// proof in the browser and finds the won stars the native replay finds.
test("a shared board's link replays its maker's proof as the native build does", async () => {
  const context = await browser.newContext(phone);
  for (const level of [1, 17, 40]) {
    const code = fs.readFileSync(path.join(root, `tests/fuzz/corpus/share/Level${level}.code`), "utf8").trim();
    const page = await open(context, url + "#play=" + code);
    // The proof is replayed before the first frame: on two busy cores that
    // takes a while.
    await page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null, null, { timeout: 120000 });
    await untilPlayable(page, 3);
    await page.waitForFunction(
      (c) => (Module.dropgameStore.entries.get("shared_boards")?.[1] || "").includes(c),
      code,
      { timeout: 20000 },
    );
    const shared = JSON.parse((await storeOf(page)).shared_boards);
    assert.equal(shared[0].code, code);
    assert.equal(shared[0].proven, true, `level ${level}'s proof wins in the browser`);
    assert.equal(shared[0].stars, 3);
    assert.equal(await page.evaluate(() => location.hash), "", "the code is taken once");
    assert.deepEqual(page.errors, []);
    await page.close();
  }
  await context.close();
});

test("after one visit the game starts and plays offline", async () => {
  const context = await browser.newContext(phone);
  const page = await open(context);
  await controlled(page);
  await untilPlayable(page);
  await context.setOffline(true);
  await page.reload();
  await untilPlayable(page);
  await winLevel1(page);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a Japanese browser shows Japanese, as the native render does", async (t) => {
  if (!fs.existsSync(native)) return t.skip("no native dropgame at " + native);
  // A whole device pixel ratio the canvas is not capped at: the page's
  // pixels are then the canvas's.
  const context = await browser.newContext({ ...phone, deviceScaleFactor: 2, locale: "ja-JP" });
  const page = await open(context);
  await untilPlayable(page, 3);
  const shot = await page.screenshot();
  const config = await page.evaluate(() => Module.dropgameConfig);
  assert.equal(config.language, "ja-JP");
  const render = (lang) => {
    const name = `dropgame-web-${lang}-${process.pid}.png`;
    const file = path.join(os.tmpdir(), name);
    const script = `screen ${config.screenWidth} ${config.screenHeight}\nlang ${lang}\nstart\ncomply 500\nuntil level 5\nwait 1\nshot ${name}\n`;
    // A script writes only into its output folder.
    execFileSync(native, ["--headless", "--script", "-", "--out", os.tmpdir()], {
      input: script,
      env: { ...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" },
      stdio: ["pipe", "ignore", "inherit"],
    });
    const png = fs.readFileSync(file);
    fs.rmSync(file);
    return png;
  };
  const [nativeJa, nativeEn] = [render("ja"), render("en")];
  const ja = await difference(page, shot, nativeJa);
  // The home screen's row of labels under its buttons (still, unlike its
  // pulsing play), in the language's own words.
  const titleJa = await difference(page, shot, nativeJa, 0.775, 0.83);
  const titleEn = await difference(page, shot, nativeEn, 0.775, 0.83);
  t.diagnostic(`mean difference per channel from the native Japanese render ${ja.mean.toFixed(2)}; ` +
    `over the labels ${titleJa.mean.toFixed(2)} (${titleEn.mean.toFixed(2)} from the English one)`);
  // The same picture but for the odd anti-aliased edge, the animation phase
  // and the add-ball button (a simulated video is ready only in the page).
  assert.ok(ja.mean < 3, `mean difference from the native Japanese render: ${ja.mean.toFixed(2)}`);
  assert.ok(titleJa.mean * 2 < titleEn.mean, `the title is the Japanese one (${titleJa.mean.toFixed(2)} / ${titleEn.mean.toFixed(2)})`);
  // Japanese faces only, and kept for offline play.
  const fonts = await page.evaluate(() =>
    performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname).filter((p) => p.startsWith("/fonts/")).sort());
  assert.deepEqual(fonts, ["/fonts/ja-Bold.ttc", "/fonts/ja-Regular.ttc"]);
  await controlled(page);
  await context.setOffline(true);
  await page.reload();
  await untilPlayable(page, 3);
  const offline = await difference(page, await page.screenshot(), nativeJa, 0.035, 0.075);
  assert.ok(offline.mean * 2 < titleEn.mean, `offline, the title is the Japanese one (${offline.mean.toFixed(2)})`);
  await context.close();
});

test("the winning level scripts give the native event streams", async (t) => {
  if (!fs.existsSync(native)) return t.skip("no native dropgame at " + native);
  const context = await browser.newContext();
  const page = await open(context, url + "?script");
  await page.evaluate(() => dropgame.ready);
  const folder = path.join(root, "tests/game/levels/scripts");
  const differing = [];
  let exact = 0;
  for (const name of fs.readdirSync(folder).filter((f) => f.endsWith(".win"))) {
    const file = path.join(folder, name);
    const want = execFileSync(native, ["--headless", "--script", file], {
      env: { ...process.env, LANG: "en_US.UTF-8", SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" },
      encoding: "utf8",
      stdio: ["ignore", "pipe", "ignore"],
    });
    const got = await page.evaluate((text) => dropgame.runScript(text), fs.readFileSync(file, "utf8"));
    if (got === want) ++exact;
    else differing.push(name);
  }
  t.diagnostic(`${exact} scripts byte for byte`);
  assert.deepEqual(differing, []);
  // The same through the address.
  const level1 = fs.readFileSync(path.join(folder, "Level1.win"), "utf8");
  const byAddress = await open(context, url + "?script=" + encodeURIComponent(level1));
  await byAddress.waitForFunction(() => dropgame.scriptOutput !== null);
  assert.equal(await byAddress.textContent("#output"), await page.evaluate((text) => dropgame.runScript(text), level1));
  await context.close();
});

// The editor's board as native levelsolve judges it: its --json verdict line.
function nativeVerdict(board, level) {
  const file = path.join(os.tmpdir(), `dropgame-web-board-${process.pid}.json`);
  fs.writeFileSync(file, board);
  try {
    const out = execFileSync(levelsolve, ["--json", "--file", file, String(level)], { encoding: "utf8" }).trim();
    return out.split("\n").pop();
  } catch (error) {
    return String(error.stdout).trim().split("\n").pop(); // exit 1: not won
  } finally {
    fs.rmSync(file);
  }
}

test("the editor by touch: place, select, move, undo; the solver judges as levelsolve; the draft outlives a reload; a file opens; a pinch zooms", async (t) => {
  const context = await browser.newContext({ ...phone, acceptDownloads: true });
  const page = await open(context, url + "?edit=1");
  const state = () => page.evaluate(() => dropgame.editorState());
  const at = (name, x = 0, y = 0) => page.evaluate(([n, x, y]) => dropgame.editorPoint(n, x, y), [name, x, y]);
  const untilEditing = () =>
    page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null && dropgame.editorState().editing, null, {
      timeout: 30000,
    });
  const lastPiece = async () => {
    const s = await state();
    return JSON.parse(s.board).pieces[s.pieces - 1];
  };
  const dialogs = [];
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.type());
    dialog.accept();
  });
  await untilEditing();
  const cdp = await context.newCDPSession(page);
  const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const settle = () => page.waitForTimeout(150);
  // A finger from a to b in steps.
  async function drag(a, b) {
    await send("touchStart", [a]);
    for (let k = 1; k <= 6; ++k) {
      await page.waitForTimeout(30);
      await send("touchMove", [{ x: a.x + ((b.x - a.x) * k) / 6, y: a.y + ((b.y - a.y) * k) / 6 }]);
    }
    await page.waitForTimeout(60);
    await send("touchEnd", []);
    await settle();
  }
  async function tap(p) {
    await send("touchStart", [{ x: p.x, y: p.y }]);
    await page.waitForTimeout(60);
    await send("touchEnd", []);
    await settle();
  }

  // Every tool a finger's 44 CSS pixels on the phone.
  const small = [];
  for (const name of ["BtnPlay", "BtnWin", "BtnUndo", "BtnRedo", "BtnOpen", "BtnSave", "BtnCopy", "BtnDelete", "BtnTurn",
    "BtnSnap", "BtnMulti", "BtnLess", "BtnMore"]) {
    const box = await at(name);
    if (!box || Math.min(box.width, box.height) < 44) small.push([name, box && Math.round(Math.min(box.width, box.height))]);
  }
  assert.deepEqual(small, []);
  const before = await state();
  await drag(await at("Palette_pin"), await at("", 2.5, -3));
  let s = await state();
  assert.equal(s.pieces, before.pieces + 1, "a pin dragged from the palette onto the board");
  assert.deepEqual(await lastPiece(), { kind: "pin", position: [2.5, -3] });
  assert.deepEqual(s.selection, [s.pieces - 1]);
  await tap(await at("", 2.5, 2)); // empty board
  assert.deepEqual((await state()).selection, []);
  await tap(await at("", 2.5, -3));
  assert.deepEqual((await state()).selection, [s.pieces - 1], "a tap selects the pin");
  await drag(await at("", 2.5, -3), await at("", 2.5, -4.5));
  assert.deepEqual((await lastPiece()).position, [2.5, -4.5]);
  // Two fingers held still on the board both reach the game (for its
  // two-finger gestures), and edit nothing.
  const held = (await state()).board;
  const [one, two] = [await at("", -2, 3), await at("", 2, 3)];
  await send("touchStart", [{ ...one, id: 1 }]);
  await send("touchStart", [{ ...one, id: 1 }, { ...two, id: 2 }]);
  await settle();
  assert.equal((await state()).fingers, 2);
  await send("touchEnd", []);
  await settle();
  s = await state();
  assert.deepEqual([s.fingers, s.board === held], [0, true]);
  await tap(await at("BtnUndo"));
  assert.deepEqual((await lastPiece()).position, [2.5, -3]);
  // A play-test and back leave the board as it was.
  const board = (await state()).board;
  await tap(await at("BtnPlay"));
  assert.equal((await state()).editing, false);
  await page.waitForFunction(() => dropgame.editorPoint("BtnBackToEdit"));
  await tap(await at("BtnBackToEdit"));
  await untilEditing();
  assert.equal((await state()).board, board);

  // The solver's verdict, from its worker, is native levelsolve's byte for byte.
  if (fs.existsSync(levelsolve)) {
    await page.waitForFunction(() => /wins|NOT WON/.test(dropgame.editorState().status), null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => dropgame.solverVerdict), nativeVerdict(board, 1));
  } else {
    t.diagnostic("no native levelsolve at " + levelsolve);
  }

  // Saving downloads the file the desktop would write.
  const [download] = await Promise.all([page.waitForEvent("download"), tap(await at("BtnSave"))]);
  assert.equal(download.suggestedFilename(), "Level1.json");
  assert.equal(fs.readFileSync(await download.path(), "utf8"), board);
  assert.equal((await state()).dirty, false);
  // A reload of the saved board asks nothing; one with a change asks, and
  // both keep the board.
  await page.reload();
  await untilEditing();
  s = await state();
  assert.deepEqual([s.board, s.dirty, dialogs], [board, false, []]);
  await drag(await at("Palette_star"), await at("", -2.5, -3));
  const changed = (await state()).board;
  await page.waitForTimeout(600); // kept once the board holds still
  await page.reload();
  await untilEditing();
  s = await state();
  assert.deepEqual([s.board === changed, s.dirty, dialogs], [true, true, ["beforeunload"]]);
  // A file of one's own opens in the board's place (asked first, as the
  // board has changes), and a reload brings that file's board back.
  // The Open tool opens the browser's file picker from its tap.
  const mine = fs.readFileSync(path.join(root, "assets/Level/Level2.json"), "utf8");
  const [chooser] = await Promise.all([page.waitForEvent("filechooser", { timeout: 5000 }), tap(await at("BtnOpen"))]);
  await chooser.setFiles({ name: "mine.json", mimeType: "application/json", buffer: Buffer.from(mine) });
  await page.waitForFunction(() => dropgame.editorState().status.startsWith("mine.json"));
  for (const step of ["opened", "reloaded"]) {
    s = await state();
    assert.deepEqual([s.board === mine, s.dirty], [true, false], step);
    if (step === "opened") {
      await page.waitForTimeout(600);
      await page.reload();
      await untilEditing();
    }
  }
  assert.deepEqual(dialogs, ["beforeunload", "confirm"]);
  assert.match((await state()).status, /^mine\.json /);
  // A board named in the address is a new one until it has a draft, and
  // unsaved only once edited: untouched, it holds nothing to lose.
  await page.goto(url + "?edit=other.json");
  await untilEditing();
  s = await state();
  assert.deepEqual([s.status.split(" ")[0], s.pieces, s.dirty], ["other.json", 5, false]);
  // Two fingers spreading zoom the board in, as on the desktop's touch screen.
  const unit = async () => {
    const [a, b] = [await at("", 0, 0), await at("", 1, 0)];
    return b.x - a.x;
  };
  const near = await unit();
  const centre = await at("", 0, 0);
  const pinch = (k) => [
    { x: centre.x - 30 - 10 * k, y: centre.y, id: 1 },
    { x: centre.x + 30 + 10 * k, y: centre.y, id: 2 },
  ];
  await send("touchStart", pinch(0));
  for (let k = 1; k <= 6; ++k) {
    await page.waitForTimeout(30);
    await send("touchMove", pinch(k));
  }
  await send("touchEnd", []);
  await settle();
  const far = await unit();
  assert.ok(far > near * 1.5, `a pinch zooms in (${near.toFixed(1)} to ${far.toFixed(1)} px a unit)`);
  assert.equal((await state()).pieces, 5, "and edits nothing");
  // A draft with nothing unsaved, of level 2 as an older build shipped it,
  // gives way to the level as this build ships it.
  const level2 = fs.readFileSync(path.join(root, "assets/Level/Level2.json"), "utf8");
  const older = level2.replace(/"BallCount": \d+/, '"BallCount": 9');
  assert.notEqual(older, level2);
  await page.evaluate((text) => Module.dropgameStore.putAll([["editor_draft_level2", text, 2]]),
    JSON.stringify({ board: older, saved: older }));
  await page.waitForFunction(() => Module.dropgameStore.pending === 0);
  await page.goto(url + "?edit=2");
  await untilEditing();
  s = await state();
  assert.deepEqual([s.board === level2, s.dirty], [true, false]);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Last: it changes the served site.
test("a new build replaces the old one whole once the old one's pages are closed", async () => {
  const context = await browser.newContext(phone);
  let page = await open(context);
  await controlled(page);
  await untilPlayable(page, 0.5);
  // A new build: another page script, and the worker's new version.
  fs.appendFileSync(path.join(served, "page.js"), "\nwindow.dropgameBuild = 2;\n");
  const sw = fs.readFileSync(path.join(served, "sw.js"), "utf8");
  fs.writeFileSync(path.join(served, "sw.js"), sw.replace(/const VERSION = "[^"]*"/, 'const VERSION = "test-2"'));
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting);
  // While a page of the old build is open, a reload is the old build whole.
  await page.reload();
  await untilPlayable(page, 0.5);
  assert.equal(await page.evaluate(() => window.dropgameBuild), undefined);
  await page.close();
  // The next start is the new build, and only its cache is left.
  page = await open(context);
  await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).active.scriptURL && !(await navigator.serviceWorker.getRegistration()).waiting);
  if ((await page.evaluate(() => window.dropgameBuild)) !== 2) await page.reload();
  await untilPlayable(page, 0.5);
  assert.equal(await page.evaluate(() => window.dropgameBuild), 2);
  assert.deepEqual(await page.evaluate(() => caches.keys()), ["dropgame-test-2"]);
  assert.deepEqual(page.errors, []);
  await context.close();
});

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
