// A shared board new to this browser is measured by levelsolve's Web Worker
// while it is played: the share of random aims that win, kept with the
// board in the store, is the native solver's figure for the same board, and
// opening the board again shows it without starting the solver. Run by
// scripts/test-web.sh with the other browser tests (WEB_SITE, DROPGAME_NATIVE
// as there).
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { root, native, levelsolve, phone, serveSite } = require("./harness");

// The native build's tools; the debug build's when that one has none.
const tool = (name) =>
  [path.join(path.dirname(native), "../tools", name), path.join(root, "build/debug/tools", name)].find((p) =>
    fs.existsSync(p),
  );
const code = fs.readFileSync(path.join(root, "tests/fuzz/corpus/share/Level1.code"), "utf8").trim();

const web = serveSite();

// The native solver's share for the code's board, as the game asks for it.
function nativeShare() {
  const board = execFileSync(tool("sharecode"), ["--open", code], { encoding: "utf8" });
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "winshare-")), "board.json");
  // The level's object, without the verdict line sharecode prints after it.
  fs.writeFileSync(file, board.slice(0, board.lastIndexOf("}") + 1));
  const out = execFileSync(tool("levelsolve"), ["--beam", "1", "--json", "--file", file, "2"], { encoding: "utf8" });
  const verdict = JSON.parse(out.trim().split("\n").pop()).verdict;
  return verdict.sampleWon / verdict.samples;
}

// Opens the page on the code, counting the solver's workers it starts.
async function openCode(context) {
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.addInitScript(() => {
    window.solverWorkers = 0;
    const Base = window.Worker;
    window.Worker = class extends Base {
      constructor(script, options) {
        super(script, options);
        if (String(script).includes("solver-worker")) ++window.solverWorkers;
      }
    };
  });
  await page.goto(web.url + "#play=" + code);
  await page.waitForFunction(
    (c) => (window.Module?.dropgameStore?.entries.get("shared_boards")?.[1] || "").includes(c),
    code,
    { timeout: 120000 },
  );
  return page;
}

const kept = async (page) => JSON.parse(await page.evaluate(() => Module.dropgameStore.entries.get("shared_boards")[1]))[0];

test("a shared board new to the browser gets the native solver's share of random wins, once", async (t) => {
  if (!tool("sharecode") || !tool("levelsolve")) return t.skip("no native sharecode and levelsolve beside " + native);
  const want = nativeShare();
  const context = await web.browser.newContext(phone);
  const first = await openCode(context);
  await first.waitForFunction(
    () => "winShare" in JSON.parse(Module.dropgameStore.entries.get("shared_boards")[1])[0],
    null,
    { timeout: 240000 },
  );
  const entry = await kept(first);
  assert.equal(entry.code, code);
  assert.equal(entry.proven, true);
  assert.equal(entry.winShare, want);
  assert.equal(await first.evaluate(() => window.solverWorkers), 1);
  assert.deepEqual(first.errors, []);
  await first.close();

  // Opened again on the same store: the figure is there, and no solver runs.
  const second = await openCode(context);
  // The proof replays before the page's run starts; the board is offered
  // once the run's first level is in.
  await second.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null, null, { timeout: 120000 });
  await second.waitForTimeout(3000);
  assert.equal((await kept(second)).winShare, want);
  assert.equal(await second.evaluate(() => window.solverWorkers), 0);
  assert.deepEqual(second.errors, []);
  await context.close();
});
