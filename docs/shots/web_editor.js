// The README's screenshot of the editor in the browser: headless Chromium
// as a Pixel 5, level 7 open, its x3 box tapped to select it and the
// solver's verdict (the winning aims drawn from the spawn point) in place.
// From the repository root, after scripts/web.sh:
//   NODE_PATH=tests/web/node_modules node docs/shots/web_editor.js
"use strict";
const { spawn } = require("node:child_process");
const path = require("node:path");
const { chromium, devices } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const site = process.env.WEB_SITE || path.join(root, "build/web/site");

(async () => {
  const server = spawn("/usr/bin/python3", [path.join(root, "scripts/web-serve.py"), site, "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise((resolve) => server.stdout.once("data", (l) => resolve(String(l).match(/(http:\S+)/)[1])));
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] });
  try {
    const context = await browser.newContext(devices["Pixel 5"]);
    const page = await context.newPage();
    await page.goto(url + "?edit=7");
    await page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null && dropgame.editorState().editing, null, {
      timeout: 30000,
    });
    const box = await page.evaluate(() => dropgame.editorPoint("", 0, 4.4));
    const cdp = await context.newCDPSession(page);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [box] });
    await page.waitForTimeout(60);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForFunction(() => /wins|NOT WON/.test(dropgame.editorState().status), null, { timeout: 60000 });
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(root, "docs/web_editor_pixel5.png") });
  } finally {
    await browser.close();
    server.kill();
  }
})();
