// What emscripten's own SDL2 port adds when it links: SDL's JavaScript calls
// these runtime helpers, which are left out unless something asks for them.
mergeInto(LibraryManager.library, {
  dropgame_sdl_runtime__deps: ["$autoResumeAudioContext", "$dynCall"],
  dropgame_sdl_runtime: function () {},
});
