// What a player's first visit costs, measured (scripts/bench-web.sh runs it
// on the build; give it several built sites to compare them in one run):
//
//   node tests/web/first-visit.js [SITE...]     (default build/web/site)
//
// For each site, served by scripts/web-serve.py (precompressed copies as a
// static host sends them), in Debian's chromium as a Pixel 5 at 4x CPU
// throttling: the bytes that cross the wire on a first visit, until the
// offline cache is full, against the build's size; the loader's first paint
// and the first drawn frame on 4G (1.1 MB/s, 70 ms) and slow 4G (200 KB/s,
// 150 ms), the server's link shared by the page and its service worker as a
// phone's network is; and the main thread's busy time per second on the
// idle cover.
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { chromium, devices } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const sites = process.argv.slice(2).length ? process.argv.slice(2) : [path.join(root, "build/web/site")];
const NETWORKS = {
  "4G": { latency: 70, downloadThroughput: 1.1e6, uploadThroughput: 0.7e6 },
  "slow 4G": { latency: 150, downloadThroughput: 200e3, uploadThroughput: 100e3 },
};
const RUNS = Number(process.env.FIRST_VISIT_RUNS || 3);

function serve(site, network) {
  const link = network ? ["--link", `${network.downloadThroughput},${network.latency}`] : [];
  const server = spawn("/usr/bin/python3", [path.join(root, "scripts/web-serve.py"), "--log", ...link, site, "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  server.sent = [];
  return new Promise((resolve) => {
    let rest = "";
    server.stdout.on("data", (chunk) => {
      const lines = (rest + chunk).split("\n");
      rest = lines.pop();
      for (const line of lines) {
        const at = line.match(/^web: serving .* at (http:\S+)/);
        if (at) resolve([server, at[1]]);
        const r = line.match(/^sent (\d+) (\d+) (\S+)/);
        if (r) server.sent.push({ status: Number(r[1]), bytes: Number(r[2]), path: r[3] });
      }
    });
  });
}

// A fresh phone (no cache, no worker) at 4x CPU.
async function visit(browser, url) {
  const context = await browser.newContext(devices["Pixel 5"]);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.goto(url);
  await page.waitForFunction(() => window.dropgame && dropgame.firstFrameMs !== null, null, { timeout: 120000, polling: 50 });
  const times = await page.evaluate(() => ({
    firstFrame: dropgame.firstFrameMs,
    firstPaint: performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? null,
  }));
  return { context, page, cdp, times };
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(browser, site) {
  const [server, url] = await serve(site, null);
  try {
    const result = { site };
    {
      const { context, page } = await visit(browser, url);
      // Busy time of the main thread per second on the idle cover (the
      // first level's board under its Play button), at 4x CPU, once its
      // idle pulses have come to rest (the game stops them a few seconds
      // after the last touch; a build without that is measured after as long).
      const cdp = await context.newCDPSession(page);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
      await cdp.send("Performance.enable");
      if (await page.evaluate(() => typeof dropgame.atRest === "function")) {
        await page.waitForFunction(() => dropgame.atRest(), null, { timeout: 60000, polling: 200 });
        result.restAfter = (await page.evaluate(() => performance.now() - dropgame.firstFrameMs)) / 1000;
      } else {
        await page.waitForTimeout(9000);
      }
      await page.waitForTimeout(1000);
      const busy = async () => {
        const { metrics } = await cdp.send("Performance.getMetrics");
        const m = Object.fromEntries(metrics.map(({ name, value }) => [name, value]));
        return { task: m.TaskDuration, at: m.Timestamp };
      };
      const a = await busy();
      await page.waitForTimeout(5000);
      const b = await busy();
      result.idleCpu = (b.task - a.task) / (b.at - a.at);
      await context.close();
    }
    return result;
  } finally {
    server.kill();
  }
}

async function firstFrames(browser, site, result) {
  for (const [name, network] of Object.entries(NETWORKS)) {
    const [server, url] = await serve(site, network);
    try {
      const runs = [];
      for (let i = 0; i < (name === "4G" ? RUNS : 1); ++i) {
        const from = server.sent.length;
        const { context, page, times } = await visit(browser, url);
        runs.push(times);
        if (name === "4G" && i === 0) {
          // The wire: the first visit until the offline cache is full.
          await page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            if (!navigator.serviceWorker.controller)
              await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
          });
          await page.waitForTimeout(1000);
          const responses = server.sent.slice(from);
          result.wire = responses.reduce((sum, r) => sum + r.bytes, 0);
          // The build as a visit needs it: each file once, as the server sends it.
          const seen = new Map();
          for (const r of responses) if (r.status === 200 && !seen.has(r.path)) seen.set(r.path, r.bytes);
          result.build = [...seen.values()].reduce((a, b) => a + b, 0);
          // The game's own files: dropgame.js, .wasm, .data and the atlases' pictures.
          result.game = [...seen].filter(([p]) => /^\/(dropgame\.|atlas\/)/.test(p)).reduce((sum, [, bytes]) => sum + bytes, 0);
        }
        await context.close();
      }
      result[name] = { firstFrame: median(runs.map((r) => r.firstFrame)), firstPaint: median(runs.map((r) => r.firstPaint ?? NaN)) };
    } finally {
      server.kill();
    }
  }
}

(async () => {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] });
  try {
    const mb = (n) => (n / 1e6).toFixed(2) + " MB";
    const s = (ms) => (ms / 1000).toFixed(2) + " s";
    for (const site of sites) {
      const r = await measure(browser, site);
      await firstFrames(browser, site, r);
      console.log(`${path.relative(root, r.site) || r.site}:`);
      console.log(`  first visit: ${mb(r.wire)} on the wire for a build of ${mb(r.build)} as served ` +
        `(${(r.wire / r.build).toFixed(2)}x; target <= 1.05x); the game's files ${mb(r.game)}`);
      for (const name of Object.keys(NETWORKS))
        console.log(`  ${name}, Pixel 5 at 4x CPU: loader drawn ${s(r[name].firstPaint)}, first frame ${s(r[name].firstFrame)}`);
      const rest = r.restAfter === undefined ? "" : `, at rest ${r.restAfter.toFixed(1)} s after the first frame`;
      console.log(`  idle cover at 4x CPU: main thread busy ${(r.idleCpu * 100).toFixed(1)} % of a core (target <= 5 %)${rest}`);
    }
  } finally {
    await browser.close();
  }
})();
