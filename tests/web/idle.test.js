// The battery on a screen nobody touches, in Debian's chromium as a Pixel 5:
// once its idle pulses have played out the page draws no frame at all while
// game time runs on, and a tap wakes it at once.
// Run by scripts/test-web.sh (WEB_SITE: the built site, default build/web/site).
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { spawn } = require("node:child_process");
const path = require("node:path");
const { chromium, devices } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const site = process.env.WEB_SITE || path.join(root, "build/web/site");
let server, browser, url;

before(async () => {
  server = spawn("/usr/bin/python3", [path.join(root, "scripts/web-serve.py"), site, "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  url = await new Promise((resolve, reject) => {
    server.stdout.on("data", (chunk) => {
      const at = String(chunk).match(/^web: serving .* at (http:\S+)/m);
      if (at) resolve(at[1]);
    });
    server.once("exit", (code) => reject(new Error("the server stopped: " + code)));
  });
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

test("an untouched cover comes to rest and draws nothing until a tap wakes it", async () => {
  const context = await browser.newContext(devices["Pixel 5"]);
  try {
    // Every draw call the page makes on WebGL, counted.
    await context.addInitScript(() => {
      window.drawCalls = 0;
      for (const proto of [WebGL2RenderingContext.prototype, WebGLRenderingContext.prototype]) {
        for (const name of ["drawArrays", "drawElements"]) {
          const draw = proto[name];
          proto[name] = function (...args) {
            ++window.drawCalls;
            return draw.apply(this, args);
          };
        }
      }
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(url);
    await page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null);
    assert.equal(await page.evaluate(() => dropgame.atRest()), false, "the cover's pulses play first");
    await page.waitForFunction(() => dropgame.atRest(), null, { timeout: 30000, polling: 100 });

    const draws = await page.evaluate(() => drawCalls);
    const seconds = await page.evaluate(() => dropgame.gameSeconds());
    await page.waitForTimeout(1500);
    assert.equal(await page.evaluate(() => drawCalls), draws, "no frame drawn at rest");
    assert.ok((await page.evaluate(() => dropgame.gameSeconds())) > seconds + 1, "while game time runs on");
    assert.ok(await page.evaluate(() => dropgame.atRest()));

    // The Play button, tapped: awake at once, and the tap is taken.
    assert.ok(await page.evaluate(() => dropgame.editorPoint("BtnHomePlay")), "the home screen's Play shown");
    const cdp = await context.newCDPSession(page);
    const box = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.clientWidth, h: c.clientHeight };
    });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: box.w / 2, y: box.h * 0.47 }] });
    assert.equal(await page.evaluate(() => dropgame.atRest()), false, "woken by the finger");
    await page.waitForTimeout(60);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForTimeout(500);
    assert.ok((await page.evaluate(() => drawCalls)) > draws, "drawing again");
    assert.equal(await page.evaluate(() => dropgame.atRest()), false);
    await page.waitForFunction(() => !dropgame.editorPoint("BtnHomePlay"), null, { timeout: 5000 });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
