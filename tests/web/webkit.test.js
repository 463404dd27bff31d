// The main browser tests again in WebKit, Safari's engine: Debian's
// WebKitGTK through its WebKitWebDriver (W3C WebDriver, spoken with node's
// fetch) and MiniBrowser under Xvfb. Skipped where they are not installed
// (scripts/test-web.sh installs them). Loads and draws the first level,
// plays the first level's winning script to the desktop's event stream byte
// for byte, keeps progress across a reload and starts offline.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const root = path.resolve(__dirname, "../..");
const site = process.env.WEB_SITE || path.join(root, "build/web/site");
const native = process.env.DROPGAME_NATIVE || path.join(root, "build/release/app/dropgame");
const DRIVER = "/usr/bin/WebKitWebDriver";
const BROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const missing = [DRIVER, BROWSER, "/usr/bin/Xvfb"].filter((f) => !fs.existsSync(f));

let server, display, driver, driverUrl, url, session;
const children = [];

function start(command, args, env = {}) {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, ...env } });
  children.push(child);
  return child;
}

async function call(method, route, body) {
  const response = await fetch(driverUrl + route, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await response.json();
  if (json.value && json.value.error) throw new Error(`${route}: ${json.value.error}: ${json.value.message}`);
  return json.value;
}
const run = (script, ...args) => call("POST", `/session/${session}/execute/sync`, { script, args });
// A script ending in a promise: its value.
const settle = (script, ...args) =>
  call("POST", `/session/${session}/execute/async`, {
    script: `const done = arguments[arguments.length - 1]; Promise.resolve((async () => { ${script} })()).then((v) => done({ v }), (e) => done({ e: String(e) }));`,
    args,
  }).then((r) => {
    if (r && r.e) throw new Error(r.e);
    return r && r.v;
  });
const go = (address) => call("POST", `/session/${session}/url`, { url: address });

async function until(script, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await run("return " + script).catch(() => false)) return;
    if (Date.now() > end) throw new Error("timed out waiting for " + script);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const freePort = () =>
  new Promise((resolve) => {
    const s = require("node:net").createServer().listen(0, () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });

function serve() {
  server = start("/usr/bin/python3", [path.join(root, "scripts/web-serve.py"), site, String(0)]);
  return new Promise((resolve, reject) => {
    server.stdout.on("data", (line) => {
      const at = String(line).match(/(http:\S+)/);
      if (at) resolve(at[1]);
    });
    server.once("exit", (code) => reject(new Error("the server stopped: " + code)));
  });
}

before(async () => {
  if (missing.length) return;
  url = await serve();
  display = ":" + (90 + (process.pid % 100));
  start("/usr/bin/Xvfb", [display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"]);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const port = await freePort();
  driver = start(DRIVER, ["--port=" + port], { DISPLAY: display });
  driverUrl = `http://127.0.0.1:${port}`;
  for (let i = 0; ; ++i) {
    try {
      await fetch(driverUrl + "/status");
      break;
    } catch (error) {
      if (i > 50) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  const created = await call("POST", "/session", {
    capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: BROWSER, args: ["--automation"] } } },
  });
  session = created.sessionId;
  // A phone held upright, as the Chromium tests play.
  await call("POST", `/session/${session}/window/rect`, { width: 393, height: 851 }).catch(() => {});
});

after(async () => {
  if (session) await call("DELETE", `/session/${session}`).catch(() => {});
  for (const child of children.reverse()) child.kill();
});

const playable = "window.dropgame && dropgame.firstFrameMs !== null && dropgame.spawnPoint() && dropgame.gameSeconds() >= 2.5";

test("WebKit: the page loads and draws the first level", { skip: missing.length ? "missing " + missing.join(", ") : false }, async (t) => {
  await go(url);
  await until(playable);
  const shot = await call("GET", `/session/${session}/screenshot`);
  // Counted by the page itself, which decodes a PNG.
  const colours = await settle(`
    const img = await createImageBitmap(await (await fetch("data:image/png;base64," + arguments[0])).blob());
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;`, shot);
  assert.ok(colours > 500, `the canvas shows a picture (${colours} colours)`);
  const facts = await run(`return { ua: navigator.userAgent, firstFrameMs: dropgame.firstFrameMs,
    streaming: typeof WebAssembly.compileStreaming === "function", vibrate: typeof navigator.vibrate === "function",
    dpr: window.devicePixelRatio, config: Module.dropgameConfig }`);
  t.diagnostic(`WebKit: first frame ${facts.firstFrameMs.toFixed(0)} ms; streaming compile ${facts.streaming}; ` +
    `navigator.vibrate ${facts.vibrate}; screen ${facts.config.screenWidth} x ${facts.config.screenHeight}; ${facts.ua}`);
});

test("WebKit: the winning level scripts give the desktop's event streams", { skip: missing.length ? "missing " + missing.join(", ") : false }, async (t) => {
  if (!fs.existsSync(native)) return t.skip("no native dropgame at " + native);
  await go(url + "?script");
  await settle("await dropgame.ready;");
  const folder = path.join(root, "tests/game/levels/scripts");
  const differing = [];
  for (const name of fs.readdirSync(folder).filter((f) => f.endsWith(".win"))) {
    const file = path.join(folder, name);
    const want = execFileSync(native, ["--headless", "--script", file], {
      env: { ...process.env, LANG: "en_US.UTF-8", SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" },
      encoding: "utf8",
      stdio: ["ignore", "pipe", "ignore"],
    });
    if ((await run("return dropgame.runScript(arguments[0])", fs.readFileSync(file, "utf8"))) !== want) differing.push(name);
  }
  assert.deepEqual(differing, []);
});

test("WebKit: progress outlives a reload, and after one visit the game starts offline", { skip: missing.length ? "missing " + missing.join(", ") : false }, async () => {
  await go(url);
  await until(playable);
  await settle(`Module.dropgameStore.putAll([["cur_level", 2, 0]]); await dropgame.storeIdle();`);
  await call("POST", `/session/${session}/refresh`, {});
  await until(playable);
  assert.equal(await run(`return Module.dropgameStore.entries.get("cur_level")[1]`), 2);
  await settle(`await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));`);
  // Offline: no server at all.
  server.kill();
  await new Promise((resolve) => server.once("exit", resolve));
  await call("POST", `/session/${session}/refresh`, {});
  await until(playable);
  assert.equal(await run(`return Module.dropgameStore.entries.get("cur_level")[1]`), 2);
});

test("WebKit: a win's save followed at once by a reload is kept, its coins too", { skip: missing.length ? "missing " + missing.join(", ") : false }, async () => {
  await go(url);
  await until(playable);
  const coins = await run(`return Module.dropgameStore.entries.get("player_coin")?.[1] ?? 0`);
  // As a win saves: the level with its coins added, the page left on that frame.
  await run(`window.left = true; Module.dropgameStore.putAll([["cur_level", 3, 0], ["player_coin", 0, 0, "add", 7]]); location.reload();`);
  await until("!window.left && " + playable);
  assert.deepEqual(await run(`return ["cur_level", "player_coin"].map((k) => Module.dropgameStore.entries.get(k)[1])`), [3, coins + 7]);
});
