// The service worker: keeps one build's files in a cache of its own, so the
// game starts offline after one visit. A new build (a new VERSION, written by
// scripts/web.sh with the file list) fills a new cache while the old one
// still serves; it takes over once no page of the old build is open, and the
// old cache goes then: a page never mixes files of two builds.
const VERSION = "@VERSION@";
const FILES = @FILES@;
// Kept in the same cache when first fetched: the editor's solver, which
// players who never edit need not download. (A program of its own that the
// page talks to in text lines, so one fetched after a newer build went up
// still judges alike.)
const LAZY = @LAZY@;
const CACHE = "dropgame-" + VERSION;

// On a first visit the page has put the game's large files in the cache
// already (what it fetched to start): only the rest is fetched, checked with
// the server rather than taken from the HTTP cache unasked.
self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE).then(async (cache) => {
      const missing = [];
      for (const file of FILES) if (!(await cache.match(file))) missing.push(file);
      await cache.addAll(missing.map((file) => new Request(file, { cache: "no-cache" })));
    }),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((key) => key.startsWith("dropgame-") && key !== CACHE).map((key) => caches.delete(key))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      // The page itself whatever its query (?script=...).
      const hit = await cache.match(request, { ignoreSearch: request.mode === "navigate" });
      if (hit) return hit;
      if (request.mode === "navigate") {
        const page = await cache.match("./");
        if (page) return page;
      }
      const response = await fetch(request);
      const name = new URL(request.url).pathname.split("/").pop();
      if (response.ok && LAZY.includes(name)) await cache.put(request, response.clone());
      return response;
    }),
  );
});
