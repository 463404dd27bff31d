// The service worker: a first visit's bytes, play offline after one visit,
// and a new build taking the old one's place.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { phone, GAME_FILES, open, untilPlayable, winLevel1, controlled, serveSite } = require("./harness");

const web = serveSite();

test("a first visit sends the build over the wire once; the service worker registers after the first frame", async () => {
  const context = await web.browser.newContext(phone);
  const from = web.sent.length;
  const page = await open(context);
  await untilPlayable(page);
  await controlled(page);
  const registered = await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()) !== undefined);
  assert.ok(registered);
  await page.waitForTimeout(300);
  const responses = web.sent.slice(from);
  const wire = responses.reduce((sum, r) => sum + r.bytes, 0);
  // An English player gets the fonts packed with the game, and no CJK ones.
  assert.deepEqual(responses.filter((r) => r.path.startsWith("/fonts/")), []);
  const sw = fs.readFileSync(path.join(web.served, "sw.js"), "utf8");
  const files = JSON.parse(sw.match(/const FILES = (\[.*\]);/)[1]);
  const build = files.reduce((sum, file) => {
    const first = responses.find((r) => r.status === 200 && r.path.replace(/^\//, "").replace(/^$/, "./") === file);
    return sum + (first ? first.bytes : fs.statSync(path.join(web.served, file === "./" ? "index.html" : file)).size);
  }, 0);
  assert.ok(wire <= build * 1.05, `${wire} bytes crossed the wire for a build of ${build}`);
  // The worker was asked for once the game's files were in.
  const order = (name) => responses.findIndex((r) => r.path === "/" + name);
  assert.ok(GAME_FILES.every((file) => order(file) >= 0 && order(file) < order("sw.js")), responses.map((r) => r.path).join(" "));
  await context.close();
});

test("after one visit the game starts and plays offline", async () => {
  const context = await web.browser.newContext(phone);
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

// Last: it changes the served site.
test("a new build replaces the old one whole once the old one's pages are closed", async () => {
  const context = await web.browser.newContext(phone);
  let page = await open(context);
  await controlled(page);
  await untilPlayable(page, 0.5);
  // A new build: another page script, and the worker's new version.
  fs.appendFileSync(path.join(web.served, "page.js"), "\nwindow.dropgameBuild = 2;\n");
  const sw = fs.readFileSync(path.join(web.served, "sw.js"), "utf8");
  fs.writeFileSync(path.join(web.served, "sw.js"), sw.replace(/const VERSION = "[^"]*"/, 'const VERSION = "test-2"'));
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
