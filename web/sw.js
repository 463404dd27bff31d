// The service worker: keeps one build's files in a cache of its own, so the
// game starts offline after one visit. A new build (a new VERSION, written by
// scripts/web.sh with the file list) fills a new cache while the old one
// still serves; it takes over once no page of the old build is open, and the
// old cache goes then: a page never mixes files of two builds.
const VERSION = "@VERSION@";
const FILES = @FILES@;
// Kept in the same cache when first fetched: the editor's solver, which
// players who never edit need not download, and a CJK language's fonts,
// which only its players need. (A program of its own that the
// page talks to in text lines, so one fetched after a newer build went up
// still judges alike.)
const LAZY = @LAZY@;
const CACHE = "dropgame-" + VERSION;

// On a first visit the page has put the game's large files in the cache
// already (what it fetched to start): only the rest is fetched, checked with
// the server rather than taken from the HTTP cache unasked.
// The files of LAZY an older build's cache holds (the player's fonts, the
// editor's solver) come along, so that what played offline still does.
self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE).then(async (cache) => {
      const wanted = new Set(FILES);
      for (const key of await caches.keys()) {
        if (!key.startsWith("dropgame-") || key === CACHE) continue;
        for (const request of await (await caches.open(key)).keys()) {
          const file = relative(request.url);
          if (LAZY.includes(file)) wanted.add(file);
        }
      }
      const missing = [];
      for (const file of wanted) if (!(await cache.match(file))) missing.push(file);
      await cache.addAll(missing.map((file) => new Request(file, { cache: "no-cache" })));
    }),
  );
});

// A URL of this site as the lists name it ("fonts/ja-Regular.ttc").
function relative(url) {
  return new URL(url).pathname.slice(new URL("./", location).pathname.length);
}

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
      if (response.ok && LAZY.includes(relative(request.url))) await cache.put(request, response.clone());
      return response;
    }),
  );
});
