// The page around the game: picks the screen, safe area and language, keeps
// the store in IndexedDB, turns Pointer Events into the game's pointer, and
// loads dropgame.js (emscripten's loader) when all that is ready.
//
//   index.html            plays
//   index.html?script     script mode: dropgame.runScript(text) returns the
//                         JSON Lines of `dropgame --headless --script`;
//   index.html?script=T   ... and runs the script text T at once, leaving its
//                         output in dropgame.scriptOutput and <pre id=output>.
//   index.html?script&store  ... each script playing onto the player's own
//                         store (IndexedDB), as tests/web/durability.js does
//   index.html#play=CODE  a shared board, its maker's proof replayed first
//   index.html?edit=N     the level editor on level N (?edit=new: a new
//                         board; ?edit=mine.json: the board of that name,
//                         new until it has a draft); its draft is kept in
//                         the store, saving
//                         downloads the level file, Ctrl+O (or a file
//                         dropped on the page) opens one, the solver runs
//                         in a Web Worker (solver-worker.js)
"use strict";

(() => {
  const params = new URLSearchParams(location.search);
  const scriptMode = params.has("script");
  const scriptStore = scriptMode && params.has("store");
  const editMode = !scriptMode && params.has("edit");
  const message = document.getElementById("message");
  const canvas = document.getElementById("canvas");

  let resolveReady;
  const dropgame = (window.dropgame = {
    ready: new Promise((resolve) => (resolveReady = resolve)),
    firstFrameMs: null,
    scriptOutput: null,
    runScript(text) {
      if (!scriptMode) throw new Error("runScript needs a page opened with ?script");
      return Module.ccall("dropgame_run_script", "string", ["string", "number"], [String(text), scriptStore ? 1 : 0]);
    },
    // Resolves when every write handed to IndexedDB has committed.
    storeIdle: () => store.idle(),
    gameSeconds: () => Module._dropgame_game_seconds(),
    // Nothing on the screen moves and nobody has touched it for a while:
    // the game draws nothing and looks in on a slow timer.
    atRest: () => Module._dropgame_at_rest() === 1,
    // The editor: {status, pieces, selection, dirty, board, editing,
    // fingers}; the last verdict line its solver gave; where a control shown
    // (by name; the game's too, outside the editor) or a world point is, in
    // CSS pixels of the page (null when there is none).
    editorState: () => JSON.parse(Module.ccall("dropgame_editor_state", "string", [], [])),
    solverVerdict: null,
    editorPoint(name, x = 0, y = 0) {
      const text = Module.ccall("dropgame_editor_point", "string", ["string", "number", "number"], [name, x, y]);
      return text ? pagePoint(text) : null;
    },
    // Where the ball is shot from, in CSS pixels of the page; null before
    // the board is built.
    spawnPoint() {
      const text = Module.ccall("dropgame_spawn_point", "string", [], []);
      return text ? pagePoint(text) : null;
    },
  });

  // "x y" inside the canvas, in the page ("x y width height": with the size).
  function pagePoint(text) {
    const [x, y, width, height] = text.split(" ").map(Number);
    const rect = canvas.getBoundingClientRect();
    const at = { x: x + rect.left, y: y + rect.top };
    return width === undefined ? at : { ...at, width, height };
  }

  function refuse(text) {
    message.textContent = text;
    message.hidden = false;
    document.getElementById("loader").classList.add("gone");
  }

  // --- the store ---------------------------------------------------------------
  // One record per key: {kind: 0 int, 1 float, 2 text, value}. Each write
  // (or each group saved together) is one transaction of puts alone, with
  // strict durability, committed as it is made: when putAll returns, the
  // browser's storage process holds the whole transaction and needs nothing
  // more from the page, so a tab or browser closed on that frame still
  // keeps it. It is on disk when it completes (dropgame.storeIdle), a few
  // milliseconds later; a browser killed before that loses only it.
  // The player's tab holds the one lock that writes progress (the editor
  // keeps only drafts), so the page's copy is what IndexedDB holds: a
  // default or an addition is settled against it here, not by a read that
  // would keep the transaction waiting on the page.
  const DB_NAME = "dropgame", DB_STORE = "kv";
  const store = {
    db: null,
    entries: new Map(),
    pending: 0,
    waiters: [],
    // Writes IndexedDB refused (the origin's quota full, the disk full), the
    // latest value a key, sent again with the next write; failing while the
    // last one was refused. The game asks both and tells the player.
    held: [],
    failing: false,
    hold(records) {
      const byKey = new Map(this.held.map((record) => [record[0], record]));
      for (const record of records) {
        byKey.delete(record[0]);
        byKey.set(record[0], record);
      }
      this.held = [...byKey.values()];
    },
    refused(records, error) {
      this.hold(records);
      this.failing = true;
      console.warn("Store: a write of", records.map(([key]) => key).join(", "), "was refused:", error);
      if (window.Module && Module._dropgame_store_refused) Module._dropgame_store_refused();
    },
    snapshot() {
      const list = [];
      for (const [key, [kind, value]] of this.entries)
        list.push([key, kind, kind === 1 && !Number.isFinite(value) ? null : value]);
      return JSON.stringify(list);
    },
    // Writes in one transaction (one, or those saved together): all of them
    // are kept, or none.
    // A record [key, value, kind, "default"] is kept only where no value is
    // stored; [key, value, 0, "add", n] adds n to the stored integer.
    putAll(records) {
      const puts = [];
      for (const [key, value, kind, how, delta] of records) {
        if (how === "default" && this.entries.has(key)) continue;
        let record = [key, value, kind];
        if (how === "add") {
          const [oldKind, old] = this.entries.get(key) ?? [0, 0];
          const base = oldKind === 0 ? old : 0;
          record = [key, Math.min(2147483647, Math.max(-2147483648, base + delta)), 0];
        }
        // A won level: progress worth keeping, so the browser is asked not
        // to clear the site's data on its own (Safari does after a week
        // without a visit).
        if (key === "cur_level" && record[1] > (this.entries.get(key)?.[1] ?? 1)) askToPersist();
        this.entries.set(key, [record[2], record[1]]);
        puts.push(record);
      }
      if (!this.db || !puts.length) return;
      const sending = this.held.length ? (this.hold(puts), this.held) : puts;
      this.held = [];
      let tx;
      try {
        tx = this.db.transaction(DB_STORE, "readwrite", { durability: "strict" });
        const os = tx.objectStore(DB_STORE);
        for (const [key, value, kind] of sending) os.put({ kind, value }, key);
      } catch (error) {
        this.refused(sending, error);
        return;
      }
      this.pending++;
      const done = () => {
        if (--this.pending === 0) this.waiters.splice(0).forEach((resolve) => resolve());
      };
      tx.oncomplete = () => {
        this.failing = false;
        done();
      };
      tx.onabort = () => {
        this.refused(sending, tx.error);
        done();
      };
      // Without it the browser commits only once the page's task ends.
      if (tx.commit) tx.commit();
    },
    idle() {
      return this.pending === 0 ? Promise.resolve() : new Promise((resolve) => this.waiters.push(resolve));
    },
  };

  let persistAsked = false;
  function askToPersist() {
    if (persistAsked) return;
    persistAsked = true;
    suggestHomeScreen();
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then((kept) => kept || navigator.storage.persist()).catch(() => {});
  }

  // Safari on an iPhone or iPad deletes a site's data after a week without a
  // visit unless the game is on the home screen: once, after the first win,
  // a card says how. (No install prompt exists there.)
  const HOME_CARD_KEY = "dropgame-home-card-closed";
  function suggestHomeScreen() {
    const ios = /iPhone|iPad|iPod/.test(navigator.userAgent) ||
      (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1);
    const installed = navigator.standalone || matchMedia("(display-mode: standalone)").matches;
    let closed = true;
    try {
      closed = localStorage.getItem(HOME_CARD_KEY) === "1";
    } catch (ignored) {}
    if (!ios || installed || closed || editMode) return;
    const card = document.getElementById("home-card");
    card.hidden = false;
    document.getElementById("home-card-close").onclick = () => {
      card.hidden = true;
      try {
        localStorage.setItem(HOME_CARD_KEY, "1");
      } catch (ignored) {}
    };
  }

  const request = (req) =>
    new Promise((resolve, reject) => {
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });

  function openDb() {
    return new Promise((resolve, reject) => {
      const req = indexedDB.open(DB_NAME, 1);
      req.onupgradeneeded = () => req.result.createObjectStore(DB_STORE);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
      req.onblocked = () => reject(new Error("blocked by another tab"));
    });
  }

  function validRecord(record) {
    if (!record || typeof record !== "object") return false;
    const { kind, value } = record;
    if (kind === 0) return Number.isInteger(value) && value >= -2147483648 && value <= 2147483647;
    if (kind === 1) return typeof value === "number";
    if (kind === 2) return typeof value === "string";
    return false;
  }

  async function readAll(db) {
    const tx = db.transaction(DB_STORE, "readonly");
    const os = tx.objectStore(DB_STORE);
    const [keys, values] = await Promise.all([request(os.getAllKeys()), request(os.getAll())]);
    const bad = [];
    keys.forEach((key, i) => {
      if (typeof key === "string" && validRecord(values[i])) store.entries.set(key, [values[i].kind, values[i].value]);
      else bad.push(key);
    });
    return bad;
  }

  // A store that cannot be opened or read is copied, as far as it reads, to
  // "dropgame-damaged-<time>" and replaced by a fresh one.
  async function setAside(reason) {
    console.warn("Store: damaged (" + reason + "); set aside, playing from defaults");
    const copy = [];
    try {
      const old = await request(indexedDB.open(DB_NAME));
      for (const name of old.objectStoreNames) {
        try {
          const os = old.transaction(name, "readonly").objectStore(name);
          const [keys, values] = await Promise.all([request(os.getAllKeys()), request(os.getAll())]);
          keys.forEach((key, i) => copy.push([name, key, values[i]]));
        } catch (ignored) {}
      }
      old.close();
    } catch (ignored) {}
    try {
      const aside = indexedDB.open(DB_NAME + "-damaged-" + Math.floor(Date.now() / 1000), 1);
      aside.onupgradeneeded = () => aside.result.createObjectStore("records");
      const db = await request(aside);
      const tx = db.transaction("records", "readwrite");
      copy.forEach((record, i) => tx.objectStore("records").put(record, i));
      await new Promise((resolve) => (tx.oncomplete = tx.onerror = tx.onabort = resolve));
      db.close();
    } catch (ignored) {}
    await request(indexedDB.deleteDatabase(DB_NAME)).catch(() => {});
    store.entries.clear();
    return openDb();
  }

  async function openStore() {
    if (!window.indexedDB) {
      console.warn("Store: no IndexedDB here; progress lasts until the page closes");
      return;
    }
    let db;
    try {
      db = await openDb();
      if (!db.objectStoreNames.contains(DB_STORE)) throw new Error("no records");
      const bad = await readAll(db);
      if (bad.length) console.warn("Store: ignored unreadable records", bad);
    } catch (error) {
      if (db) db.close();
      try {
        db = await setAside(error && error.message ? error.message : String(error));
      } catch (again) {
        console.warn("Store: cannot open IndexedDB; progress lasts until the page closes", again);
        return;
      }
    }
    db.onversionchange = () => db.close();
    store.db = db;
  }

  // --- screen, safe area, language ---------------------------------------------
  // The drawing buffer has at most two pixels per CSS pixel: past that a
  // phone's eye sees no difference, and every pixel costs battery. SDL reads
  // the ratio itself, so the page's own answer is capped for it.
  const MAX_PIXEL_RATIO = 2;
  const pixelRatio = (() => {
    const own = Object.getOwnPropertyDescriptor(window, "devicePixelRatio") ||
      Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), "devicePixelRatio");
    const read = own && own.get ? () => own.get.call(window) : () => own ? own.value : 1;
    try {
      Object.defineProperty(window, "devicePixelRatio", { get: () => Math.min(MAX_PIXEL_RATIO, read() || 1), configurable: true });
    } catch (ignored) {}
    return () => Math.min(MAX_PIXEL_RATIO, read() || 1);
  })();

  function config() {
    const dpr = pixelRatio();
    const cssWidth = Math.max(1, Math.round(window.innerWidth));
    const cssHeight = Math.max(1, Math.round(window.innerHeight));
    const cfg = { mode: scriptMode ? "script" : editMode ? "edit" : "play", cssWidth, cssHeight };
    if (editMode) cfg.edit = params.get("edit") || "new";
    // A shared board's link, …/#play=CODE: taken once, so that a reload
    // plays on from the player's own level (the board stays in the list).
    const play = new URLSearchParams(location.hash.slice(1)).get("play");
    if (play && !editMode && !scriptMode) {
      cfg.play = play;
      history.replaceState(null, "", location.pathname + location.search);
    }
    if (!editMode && !scriptMode) {
      // A link followed on an open page changes only the hash: it is taken as a start would take it.
      window.addEventListener("hashchange", () => {
        if (new URLSearchParams(location.hash.slice(1)).has("play")) location.reload();
      });
    }
    // Held upright, the phone's own screen is the game's screen; a wider
    // window (a desktop) shows a 1080 x 1920 phone letterboxed.
    if (cssHeight >= cssWidth * 1.25) {
      // As SDL sizes the canvas.
      cfg.screenWidth = Math.floor(cssWidth * dpr);
      cfg.screenHeight = Math.floor(cssHeight * dpr);
      const style = getComputedStyle(document.getElementById("safe"));
      const inset = (side) => Math.round((parseFloat(style["padding" + side]) || 0) * dpr);
      const top = inset("Top"), right = inset("Right"), bottom = inset("Bottom"), left = inset("Left");
      if (top || right || bottom || left) {
        cfg.safeX = left;
        cfg.safeY = bottom;
        cfg.safeWidth = cfg.screenWidth - left - right;
        cfg.safeHeight = cfg.screenHeight - top - bottom;
      }
    } else {
      cfg.screenWidth = 1080;
      cfg.screenHeight = 1920;
    }
    cfg.language = language.tag;
    return cfg;
  }

  // The game's language of a BCP 47 tag, as the game reads tags (a Chinese
  // needs its script or region); null for one the game does not speak.
  function gameLanguage(tag) {
    const parts = String(tag || "").toLowerCase().split(/[-_]/);
    if (["en", "fr", "de", "ja", "ko", "pt", "es"].includes(parts[0])) return parts[0];
    if (parts[0] !== "zh") return null;
    if (parts.includes("hans")) return "zh-hans";
    if (parts.includes("hant")) return "zh-hant";
    const region = parts.slice(1).find((p) => /^[a-z]{2}$/.test(p));
    if (region === "cn" || region === "sg") return "zh-hans";
    if (region === "tw" || region === "hk" || region === "mo") return "zh-hant";
    return null;
  }

  // The first of the player's languages the game speaks (Italian, then
  // German, is German), else English.
  const language = (() => {
    const tags = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    for (const tag of tags) {
      const code = gameLanguage(tag);
      if (code) return { tag, code };
    }
    return { tag: "en", code: "en" };
  })();

  // The page's own few words, before the game (and its texts) have arrived.
  const WORDS = {
    en: ["The game could not be downloaded. Check the connection and try again.", "Retry",
      "This browser cannot show the game: it needs WebGL 2. Update the browser, or turn on hardware acceleration in its settings."],
    de: ["Das Spiel konnte nicht geladen werden. Prüfe die Verbindung und versuche es noch einmal.", "Erneut versuchen",
      "Dieser Browser kann das Spiel nicht zeigen: Es braucht WebGL 2. Aktualisiere den Browser oder schalte die Hardwarebeschleunigung ein."],
    fr: ["Le jeu n’a pas pu être téléchargé. Vérifiez la connexion et réessayez.", "Réessayer",
      "Ce navigateur ne peut pas afficher le jeu : il lui faut WebGL 2. Mettez le navigateur à jour ou activez l’accélération matérielle."],
    es: ["No se pudo descargar el juego. Comprueba la conexión y vuelve a intentarlo.", "Reintentar",
      "Este navegador no puede mostrar el juego: necesita WebGL 2. Actualiza el navegador o activa la aceleración por hardware."],
    pt: ["Não foi possível baixar o jogo. Verifique a conexão e tente de novo.", "Tentar de novo",
      "Este navegador não consegue mostrar o jogo: ele precisa de WebGL 2. Atualize o navegador ou ative a aceleração de hardware."],
    ja: ["ゲームをダウンロードできませんでした。接続を確認して、もう一度お試しください。", "再試行",
      "このブラウザではゲームを表示できません（WebGL 2 が必要です）。ブラウザを更新するか、ハードウェアアクセラレーションをオンにしてください。"],
    ko: ["게임을 다운로드하지 못했습니다. 연결을 확인하고 다시 시도하세요.", "다시 시도",
      "이 브라우저에서는 게임을 표시할 수 없습니다(WebGL 2 필요). 브라우저를 업데이트하거나 하드웨어 가속을 켜세요."],
    "zh-hans": ["游戏下载失败。请检查网络连接后重试。", "重试", "此浏览器无法显示游戏（需要 WebGL 2）。请更新浏览器或开启硬件加速。"],
    "zh-hant": ["遊戲下載失敗。請檢查網路連線後重試。", "重試", "此瀏覽器無法顯示遊戲（需要 WebGL 2）。請更新瀏覽器或開啟硬體加速。"],
  };
  function words() {
    const [failed, retry, noWebgl] = WORDS[language.code];
    return { failed, retry, noWebgl };
  }

  // --- input -----------------------------------------------------------------------
  // Every pointer that is down reaches the game, which follows the first one
  // until it lifts; mouse, pen and touch alike.
  let audioResumed = false;
  const down = new Set();
  function pointer(kind, event) {
    const rect = canvas.getBoundingClientRect();
    Module._dropgame_pointer(kind, event.pointerId, event.clientX - rect.left, event.clientY - rect.top);
  }
  function attachInput() {
    canvas.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      if (!audioResumed) {
        // Browsers start sound only after a gesture.
        const context = Module.SDL2 && Module.SDL2.audioContext;
        if (context && context.state !== "running") context.resume();
        audioResumed = !!context;
      }
      if (event.pointerType === "mouse" && event.button !== 0) return;
      down.add(event.pointerId);
      try {
        canvas.setPointerCapture(event.pointerId);
      } catch (ignored) {}
      pointer(0, event);
    });
    canvas.addEventListener("pointermove", (event) => {
      if (!down.has(event.pointerId)) return;
      // A fast finger's in-between points give the aim its path.
      const events = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
      pointer(1, events.length ? events[events.length - 1] : event);
    });
    const up = (kind) => (event) => {
      if (!down.delete(event.pointerId)) return;
      pointer(kind, event);
    };
    canvas.addEventListener("pointerup", up(2));
    // A touch the browser took (a scroll, the notification shade) is no release.
    canvas.addEventListener("pointercancel", up(3));
    // Nor is a press held while the page is hidden or loses focus.
    const cancelAll = () => {
      for (const pointerId of down) Module._dropgame_pointer(3, pointerId, 0, 0);
      down.clear();
    };
    window.addEventListener("blur", cancelAll);
    document.addEventListener("visibilitychange", () => {
      if (document.hidden) cancelAll();
    });
    for (const type of ["contextmenu", "selectstart", "dblclick", "gesturestart"])
      document.addEventListener(type, (event) => event.preventDefault());
    document.addEventListener("touchmove", (event) => event.preventDefault(), { passive: false });
    document.addEventListener("visibilitychange", () => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (!context) return;
      if (document.hidden) context.suspend();
      else if (audioResumed) context.resume();
    });
  }

  // --- what phones do to a page -----------------------------------------------------
  // A lost WebGL context (a tab in the background, memory reclaimed) is
  // asked back and the game makes its textures again; sound starts on the
  // first gesture that allows it (a release or a click on touch browsers)
  // and is asked again until it runs; a turned or resized window lays the
  // game out again.
  function attachPage() {
    canvas.addEventListener("webglcontextlost", (event) => event.preventDefault());
    canvas.addEventListener("webglcontextrestored", () => Module._dropgame_context_restored());
    const unlock = () => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (context && context.state !== "running" && !document.hidden) context.resume().catch(() => {});
    };
    for (const type of ["pointerup", "click", "touchend", "keydown"]) document.addEventListener(type, unlock, true);
    let pending = false;
    const relayout = () => {
      pending = false;
      const cfg = config();
      const last = Module.dropgameConfig;
      if (["screenWidth", "screenHeight", "cssWidth", "cssHeight", "safeX", "safeY", "safeWidth", "safeHeight"].every(
        (key) => cfg[key] === last[key])) return;
      Module.dropgameConfig = cfg;
      Module._dropgame_resize(cfg.screenWidth, cfg.screenHeight, cfg.safeX || 0, cfg.safeY || 0, cfg.safeWidth || 0,
        cfg.safeHeight || 0, cfg.cssWidth, cfg.cssHeight);
    };
    const later = () => {
      if (!pending) requestAnimationFrame(relayout);
      pending = true;
    };
    window.addEventListener("resize", later);
    window.addEventListener("orientationchange", later);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", later);
  }

  // --- the install prompt ------------------------------------------------------------
  // The browser's offer to install the game as an app (Chrome on Android,
  // desktop Chromium) is kept for the settings, which show a button for it
  // while it is offered; the prompt can be shown once, from a tap.
  const install = {
    event: null,
    offered: () => !!install.event,
    prompt() {
      const event = install.event;
      install.event = null;
      if (!event) return;
      const refused = (error) => console.warn("Install: the prompt did not show:", error);
      try {
        Promise.resolve(event.prompt()).catch(refused);
      } catch (error) {
        refused(error);
      }
    },
  };
  window.addEventListener("beforeinstallprompt", (event) => {
    event.preventDefault();
    install.event = event;
  });
  window.addEventListener("appinstalled", () => (install.event = null));

  // --- the editor --------------------------------------------------------------------
  // The solver: one Web Worker per run of levelsolve, its lines handed to
  // the game as they come; a cancel (or a new run) terminates the worker.
  const solver = {
    workers: new Map(),
    start(job, run, script, options, text, level) {
      this.stop(job);
      dropgame.solverVerdict = null;
      const worker = new Worker(script);
      this.workers.set(job, worker);
      const send = (line, error) => {
        if (this.workers.get(job) !== worker) return;
        Module.ccall("dropgame_solver_line", null, ["number", "number", "string", "string"], [job, run, line, error]);
      };
      worker.onmessage = ({ data }) => {
        if (typeof data.line === "string") {
          if (data.line.startsWith('{"verdict"')) dropgame.solverVerdict = data.line;
          send(data.line, null);
        } else {
          send(null, data.error || null);
          this.stop(job);
        }
      };
      worker.onerror = (event) => {
        event.preventDefault();
        send(null, "the solver failed: " + (event.message || "no worker"));
        this.stop(job);
      };
      worker.postMessage({ options, text, level });
    },
    stop(job) {
      const worker = this.workers.get(job);
      if (!worker) return;
      worker.terminate();
      this.workers.delete(job);
    },
  };

  // Saving: the level file as a download, the bytes the desktop writes.
  function download(name, text) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "application/json" }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function attachEditor() {
    // Unsaved changes are asked about before the page goes; the draft is
    // kept whatever the answer.
    window.addEventListener("beforeunload", (event) => {
      Module._dropgame_editor_keep();
      if (!Module._dropgame_editor_dirty()) return;
      event.preventDefault();
      event.returnValue = "";
    });
    // A level file of one's own opens in place of the board: Ctrl+O, or
    // dropped on the page.
    const picker = document.getElementById("level-file");
    const openFile = async (file) => {
      if (!file) return;
      const text = await file.text();
      if (Module._dropgame_editor_dirty() && !confirm("The board has unsaved changes. Open " + file.name + " instead?"))
        return;
      Module.ccall("dropgame_editor_open", null, ["string", "string"], [file.name, text]);
    };
    // The editor's Open tool.
    Module.dropgameOpenFile = () => picker.click();
    picker.addEventListener("change", () => {
      openFile(picker.files[0]);
      picker.value = "";
    });
    window.addEventListener("keydown", (event) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "o") {
        event.preventDefault();
        picker.click();
      }
    });
    document.addEventListener("dragover", (event) => event.preventDefault());
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      openFile(event.dataTransfer && event.dataTransfer.files[0]);
    });
    // Where beforeunload never comes (Safari on a phone), these do.
    document.addEventListener("visibilitychange", () => {
      if (document.hidden) Module._dropgame_editor_keep();
    });
    window.addEventListener("pagehide", () => Module._dropgame_editor_keep());
  }

  // --- the loader ------------------------------------------------------------------
  // The page fetches the game's files itself: the bar counts the bytes as
  // they arrive (against the sizes the build wrote into index.html, as a
  // compressed response's length is not the file's), the wasm compiles while
  // it streams in, and a file cut off or refused shows what happened with a
  // Retry that fetches again only what is missing. What arrived is handed to
  // the offline cache after the first frame, so nothing is fetched twice.
  const loader = {
    element: document.getElementById("loader"),
    fill: document.getElementById("loader-fill"),
    text: document.getElementById("loader-text"),
    retry: document.getElementById("loader-retry"),
    progress(loaded, total) {
      const percent = total > 0 ? Math.min(100, Math.floor((loaded * 100) / total)) : 0;
      this.fill.style.width = percent + "%";
      this.element.setAttribute("aria-valuenow", String(percent));
    },
    fail(text, retry) {
      this.text.textContent = text;
      this.retry.textContent = words().retry;
      this.retry.hidden = false;
      this.retry.onclick = () => {
        this.retry.hidden = true;
        this.text.textContent = "";
        retry();
      };
    },
    hide() {
      this.element.classList.add("gone");
    },
  };
  // A shared board's proof replays before the first frame: the bar shows how far.
  dropgame.replayProgress = (percent) => loader.progress(percent, 100);

  const FILE_TYPES = { "dropgame.js": "text/javascript", "dropgame.wasm": "application/wasm", "dropgame.data": "application/octet-stream" };
  // The game packs the Latin-script languages' fonts; a CJK language's own
  // pair comes only to its players, in place of those before the game starts.
  const FONT_FOLDER = "/usr/share/fonts/opentype/noto";
  const fonts = ["ja", "ko", "zh-hans", "zh-hant"].includes(language.code)
    ? { Regular: `fonts/${language.code}-Regular.ttc`, Bold: `fonts/${language.code}-Bold.ttc` }
    : {};
  for (const weight in fonts) FILE_TYPES[fonts[weight]] = "font/collection";
  const build = document.documentElement.dataset;
  // The atlases' pictures: lossy WebP files of the site, a third of the
  // bytes of the QOI files the game reads, which the page makes of them.
  const ATLAS_FOLDER = "/assets/SpriteAtlas";
  const atlases = (build.sizes || "").split(" ").map((item) => item.split(":")[0]).filter((name) => name.startsWith("atlas/"));
  for (const name of atlases) FILE_TYPES[name] = "image/webp";
  const sizes = {};
  for (const item of (build.sizes || "").split(" ")) {
    const [name, size] = item.split(":");
    if (name in FILE_TYPES && Number(size) > 0) sizes[name] = Number(size);
  }
  const transfer = (dropgame.transfer = { loaded: 0, total: 0, files: {} });
  for (const name in FILE_TYPES) transfer.total += sizes[name] || 0;

  // The bytes of one file as they arrive, each chunk also given to
  // rOnChunk; rejects when the file is refused, cut off or of another size
  // than the build's.
  async function fetchFile(name, onChunk) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ": HTTP " + response.status);
    const expected = sizes[name] || 0;
    const reader = response.body.getReader();
    const chunks = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      got += value.length;
      transfer.loaded += value.length;
      loader.progress(transfer.loaded, transfer.total);
      if (onChunk) onChunk(value);
    }
    if (expected && got !== expected) throw new Error(name + ": " + got + " of " + expected + " bytes arrived");
    return new Blob(chunks, { type: FILE_TYPES[name] });
  }

  // The wasm compiles as it streams in, where the browser can.
  function fetchWasm() {
    if (!WebAssembly.compileStreaming || typeof ReadableStream !== "function")
      return fetchFile("dropgame.wasm").then(async (blob) => [blob, await WebAssembly.compile(await blob.arrayBuffer())]);
    let feed;
    const stream = new ReadableStream({ start: (controller) => (feed = controller) });
    const compiled = WebAssembly.compileStreaming(new Response(stream, { headers: { "Content-Type": "application/wasm" } }));
    const blob = fetchFile("dropgame.wasm", (chunk) => feed.enqueue(chunk)).then(
      (result) => (feed.close(), result),
      (error) => {
        feed.error(error);
        throw error;
      },
    );
    // Either failing fails the file; the download's own error says more.
    return Promise.all([blob, compiled.catch((error) => blob.then(() => Promise.reject(error)))]);
  }

  // Each file once; a retry asks again only for those that failed.
  const pending = {};
  function fetchAll() {
    const starts = { "dropgame.js": () => fetchFile("dropgame.js"), "dropgame.wasm": fetchWasm, "dropgame.data": () => fetchFile("dropgame.data") };
    for (const weight in fonts) starts[fonts[weight]] = () => fetchFile(fonts[weight]);
    // Each atlas is decoded as soon as it is in, while the rest downloads.
    for (const name of atlases)
      starts[name] = () => fetchFile(name).then(async (blob) => ((atlasQoi[name] = await atlasAsQoi(blob)), blob));
    for (const name in starts) {
      if (transfer.files[name]) continue;
      pending[name] = starts[name]().then((result) => (transfer.files[name] = result));
    }
    return Promise.allSettled(Object.values(pending)).then((results) => {
      const failed = results.filter((r) => r.status === "rejected");
      if (!failed.length) return true;
      for (const r of failed) console.warn("Download failed:", r.reason && r.reason.message ? r.reason.message : r.reason);
      // The bar shows what is kept; the rest comes again.
      transfer.loaded = 0;
      for (const name in transfer.files) {
        const file = transfer.files[name];
        transfer.loaded += (file instanceof Blob ? file : file[0]).size;
      }
      loader.progress(transfer.loaded, transfer.total);
      return false;
    });
  }

  // --- start -------------------------------------------------------------------------
  // storeOpening: the store's opening, which the downloads need not wait for.
  async function load(storeOpening) {
    if (!hasWebgl2()) {
      refuse(words().noWebgl);
      loader.hide();
      return;
    }
    const fetched = await fetchAll();
    await storeOpening;
    if (!fetched) {
      loader.fail(words().failed, () => load());
      return;
    }
    const [wasmBlob, wasmModule] = transfer.files["dropgame.wasm"];
    const data = await transfer.files["dropgame.data"].arrayBuffer();
    const fontBytes = {};
    for (const weight in fonts) fontBytes[weight] = new Uint8Array(await transfer.files[fonts[weight]].arrayBuffer());
    releaseAtlasGl();
    window.Module = {
      canvas,
      dropgameConfig: config(),
      dropgameStore: scriptMode && !scriptStore ? null : store,
      // The editor's solver, and the game's hints (a worker only once asked).
      dropgameSolver: solver,
      dropgameDownload: download,
      dropgameInstall: install,
      preRun: [
        () => {
          ENV.DROPGAME_ASSETS = "/assets";
          ENV.LANG = "en_US.UTF-8";
          for (const name of atlases) {
            const file = name.slice("atlas/".length).replace(/\.webp$/, ".qoi");
            Module.FS_createDataFile(ATLAS_FOLDER, file, atlasQoi[name], true, true, true);
          }
        },
      ],
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasmModule, imports).then(
          (instance) => receive(instance, wasmModule),
          (error) => failStart(error),
        );
        return {};
      },
      getPreloadedPackage: () => data,
      onFirstFrame() {
        // From the start of the page load (the navigation).
        dropgame.firstFrameMs = performance.now();
        loader.hide();
        const fetched = { ...transfer.files, "dropgame.wasm": wasmBlob };
        keepOffline(fetched);
      },
      onRuntimeInitialized() {
        for (const weight in fontBytes) {
          const name = `NotoSansCJK-${weight}.ttc`;
          Module.FS_unlink(`${FONT_FOLDER}/${name}`);
          Module.FS_createDataFile(FONT_FOLDER, name, fontBytes[weight], true, true, true);
        }
        // Script mode draws nothing: its page is ready when the runtime is.
        if (scriptMode) loader.hide();
        if (!scriptMode) attachInput();
        if (!scriptMode) attachPage();
        if (editMode) attachEditor();
        resolveReady();
        const text = params.get("script");
        if (scriptMode && text) {
          dropgame.scriptOutput = dropgame.runScript(text);
          document.getElementById("output").textContent = dropgame.scriptOutput;
        }
      },
      onAbort: (what) => failStart(what),
      print: (text) => console.log(text),
      printErr: (text) => console.log(text),
    };
    const script = document.createElement("script");
    script.src = URL.createObjectURL(transfer.files["dropgame.js"]);
    script.onerror = () => failStart("dropgame.js does not run");
    document.body.appendChild(script);
  }

  // An atlas's WebP as the QOI file the game reads: decoded by the browser
  // and read back through WebGL unpremultiplied, which keeps the colour
  // under transparent pixels (the game's filtering blends it in at sprite
  // edges; a 2D canvas would lose it).
  const atlasQoi = {};
  let atlasGl = null;
  async function atlasAsQoi(blob) {
    const image = await decodeImage(blob);
    if (!atlasGl) atlasGl = document.createElement("canvas").getContext("webgl2");
    const gl = atlasGl;
    if (!gl) throw new Error("no WebGL 2 to read the pictures with");
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    const texture = gl.createTexture();
    const framebuffer = gl.createFramebuffer();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    const w = image.naturalWidth || image.width, h = image.naturalHeight || image.height;
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, image);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
    const pixels = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    gl.deleteFramebuffer(framebuffer);
    gl.deleteTexture(texture);
    if (image.close) image.close();
    return encodeQoiOffThread(w, h, pixels);
  }
  // The encoding in a worker of its own, beside the downloads and the
  // wasm's compiling rather than in their way; on the main thread where
  // there are no workers.
  let qoiWorker = null, qoiJobs = 0;
  const qoiWaiting = new Map();
  function encodeQoiOffThread(width, height, pixels) {
    if (typeof Worker !== "function") return encodeQoi(width, height, pixels);
    if (!qoiWorker) {
      const source = `${encodeQoi};\nonmessage = (e) => { const [id, w, h, p] = e.data; const out = encodeQoi(w, h, p); postMessage([id, out], [out.buffer]); };`;
      qoiWorker = new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
      qoiWorker.onmessage = (event) => {
        const [id, bytes] = event.data;
        qoiWaiting.get(id).resolve(bytes);
        qoiWaiting.delete(id);
      };
      qoiWorker.onerror = (event) => {
        for (const job of qoiWaiting.values()) job.reject(new Error("the picture encoder stopped: " + event.message));
        qoiWaiting.clear();
        qoiWorker = null;
      };
    }
    const id = ++qoiJobs;
    return new Promise((resolve, reject) => {
      qoiWaiting.set(id, { resolve, reject });
      qoiWorker.postMessage([id, width, height, pixels], [pixels.buffer]);
    });
  }
  // Off the main thread and unpremultiplied where the browser takes the
  // options; else as an <img> (WebGL then unpacks it unpremultiplied too).
  async function decodeImage(blob) {
    try {
      return await createImageBitmap(blob, { premultiplyAlpha: "none", colorSpaceConversion: "none" });
    } catch {
      const image = new Image();
      image.src = URL.createObjectURL(blob);
      try {
        await image.decode();
      } finally {
        URL.revokeObjectURL(image.src);
      }
      return image;
    }
  }
  function releaseAtlasGl() {
    const lose = atlasGl && atlasGl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    atlasGl = null;
    if (qoiWorker) qoiWorker.terminate();
    qoiWorker = null;
  }

  // RGBA pixels (rows top first) as a QOI image (qoiformat.org).
  function encodeQoi(width, height, px) {
    const out = new Uint8Array(14 + width * height * 5 + 8);
    out.set([0x71, 0x6f, 0x69, 0x66]);
    const view = new DataView(out.buffer);
    view.setUint32(4, width);
    view.setUint32(8, height);
    out[12] = 4;
    const index = new Uint32Array(64);
    const byte = (n) => (n << 24) >> 24; // a wrapped difference, -128..127
    let p = 14, run = 0, pr = 0, pg = 0, pb = 0, pa = 255;
    for (let i = 0; i < px.length; i += 4) {
      const r = px[i], g = px[i + 1], b = px[i + 2], a = px[i + 3];
      if (r === pr && g === pg && b === pb && a === pa) {
        if (++run === 62) {
          out[p++] = 0xc0 | 61;
          run = 0;
        }
        continue;
      }
      if (run) {
        out[p++] = 0xc0 | (run - 1);
        run = 0;
      }
      const slot = (r * 3 + g * 5 + b * 7 + a * 11) % 64;
      const value = ((r << 24) | (g << 16) | (b << 8) | a) >>> 0;
      if (index[slot] === value) {
        out[p++] = slot;
      } else {
        index[slot] = value;
        const dr = byte(r - pr), dg = byte(g - pg), db = byte(b - pb);
        const rg = byte(dr - dg), bg = byte(db - dg);
        if (a !== pa) {
          out.set([0xff, r, g, b, a], p);
          p += 5;
        } else if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
          out[p++] = 0x40 | ((dr + 2) << 4) | ((dg + 2) << 2) | (db + 2);
        } else if (dg >= -32 && dg <= 31 && rg >= -8 && rg <= 7 && bg >= -8 && bg <= 7) {
          out[p++] = 0x80 | (dg + 32);
          out[p++] = ((rg + 8) << 4) | (bg + 8);
        } else {
          out.set([0xfe, r, g, b], p);
          p += 4;
        }
      }
      pr = r;
      pg = g;
      pb = b;
      pa = a;
    }
    if (run) out[p++] = 0xc0 | (run - 1);
    out.set([0, 0, 0, 0, 0, 0, 0, 1], p);
    return out.slice(0, p + 8);
  }

  // The game draws with WebGL 2; without it, a word instead of a picture
  // that fits nothing. (Asked of a canvas of its own: the game's would keep
  // the first context's attributes.)
  function hasWebgl2() {
    const gl = document.createElement("canvas").getContext("webgl2");
    if (!gl) return false;
    const lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    return true;
  }

  // After the first frame, so that it never competes with the game's own
  // download: the offline copy, filled on a first visit with the files the
  // page has just fetched (the service worker fetches only the rest), then
  // the service worker that serves it.
  async function keepOffline(files) {
    if (scriptMode || !("serviceWorker" in navigator) || location.protocol === "file:") return;
    try {
      if (!navigator.serviceWorker.controller && window.caches && /^[0-9a-f]+$/.test(build.version || "")) {
        const cache = await caches.open("dropgame-" + build.version);
        await Promise.all(
          Object.entries(files).map(([name, blob]) =>
            cache.put(name, new Response(blob, { headers: { "Content-Type": FILE_TYPES[name] } })),
          ),
        );
      }
      await navigator.serviceWorker.register("sw.js");
    } catch (error) {
      console.warn("Offline play unavailable:", error);
    }
  }

  // The game did not start although its files arrived: a reload is the
  // one way on.
  function failStart(what) {
    console.warn("The game did not start:", what);
    loader.element.classList.remove("gone");
    loader.fail(words().failed, () => location.reload());
  }

  async function play() {
    await load(openStore());
    // Held until the page goes: a second tab finds the lock taken.
    await new Promise(() => {});
  }

  if (scriptStore) {
    openStore().then(load);
  } else if (scriptMode) {
    load();
  } else if (navigator.locks) {
    // The editor keeps only its drafts, none of the player's progress: it
    // may be open beside the game, once.
    navigator.locks.request(editMode ? "dropgame-editor" : "dropgame-player", { ifAvailable: true }, (lock) => {
      if (!lock) {
        refuse(
          editMode
            ? "The level editor is already open in another tab or window. Edit on there, or close it and reload this one."
            : "Drop Game is already open in another tab or window. Play on there, or close it and reload this one.",
        );
        return;
      }
      return play();
    });
  } else {
    play();
  }
})();
