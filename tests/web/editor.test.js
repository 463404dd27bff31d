// The level editor in the page, by touch.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { root, native, levelsolve, phone, open, touch, serveSite } = require("./harness");

const web = serveSite();

// The editor's board as native levelsolve judges it: its --json verdict line.
function nativeVerdict(board, level) {
  const file = path.join(os.tmpdir(), `dropgame-web-board-${process.pid}.json`);
  fs.writeFileSync(file, board);
  try {
    const out = execFileSync(levelsolve, ["--json", "--file", file, String(level)], { encoding: "utf8" }).trim();
    return out.split("\n").pop();
  } catch (error) {
    return String(error.stdout).trim().split("\n").pop(); // exit 1: not won
  } finally {
    fs.rmSync(file);
  }
}

test("the editor by touch: place, select, move, undo; the solver judges as levelsolve; the draft outlives a reload; a file opens; a pinch zooms", async (t) => {
  const context = await web.browser.newContext({ ...phone, acceptDownloads: true });
  const page = await open(context, web.url + "?edit=1");
  const state = () => page.evaluate(() => dropgame.editorState());
  const at = (name, x = 0, y = 0) => page.evaluate(([n, x, y]) => dropgame.editorPoint(n, x, y), [name, x, y]);
  const untilEditing = () =>
    page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null && dropgame.editorState().editing, null, {
      timeout: 30000,
    });
  const lastPiece = async () => {
    const s = await state();
    return JSON.parse(s.board).pieces[s.pieces - 1];
  };
  const dialogs = [];
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.type());
    dialog.accept();
  });
  await untilEditing();
  const cdp = await context.newCDPSession(page);
  const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const settle = () => page.waitForTimeout(150);
  // A finger from a to b in steps.
  async function drag(a, b) {
    await send("touchStart", [a]);
    for (let k = 1; k <= 6; ++k) {
      await page.waitForTimeout(30);
      await send("touchMove", [{ x: a.x + ((b.x - a.x) * k) / 6, y: a.y + ((b.y - a.y) * k) / 6 }]);
    }
    await page.waitForTimeout(60);
    await send("touchEnd", []);
    await settle();
  }
  async function tap(p) {
    await send("touchStart", [{ x: p.x, y: p.y }]);
    await page.waitForTimeout(60);
    await send("touchEnd", []);
    await settle();
  }

  // Every tool a finger's 44 CSS pixels on the phone.
  const small = [];
  for (const name of ["BtnPlay", "BtnWin", "BtnUndo", "BtnRedo", "BtnOpen", "BtnSave", "BtnCopy", "BtnDelete", "BtnTurn",
    "BtnSnap", "BtnMulti", "BtnLess", "BtnMore"]) {
    const box = await at(name);
    if (!box || Math.min(box.width, box.height) < 44) small.push([name, box && Math.round(Math.min(box.width, box.height))]);
  }
  assert.deepEqual(small, []);
  const before = await state();
  await drag(await at("Palette_pin"), await at("", 2.5, -3));
  let s = await state();
  assert.equal(s.pieces, before.pieces + 1, "a pin dragged from the palette onto the board");
  assert.deepEqual(await lastPiece(), { kind: "pin", position: [2.5, -3] });
  assert.deepEqual(s.selection, [s.pieces - 1]);
  await tap(await at("", 2.5, 2)); // empty board
  assert.deepEqual((await state()).selection, []);
  await tap(await at("", 2.5, -3));
  assert.deepEqual((await state()).selection, [s.pieces - 1], "a tap selects the pin");
  await drag(await at("", 2.5, -3), await at("", 2.5, -4.5));
  assert.deepEqual((await lastPiece()).position, [2.5, -4.5]);
  // Two fingers held still on the board both reach the game (for its
  // two-finger gestures), and edit nothing.
  const held = (await state()).board;
  const [one, two] = [await at("", -2, 3), await at("", 2, 3)];
  await send("touchStart", [{ ...one, id: 1 }]);
  await send("touchStart", [{ ...one, id: 1 }, { ...two, id: 2 }]);
  await settle();
  assert.equal((await state()).fingers, 2);
  await send("touchEnd", []);
  await settle();
  s = await state();
  assert.deepEqual([s.fingers, s.board === held], [0, true]);
  await tap(await at("BtnUndo"));
  assert.deepEqual((await lastPiece()).position, [2.5, -3]);
  // A play-test and back leave the board as it was.
  const board = (await state()).board;
  await tap(await at("BtnPlay"));
  assert.equal((await state()).editing, false);
  await page.waitForFunction(() => dropgame.editorPoint("BtnBackToEdit"));
  await tap(await at("BtnBackToEdit"));
  await untilEditing();
  assert.equal((await state()).board, board);

  // The solver's verdict, from its worker, is native levelsolve's byte for byte.
  if (fs.existsSync(levelsolve)) {
    await page.waitForFunction(() => /wins|NOT WON/.test(dropgame.editorState().status), null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => dropgame.solverVerdict), nativeVerdict(board, 1));
  } else {
    t.diagnostic("no native levelsolve at " + levelsolve);
  }

  // Saving downloads the file the desktop would write.
  const [download] = await Promise.all([page.waitForEvent("download"), tap(await at("BtnSave"))]);
  assert.equal(download.suggestedFilename(), "Level1.json");
  assert.equal(fs.readFileSync(await download.path(), "utf8"), board);
  assert.equal((await state()).dirty, false);
  // A reload of the saved board asks nothing; one with a change asks, and
  // both keep the board.
  await page.reload();
  await untilEditing();
  s = await state();
  assert.deepEqual([s.board, s.dirty, dialogs], [board, false, []]);
  await drag(await at("Palette_star"), await at("", -2.5, -3));
  const changed = (await state()).board;
  await page.waitForTimeout(600); // kept once the board holds still
  await page.reload();
  await untilEditing();
  s = await state();
  assert.deepEqual([s.board === changed, s.dirty, dialogs], [true, true, ["beforeunload"]]);
  // A file of one's own opens in the board's place (asked first, as the
  // board has changes), and a reload brings that file's board back.
  // The Open tool opens the browser's file picker from its tap.
  const mine = fs.readFileSync(path.join(root, "assets/Level/Level2.json"), "utf8");
  const [chooser] = await Promise.all([page.waitForEvent("filechooser", { timeout: 5000 }), tap(await at("BtnOpen"))]);
  await chooser.setFiles({ name: "mine.json", mimeType: "application/json", buffer: Buffer.from(mine) });
  await page.waitForFunction(() => dropgame.editorState().status.startsWith("mine.json"));
  for (const step of ["opened", "reloaded"]) {
    s = await state();
    assert.deepEqual([s.board === mine, s.dirty], [true, false], step);
    if (step === "opened") {
      await page.waitForTimeout(600);
      await page.reload();
      await untilEditing();
    }
  }
  assert.deepEqual(dialogs, ["beforeunload", "confirm"]);
  assert.match((await state()).status, /^mine\.json /);
  // A board named in the address is a new one until it has a draft, and
  // unsaved only once edited: untouched, it holds nothing to lose.
  await page.goto(web.url + "?edit=other.json");
  await untilEditing();
  s = await state();
  assert.deepEqual([s.status.split(" ")[0], s.pieces, s.dirty], ["other.json", 5, false]);
  // Two fingers spreading zoom the board in, as on the desktop's touch screen.
  const unit = async () => {
    const [a, b] = [await at("", 0, 0), await at("", 1, 0)];
    return b.x - a.x;
  };
  const near = await unit();
  const centre = await at("", 0, 0);
  const pinch = (k) => [
    { x: centre.x - 30 - 10 * k, y: centre.y, id: 1 },
    { x: centre.x + 30 + 10 * k, y: centre.y, id: 2 },
  ];
  await send("touchStart", pinch(0));
  for (let k = 1; k <= 6; ++k) {
    await page.waitForTimeout(30);
    await send("touchMove", pinch(k));
  }
  await send("touchEnd", []);
  await settle();
  const far = await unit();
  assert.ok(far > near * 1.5, `a pinch zooms in (${near.toFixed(1)} to ${far.toFixed(1)} px a unit)`);
  assert.equal((await state()).pieces, 5, "and edits nothing");
  // A draft with nothing unsaved, of level 2 as an older build shipped it,
  // gives way to the level as this build ships it.
  const level2 = fs.readFileSync(path.join(root, "assets/Level/Level2.json"), "utf8");
  const older = level2.replace(/"BallCount": \d+/, '"BallCount": 9');
  assert.notEqual(older, level2);
  await page.evaluate((text) => Module.dropgameStore.putAll([["editor_draft_level2", text, 2]]),
    JSON.stringify({ board: older, saved: older }));
  await page.waitForFunction(() => Module.dropgameStore.pending === 0);
  await page.goto(web.url + "?edit=2");
  await untilEditing();
  s = await state();
  assert.deepEqual([s.board === level2, s.dirty], [true, false]);
  assert.deepEqual(page.errors, []);
  await context.close();
});
