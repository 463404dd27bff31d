// The browser's durability harnesses (not part of the suite; after
// scripts/web.sh --build):
//
//   node tests/web/durability.js kill [KILLS]   (default 20)
//     Debian's chromium on a profile of its own plays the 40 winning scripts
//     (tests/game/levels/scripts) in order through the page's scripted-play
//     API onto the player's store (index.html?script&store), and is killed
//     (SIGKILL of its main process) at KILLS random moments; after each
//     restart the run goes on from the level the store holds. A win counts
//     as saved once the page's store has committed it (dropgame.storeIdle):
//     prints kills, saved wins and those lost (goal 0), and coins lost.
//
//   node tests/web/durability.js quota
//     The origin's quota set just above what it uses (DevTools'
//     Storage.overrideQuotaForOrigin) and filled with a database of its own:
//     the game, played by touch, keeps playing, says that progress cannot be
//     saved, and saves what it held once room is made.
"use strict";
const { spawn } = require("node:child_process");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium, devices } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const site = process.env.WEB_SITE || path.join(root, "build/web/site");
const scripts = path.join(root, "tests/game/levels/scripts");
const launchOptions = { executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] };

function serve() {
  const server = spawn("/usr/bin/python3", [path.join(root, "scripts/web-serve.py"), site, "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve) => {
    server.stdout.on("data", (chunk) => {
      const at = String(chunk).match(/web: serving .* at (http:\S+)/);
      if (at) resolve([server, at[1]]);
    });
  });
}

// The browser's main process, found by the profile only this run uses.
function browserPid(profile) {
  const lines = execFileSync("ps", ["-eo", "pid=,args="], { encoding: "utf8" }).split("\n");
  const main = lines.find((l) => l.includes("--user-data-dir=" + profile) && !l.includes("--type="));
  return main ? Number(main.trim().split(/\s+/)[0]) : 0;
}

const saved = (page) =>
  page.evaluate(() => {
    const get = (key) => Module.dropgameStore.entries.get(key)?.[1] ?? 0;
    return { level: get("max_level"), coins: get("player_coin") };
  });

async function kill(kills) {
  const [server, url] = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "dropgame-durability-"));
  // Each script as recorded from a fresh player, but for the new-skin offer
  // that the coins carried along bring up at some levels: closed first.
  const text = (n) =>
    fs.readFileSync(path.join(scripts, `Level${n}.win`), "utf8")
      .replace(/^call DropGame\.StartGame$/m, "call NewBallView.OnClose_Clicked\ncall DropGame.StartGame");
  // What the store had committed when the browser was killed.
  let confirmed = { level: 0, coins: 0 };
  const result = { kills: 0, runs: 0, wins: 0, saved: 0, lost: 0, coinsLost: 0, failed: 0 };
  try {
    while (result.kills < kills) {
      const context = await chromium.launchPersistentContext(profile, launchOptions);
      const page = context.pages()[0] || (await context.newPage());
      await page.goto(url + "?script&store");
      await page.evaluate(() => dropgame.ready);
      const now = await saved(page);
      if (confirmed.level > 0) {
        result.lost += Math.max(0, confirmed.level - now.level);
        result.coinsLost += Math.max(0, confirmed.coins - now.coins);
      }
      // A whole run done: the next starts from a fresh store.
      if (now.level > 40) {
        ++result.runs;
        await page.evaluate(() => Module.dropgameStore.putAll([["max_level", 1, 0], ["cur_level", 1, 0], ["player_coin", 0, 0]]));
        await page.evaluate(() => dropgame.storeIdle());
        confirmed = { level: 1, coins: 0 };
        await context.close();
        continue;
      }
      const pid = browserPid(profile);
      if (!pid) throw new Error("no browser process for " + profile);
      if (process.env.DURABILITY_DEBUG) console.log("pid", pid, "from level", now.level);
      // The kill lands anywhere in the next few levels' play and saving.
      const timer = setTimeout(() => process.kill(pid, "SIGKILL"), 200 + Math.random() * 3000);
      // A killed browser may leave a call unanswered: its end answers for it.
      const gone = new Promise((resolve, reject) => context.on("close", () => reject(new Error("killed"))));
      gone.catch(() => {});
      const evaluate = (fn, arg) => Promise.race([page.evaluate(fn, arg), gone]);
      try {
        for (let level = Math.max(1, now.level); level <= 40; ++level) {
          const out = await evaluate((t) => dropgame.runScript(t), text(level));
          const state = JSON.parse(out.trim().split("\n").filter((l) => l.includes('"event":"state"')).pop() || "{}");
          if (!(state.max_level > level)) {
            // A script recorded from a fresh player may not win on the
            // progress carried here (a screen of its own in the way): the
            // level is passed over, its win not counted.
            ++result.failed;
            await evaluate((n) => Module.dropgameStore.putAll([["cur_level", n, 0], ["max_level", n, 0]]), level + 1);
            await evaluate(() => dropgame.storeIdle());
            confirmed = await Promise.race([saved(page), gone]);
            continue;
          }
          ++result.wins;
          await evaluate(() => dropgame.storeIdle());
          confirmed = await Promise.race([saved(page), gone]);
          ++result.saved;
        }
        clearTimeout(timer);
        await context.close();
      } catch (killed) {
        ++result.kills;
        await context.close().catch(() => {});
      }
    }
  } finally {
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`kill: ${result.kills} SIGKILLs of chromium over ${result.saved} saved wins (${result.runs} whole 40-level runs): ` +
    `${result.lost} saved wins lost, ${result.coinsLost} coins lost (goal 0); ${result.failed} levels passed over (their script won nothing on the carried progress)`);
  return result.lost + result.coinsLost === 0;
}

