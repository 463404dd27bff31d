// Hints in the browser: a level failed twice starts the hint's search in
// levelsolve's Web Worker from play (not only in the editor), and the line
// it finds is the desktop's byte for byte, directions and all, so a hint
// followed in the browser wins as on the desktop.
// Run as web.test.js is (scripts/test-web.sh, or node --test tests/web/).
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { root, native, levelsolve, serveSite } = require("./harness");

const web = serveSite();

// Level 10 played wide twice: every ball at 80 degrees, then a retry.
const failTwice = ["start", "comply 500", "until level 5", "call DropGame.OnLevel_Clicked 10", "until level 5",
  "call GameView.OnBtnPlay_Clicked"];
for (let attempt = 0; attempt < 2; ++attempt) {
  failTwice.push("aim 80", "wait 3", "aim 80", "wait 3", "aim 80", "until outcome 10", "call DropGame.RestartLevel",
    "wait 0.5");
}

test("a level failed twice searches its hint in the worker, as the desktop does", async (t) => {
  if (!fs.existsSync(levelsolve)) return t.skip("no native levelsolve at " + levelsolve);
  const level = path.join(root, "assets/Level/Level10.json");
  const want = execFileSync(levelsolve, ["--json", "--file", level, "10"], { encoding: "utf8" }).trim().split("\n").pop();
  assert.ok(JSON.parse(want).verdict.line.length > 0, "the desktop finds a line");
  const context = await web.browser.newContext();
  const page = await context.newPage();
  await page.goto(web.url + "?script");
  await page.evaluate(() => dropgame.ready);
  const out = await page.evaluate((text) => dropgame.runScript(text), failTwice.join("\n") + "\n");
  assert.equal((out.match(/"won":false/g) || []).length, 2, out);
  await page.waitForFunction(() => dropgame.solverVerdict, null, { timeout: 120000 });
  assert.equal(await page.evaluate(() => dropgame.solverVerdict), want);
  await context.close();
});
