// The player's progress in the browser's store: kept across reloads,
// restarts and a killed browser, a damaged store set aside, one tab at a time;
// and the offers to install the game that follow a win.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {
  phone,
  devices,
  chromium,
  launchOptions,
  open,
  untilPlayable,
  untilGameTime,
  storeOf,
  touch,
  winLevel1,
  serveSite,
} = require("./harness");

const web = serveSite();

test("touch wins level 1; a reload keeps level, coins, stars and skin", async () => {
  const context = await web.browser.newContext(phone);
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

test("an iPhone's Safari suggests the home screen after the first win, until the card is closed", async () => {
  const context = await web.browser.newContext(devices["iPhone 13"]);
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
  const context = await web.browser.newContext(phone);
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

// The browser's main process, found by the profile only this run uses.
function browserPid(profile) {
  const lines = execFileSync("ps", ["-eo", "pid=,args="], { encoding: "utf8" }).split("\n");
  const main = lines.find((l) => l.includes("--user-data-dir=" + profile) && !l.includes("--type="));
  return main ? Number(main.trim().split(/\s+/)[0]) : 0;
}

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
        // A kill gives the browser no time at all: the write is on disk
        // once its transaction completes (strict durability), a few
        // milliseconds after the frame; the kill comes at once after that.
        await page.evaluate(() => dropgame.storeIdle());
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
  const context = await web.browser.newContext(phone);
  const setup = await context.newPage();
  await setup.goto(web.url + "manifest.webmanifest");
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