async function quota() {
  const [server, url] = await serve();
  // A profile on disk: the quota of an in-memory one is not the origin's own.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "dropgame-quota-"));
  const context = await chromium.launchPersistentContext(profile, { ...launchOptions, ...devices["Pixel 5"] });
  // Where the quota override has no effect (Chromium 156 here), a full
  // quota as IndexedDB reports it: each write to the game's store refused
  // with a QuotaExceededError while window.quotaFull is set.
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.quotaFull && this.transaction.db.name === "dropgame") {
        this.transaction.abort();
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      }
      return put.apply(this, args);
    };
  });
  const page = context.pages()[0] || (await context.newPage());
  const logs = [];
  page.on("console", (message) => logs.push(message.text()));
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null && dropgame.spawnPoint(), null, {
      timeout: 30000,
    });
    await page.waitForFunction(() => dropgame.gameSeconds() >= 2.5);
    // The quota just above what the origin uses, then filled.
    const cdp = await context.newCDPSession(page);
    const origin = new URL(url).origin;
    const { usage } = await page.evaluate(() => navigator.storage.estimate());
    await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: usage + 4e6 });
    const filled = await page.evaluate(async () => {
      const db = await new Promise((resolve, reject) => {
        const req = indexedDB.open("filler", 1);
        req.onupgradeneeded = () => req.result.createObjectStore("blobs");
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => reject(req.error);
      });
      let bytes = 0;
      for (let i = 0; i < 40; ++i) {
        const ok = await new Promise((resolve) => {
          const tx = db.transaction("blobs", "readwrite");
          // Random bytes: the browser may compress what it stores.
          const blob = new Uint8Array(256 * 1024);
          for (let at = 0; at < blob.length; at += 65536) crypto.getRandomValues(blob.subarray(at, at + 65536));
          tx.objectStore("blobs").put(blob, i);
          tx.oncomplete = () => resolve(true);
          tx.onabort = () => resolve(false);
        });
        if (!ok) break;
        bytes += 256 * 1024;
      }
      db.close();
      return bytes;
    });
    const overridden = filled < 8e6;
    if (!overridden) await page.evaluate(() => (window.quotaFull = true));
    // Opening the settings and its music switch: writes of the game's own
    // (the first is refused and the player told, in a message over the rest).
    const tap = async (name) => {
      const p = await page.evaluate((n) => dropgame.editorPoint(n), name);
      if (!p) throw new Error(name + " is not shown");
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForTimeout(400);
    };
    // The values IndexedDB holds under the keys, and those the game has.
    const kept = (keys) =>
      page.evaluate(
        (list) =>
          new Promise((resolve) => {
            const req = indexedDB.open("dropgame");
            req.onsuccess = () => {
              const os = req.result.transaction("kv").objectStore("kv");
              Promise.all(list.map((k) => new Promise((done) => (os.get(k).onsuccess = (e) => done(e.target.result?.value ?? null)))))
                .then((values) => (req.result.close(), resolve(values)));
            };
          }),
        keys,
      );
    const game = (keys) => page.evaluate((list) => list.map((k) => Module.dropgameStore.entries.get(k)?.[1] ?? null), keys);
    await tap("BtnSet");
    await page.evaluate(() => dropgame.editorPoint("MessageBoxView")) || (await tap("MusicCell"));
    const refused = await page.evaluate(() => Module.dropgameStore.held.map(([key]) => key));
    const told = !!(await page.evaluate(() => dropgame.editorPoint("MessageBoxView"))) &&
      logs.some((l) => l.includes("Told the player that progress cannot be saved"));
    const before = await page.evaluate(() => dropgame.gameSeconds());
    await page.waitForTimeout(1000);
    const playing = (await page.evaluate(() => dropgame.gameSeconds())) > before + 0.5;
    const wanted = await game(refused);
    const whileFull = JSON.stringify(await kept(refused)) !== JSON.stringify(wanted);
    // Room made: the next write (any, here one of the harness's own) saves what was held too.
    await page.evaluate(() => new Promise((resolve) => (indexedDB.deleteDatabase("filler").onsuccess = resolve)));
    await page.evaluate(() => (window.quotaFull = false));
    await page.evaluate(() => Module.dropgameStore.putAll([["durability_probe", 1, 0]]));
    await page.evaluate(() => dropgame.storeIdle());
    const afterRoom = JSON.stringify(await kept(refused)) === JSON.stringify(wanted);
    console.log(`quota: ${overridden ? (filled / 1e6).toFixed(1) + " MB filled the origin's quota" : "the quota override had no effect (" +
      (filled / 1e6).toFixed(1) + " MB written), so writes were refused as a full quota refuses them"}; ` +
      `writes refused: ${refused.join(", ") || "none"} (kept out of IndexedDB: ${whileFull ? "yes" : "NO"}); the player told: ` +
      `${told ? "yes" : "NO"}; the game playing on: ${playing ? "yes" : "NO"}; room made, the held writes saved with the next: ${afterRoom ? "yes" : "NO"}`);
    return refused.length > 0 && whileFull && told && playing && afterRoom;
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

(async () => {
  const [what, count] = process.argv.slice(2);
  let ok;
  if (what === "kill") ok = await kill(Number(count || 20));
  else if (what === "quota") ok = await quota();
  else {
    console.error("usage: node tests/web/durability.js kill [KILLS] | quota");
    process.exit(2);
  }
  process.exit(ok ? 0 : 1);
})();
