// The web build's benchmark (scripts/bench-web.sh): in headless Chromium,
// the frame benchmark's scene (500 balls in flight, drawn on the software
// renderer as natively), the game's frames on the WebGL path players get
// (Chromium's own WebGL; headless here that is SwiftShader, drawing on the
// CPU, printed), at full speed and at 4x CPU throttling, the time from the
// start of the page load to the first drawn frame on a phone, and what the
// page downloads, compressed.
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { chromium, devices } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const site = process.env.WEB_SITE || path.join(root, "build/web/site");
// Any free port unless told: test runs on one machine do not collide.
const port = Number(process.env.WEB_TEST_PORT || 0);
let url;

function downloadSize() {
  // The files the service worker keeps: everything a visit downloads.
  const sw = fs.readFileSync(path.join(site, "sw.js"), "utf8");
  const files = JSON.parse(sw.match(/const FILES = (\[.*\]);/)[1]).filter((f) => f !== "./").concat(["sw.js"]);
  let raw = 0, gzip = 0, brotli = 0;
  for (const file of files) {
    const data = fs.readFileSync(path.join(site, file));
    raw += data.length;
    gzip += zlib.gzipSync(data, { level: 9 }).length;
    brotli += zlib.brotliCompressSync(data).length;
  }
  return { files: files.length, raw, gzip, brotli };
}

// The game as players get it: its WebGL canvas on a Pixel 5, CPU throttled
// rRate times (4: a mid-range phone), timed between animation frames over
// the first 3 s of a shot on level 1, with the main thread's busy share.
async function webglFrames(browser, rRate) {
  const context = await browser.newContext(devices["Pixel 5"]);
  const page = await context.newPage();
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null && dropgame.spawnPoint(), null, { timeout: 60000 });
    await page.waitForFunction(() => dropgame.gameSeconds() >= 2.5, null, { timeout: 60000 });
    const renderer = await page.evaluate(() => {
      const gl = document.getElementById("canvas").getContext("webgl2");
      const info = gl.getExtension("WEBGL_debug_renderer_info");
      return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
    });
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const box = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
    await touch("touchStart", [{ x: box.w / 2, y: box.h * 0.47 }]);
    await touch("touchEnd", []);
    await page.waitForTimeout(800);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: rRate });
    await cdp.send("Performance.enable");
    const from = await page.evaluate(() => dropgame.spawnPoint());
    await touch("touchStart", [from]);
    for (let k = 1; k <= 5; ++k) await touch("touchMove", [{ x: from.x + k * 6, y: from.y + k * 20 }]);
    await touch("touchEnd", []);
    const busy = async () => {
      const m = Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((e) => [e.name, e.value]));
      return { task: m.TaskDuration, at: m.Timestamp };
    };
    const a = await busy();
    const gaps = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const times = [];
          const step = (t) => {
            times.push(t);
            if (t - times[0] < 3000) requestAnimationFrame(step);
            else resolve(times.slice(1).map((v, i) => v - times[i]));
          };
          requestAnimationFrame(step);
        }),
    );
    const b = await busy();
    gaps.sort((x, y) => x - y);
    return { rate: rRate, renderer, frames: gaps.length, median: gaps[gaps.length >> 1], p95: gaps[Math.floor(gaps.length * 0.95)],
      busy: (b.task - a.task) / (b.at - a.at) };
  } finally {
    await context.close();
  }
}

(async () => {
  const server = spawn("/usr/bin/python3", [path.join(root, "scripts/web-serve.py"), site, String(port)], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  url = await new Promise((resolve) =>
    server.stdout.once("data", (line) => resolve(String(line).match(/(http:\S+)/)[1])));
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
  try {
    const page = await browser.newPage();
    await page.goto(url + "bench/");
    await page.waitForFunction(() => window.Module && Module.benchResult, null, { timeout: 120000 });
    const frame = await page.evaluate(() => Module.benchResult);
    await page.close();

    const firstFrames = [];
    for (let run = 0; run < 5; ++run) {
      const context = await browser.newContext(devices["Pixel 5"]);
      const game = await context.newPage();
      await game.goto(url);
      await game.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null, null, { timeout: 30000 });
      firstFrames.push(await game.evaluate(() => dropgame.firstFrameMs));
      await context.close();
    }
    firstFrames.sort((a, b) => a - b);
    const webgl = [];
    for (const rate of [1, 4]) webgl.push(await webglFrames(browser, rate));
    const size = downloadSize();
    const mb = (n) => (n / 1e6).toFixed(2) + " MB";
    console.log(`frame (web): game ${frame.frameMs.toFixed(2)} ms, ${frame.balls} balls in flight`);
    console.log(`first frame (web, Pixel 5): ${firstFrames[2].toFixed(0)} ms from the start of the page load (median of 5; target <= 1000 ms)`);
    for (const w of webgl)
      console.log(`frame (web, WebGL, Pixel 5${w.rate > 1 ? ` at ${w.rate}x CPU` : ""}): ${w.median.toFixed(1)} ms median, ` +
        `${w.p95.toFixed(1)} ms 95th percentile between frames over ${w.frames} frames of a shot, main thread ` +
        `${(w.busy * 100).toFixed(0)} % busy; WebGL by ${w.renderer}`);
    console.log(`download: ${size.files} files, ${mb(size.raw)} raw, ${mb(size.gzip)} gzip, ${mb(size.brotli)} brotli (target <= 6 MB compressed)`);
  } finally {
    await browser.close();
    server.kill();
  }
})();
