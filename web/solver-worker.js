// The level editor's solver in the browser: one run of levelsolve (built for
// the browser as levelsolve.js) on the board the page posts, {options (of
// the command line, before the board), text, level}; its --json lines are
// posted back as they are printed ({line}), then {done} (or {error}). The
// page ends a run early by terminating the worker.
"use strict";

onmessage = (event) => {
  const { options, text, level } = event.data;
  self.Module = {
    arguments: [...options, "--json", "--file", "/board.json", String(level)],
    preRun: [
      () => {
        ENV.DROPGAME_ASSETS = "/assets";
        FS.writeFile("/board.json", text);
      },
    ],
    print: (line) => postMessage({ line }),
    printErr: () => {},
    postRun: [() => postMessage({ done: true })],
    onAbort: (what) => postMessage({ error: "levelsolve stopped: " + what }),
  };
  importScripts("levelsolve.js");
};
