// The daily board in the browser: the page's board of a date is the one the
// native build gives (sharecode --daily), for dates across a year, with the
// device's clock picking today's; and a day's board proves itself in the
// browser as it does natively. Run by scripts/test-web.sh with the other
// browser tests (WEB_SITE, DROPGAME_NATIVE as there).
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { root, native, phone, serveSite } = require("./harness");

// The native build's sharecode; the debug build's when that one has none.
const sharecode = [path.join(path.dirname(native), "../tools/sharecode"), path.join(root, "build/debug/tools/sharecode")].find(
  (p) => fs.existsSync(p),
);
const DATES = ["2027-01-01", "2027-01-04", "2027-02-28", "2027-06-15", "2027-12-31", "2028-02-29"];

const web = serveSite();

function nativeCode(date) {
  return execFileSync(sharecode, ["--daily", date], { encoding: "utf8" }).trim();
}

async function openGame(context, address = web.url) {
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.goto(address);
  await page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null, null, { timeout: 120000 });
  return page;
}

const dailyCode = (page, date) => page.evaluate((d) => Module.ccall("dropgame_daily_code", "string", ["string"], [d]), date);

test("the daily board of each date is the native build's, and today is the device's date", async (t) => {
  if (!sharecode) return t.skip("no native sharecode beside " + native);
  const context = await web.browser.newContext(phone);
  const page = await context.newPage();
  // The phone's clock on the last date, at noon where the page runs.
  await page.clock.setFixedTime(new Date(2028, 1, 29, 12, 0, 0));
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.goto(web.url);
  await page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null, null, { timeout: 120000 });
  for (const date of DATES) {
    assert.equal(await dailyCode(page, date), nativeCode(date), date);
  }
  assert.equal(await dailyCode(page, ""), nativeCode("2028-02-29"), "today from the device's clock");
  assert.equal(await dailyCode(page, "2027-02-29"), "", "no such date");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a day's board proves itself in the browser with three stars", async (t) => {
  if (!sharecode) return t.skip("no native sharecode beside " + native);
  const context = await web.browser.newContext(phone);
  const code = nativeCode("2027-01-04").split(" ")[1];
  const page = await openGame(context, web.url + "#play=" + code);
  await page.waitForFunction(
    (c) => (Module.dropgameStore.entries.get("shared_boards")?.[1] || "").includes(c),
    code,
    { timeout: 60000 },
  );
  const shared = JSON.parse(await page.evaluate(() => Module.dropgameStore.entries.get("shared_boards")[1]));
  assert.equal(shared[0].code, code);
  assert.equal(shared[0].proven, true);
  assert.equal(shared[0].stars, 3);
  assert.deepEqual(page.errors, []);
  await context.close();
});
