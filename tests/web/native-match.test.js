// The page as the native build: shared boards' proofs, the winning scripts'
// event streams byte for byte, and a Japanese render.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { root, native, phone, open, untilPlayable, storeOf, controlled, difference, serveSite } = require("./harness");

const web = serveSite();

// Codes made by the native encoder (the fuzz seeds): the page replays each
// proof in the browser and finds the won stars the native replay finds.
test("a shared board's link replays its maker's proof as the native build does", async () => {
  const context = await web.browser.newContext(phone);
  for (const level of [1, 17, 40]) {
    const code = fs.readFileSync(path.join(root, `tests/fuzz/corpus/share/Level${level}.code`), "utf8").trim();
    const page = await open(context, web.url + "#play=" + code);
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

test("the winning level scripts give the native event streams", async (t) => {
  if (!fs.existsSync(native)) return t.skip("no native dropgame at " + native);
  const context = await web.browser.newContext();
  const page = await open(context, web.url + "?script");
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
  const byAddress = await open(context, web.url + "?script=" + encodeURIComponent(level1));
  await byAddress.waitForFunction(() => dropgame.scriptOutput !== null);
  assert.equal(await byAddress.textContent("#output"), await page.evaluate((text) => dropgame.runScript(text), level1));
  await context.close();
});

test("a Japanese browser shows Japanese, as the native render does", async (t) => {
  if (!fs.existsSync(native)) return t.skip("no native dropgame at " + native);
  // A whole device pixel ratio the canvas is not capped at: the page's
  // pixels are then the canvas's.
  const context = await web.browser.newContext({ ...phone, deviceScaleFactor: 2, locale: "ja-JP" });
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
