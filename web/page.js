// The page around the game: picks the screen, safe area and language, keeps
// the store in IndexedDB, turns Pointer Events into the game's pointer, and
// loads dropgame.js (emscripten's loader) when all that is ready.
//
//   index.html            plays
//   index.html?script     script mode: dropgame.runScript(text) returns the
//                         JSON Lines of `dropgame --headless --script`;
//   index.html?script=T   ... and runs the script text T at once, leaving its
//                         output in dropgame.scriptOutput and <pre id=output>.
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
      return Module.ccall("dropgame_run_script", "string", ["string"], [String(text)]);
    },
    // Resolves when every write handed to IndexedDB has committed.
    storeIdle: () => store.idle(),
    gameSeconds: () => Module._dropgame_game_seconds(),
    // The editor: {status, pieces, selection, dirty, board, editing,
    // fingers}; the last verdict line its solver gave; where a control (by
    // name) or a world point is, in CSS pixels of the page (null when there
    // is none).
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

  // "x y" inside the canvas, in the page.
  function pagePoint(text) {
    const [x, y] = text.split(" ").map(Number);
    const rect = canvas.getBoundingClientRect();
    return { x: x + rect.left, y: y + rect.top };
  }

  function refuse(text) {
    message.textContent = text;
    message.hidden = false;
  }

  // --- the store ---------------------------------------------------------------
  // One record per key: {kind: 0 int, 1 float, 2 text, value}. Each write
  // (or each group saved together) is one transaction with strict
  // durability, committed at once.
  const DB_NAME = "dropgame", DB_STORE = "kv";
  const store = {
    db: null,
    entries: new Map(),
    pending: 0,
    waiters: [],
    snapshot() {
      const list = [];
      for (const [key, [kind, value]] of this.entries)
        list.push([key, kind, kind === 1 && !Number.isFinite(value) ? null : value]);
      return JSON.stringify(list);
    },
    // Writes in one transaction (one, or those saved together): all of them
    // are kept, or none.
    // A record [key, value, kind, "default"] is kept only where no value is
    // stored; [key, value, 0, "add", n] adds n to the stored integer, in the
    // same transaction, so that another tab's credits count too.
    putAll(records) {
      for (const [key, value, kind, how] of records)
        if (how !== "default" || !this.entries.has(key)) this.entries.set(key, [kind, value]);
      if (!this.db) return;
      const keys = records.map(([key]) => key).join(", ");
      let tx;
      try {
        tx = this.db.transaction(DB_STORE, "readwrite", { durability: "strict" });
        const os = tx.objectStore(DB_STORE);
        // A default or an addition is put once its read comes back, after
        // the puts queued behind it: one that a later record of this batch
        // writes outright would land over that write (a first win's stars).
        const last = new Map(records.map(([key, , , how], i) => [key, how ? -1 : i]).filter(([, i]) => i >= 0));
        for (const [i, [key, value, kind, how, delta]] of records.entries()) {
          if (!how) {
            os.put({ kind, value }, key);
            continue;
          }
          if (last.get(key) > i) continue;
          const read = os.get(key);
          read.onsuccess = () => {
            const stored = read.result;
            if (how === "default") {
              if (!validRecord(stored)) os.put({ kind, value }, key);
              return;
            }
            const base = validRecord(stored) && stored.kind === 0 ? stored.value : 0;
            const sum = Math.min(2147483647, Math.max(-2147483648, base + delta));
            this.entries.set(key, [0, sum]);
            os.put({ kind: 0, value: sum }, key);
          };
        }
      } catch (error) {
        console.warn("Store: cannot write", keys, error);
        return;
      }
      this.pending++;
      const done = () => {
        if (--this.pending === 0) this.waiters.splice(0).forEach((resolve) => resolve());
      };
      tx.oncomplete = done;
      tx.onabort = () => {
        console.warn("Store: a write of", keys, "was lost:", tx.error);
        done();
      };
      // Reads still to answer keep the transaction open; it commits by itself after them.
      if (tx.commit && records.every((record) => record.length === 3)) tx.commit();
    },
    idle() {
      return this.pending === 0 ? Promise.resolve() : new Promise((resolve) => this.waiters.push(resolve));
    },
  };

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
  function config() {
    const dpr = window.devicePixelRatio || 1;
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
    const languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    cfg.language = languages[0] || "en";
    return cfg;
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
    const up = (event) => {
      if (!down.delete(event.pointerId)) return;
      pointer(2, event);
    };
    canvas.addEventListener("pointerup", up);
    canvas.addEventListener("pointercancel", up);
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

  // --- start -------------------------------------------------------------------------
  function load() {
    window.Module = {
      canvas,
      dropgameConfig: config(),
      dropgameStore: scriptMode ? null : store,
      dropgameSolver: editMode ? solver : null,
      dropgameDownload: download,
      preRun: [
        () => {
          ENV.DROPGAME_ASSETS = "/assets";
          ENV.LANG = "en_US.UTF-8";
        },
      ],
      onFirstFrame() {
        // From the start of the page load (the navigation).
        dropgame.firstFrameMs = performance.now();
      },
      onRuntimeInitialized() {
        if (!scriptMode) attachInput();
        if (editMode) attachEditor();
        resolveReady();
        const text = params.get("script");
        if (scriptMode && text) {
          dropgame.scriptOutput = dropgame.runScript(text);
          document.getElementById("output").textContent = dropgame.scriptOutput;
        }
      },
      print: (text) => console.log(text),
      printErr: (text) => console.log(text),
    };
    const script = document.createElement("script");
    script.src = "dropgame.js";
    script.onerror = () => refuse("The game could not be loaded. Check the connection and reload.");
    document.body.appendChild(script);
  }

  async function play() {
    await openStore();
    load();
    // Held until the page goes: a second tab finds the lock taken.
    await new Promise(() => {});
  }

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch((error) => console.warn("Offline play unavailable:", error));
  }
  if (scriptMode) {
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
