// The web build's benchmark (scripts/bench-web.sh): in headless Chromium,
// the frame benchmark's scene (500 balls in flight, drawn on the software
// renderer as natively), the time from the start of the page load to the
// first drawn frame on a phone, and what the page downloads, compressed.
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
    const size = downloadSize();
    const mb = (n) => (n / 1e6).toFixed(2) + " MB";
    console.log(`frame (web): game ${frame.frameMs.toFixed(2)} ms, ${frame.balls} balls in flight`);
    console.log(`first frame (web, Pixel 5): ${firstFrames[2].toFixed(0)} ms from the start of the page load (median of 5; target <= 1000 ms)`);
    console.log(`download: ${size.files} files, ${mb(size.raw)} raw, ${mb(size.gzip)} gzip, ${mb(size.brotli)} brotli (target <= 6 MB compressed)`);
  } finally {
    await browser.close();
    server.kill();
  }
})();
