// dropgame in the browser. The page (web/index.html, web/dropgame.js) sizes
// the canvas, picks the screen, safe area and language, reads the store from
// IndexedDB and then starts this. In play mode the game runs one loop
// iteration per animation frame; in script mode (?script in the address)
// nothing runs until the page calls dropgame_run_script, which plays a
// script headless and returns the JSON Lines that `dropgame --headless
// --script` prints. In edit mode (?edit=N, ?edit=new) the level editor
// opens on the board, as `dropgame --edit` does on the desktop; its draft is
// kept in the page's store and saving offers the level file as a download.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/SoundBank.h"
#include "app/StartClock.h"
#include "engine/core/Date.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/sdl/SdlApplication.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlDevice.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/PlayerPrefManager.h"
#include "game/editor/EditorView.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/SolverJob.h"
#include "game/model/Model.h"
#include "game/scene/ShareProof.h"
#include "game/share/DailyBoard.h"
#include "game/share/SharedPlay.h"
#include "game/play/DropGame.h"
#include "game/scene/GameEntry.h"
#include "game/scene/GameRun.h"
#include "game/script/ScriptRunner.h"

// SDL's own touch input (its SDL_touch_c.h): the page's fingers enter
// SDL as its emscripten back-end's would, had the page not taken them.
extern "C" {
int SDL_AddTouch(SDL_TouchID id, SDL_TouchDeviceType type, const char* name);
int SDL_SendTouch(SDL_TouchID id, SDL_FingerID fingerid, SDL_Window* window, SDL_bool down, float x, float y,
                  float pressure);
int SDL_SendTouchMotion(SDL_TouchID id, SDL_FingerID fingerid, SDL_Window* window, float x, float y, float pressure);
}

namespace {

// clang-format off
EM_JS(int, dropgame_config_int, (const char* pName), {
  const value = Module.dropgameConfig[UTF8ToString(pName)];
  return value | 0;
});
EM_JS(char*, dropgame_config_text, (const char* pName), {
  const text = String(Module.dropgameConfig[UTF8ToString(pName)] || "");
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, dropgame_vibrate, (int nMilliseconds), {
  if (navigator.vibrate) navigator.vibrate(nMilliseconds);
});
EM_JS(int, dropgame_can_vibrate, (), {
  return typeof navigator.vibrate === "function" ? 1 : 0;
});
EM_JS(int, dropgame_reduced_motion, (), {
  return window.matchMedia && matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
EM_JS(int, dropgame_can_install, (), {
  return Module.dropgameInstall && Module.dropgameInstall.offered() ? 1 : 0;
});
EM_JS(void, dropgame_install, (), {
  if (Module.dropgameInstall) Module.dropgameInstall.prompt();
});
// The loader's bar told the share of a shared board's proof replayed.
EM_JS(void, dropgame_replay_progress, (int nPercent), {
  if (window.dropgame && dropgame.replayProgress) dropgame.replayProgress(nPercent);
});
EM_JS(void, dropgame_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(char*, dropgame_kept_text, (const char* pKey), {
  const entry = Module.dropgameStore && Module.dropgameStore.entries.get(UTF8ToString(pKey));
  const text = entry && entry[0] === 2 ? entry[1] : "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, dropgame_keep_text, (const char* pKey, const char* pText), {
  if (Module.dropgameStore) Module.dropgameStore.putAll([[UTF8ToString(pKey), UTF8ToString(pText), 2]]);
});
// The page's file picker (an <input type=file>): the tap that pressed the
// Open tool is still the page's user gesture in the frame that handles it.
EM_JS(void, dropgame_pick_file, (), {
  if (Module.dropgameOpenFile) Module.dropgameOpenFile();
});
EM_JS(void, dropgame_download, (const char* pName, const char* pText), {
  Module.dropgameDownload(UTF8ToString(pName), UTF8ToString(pText));
});
// The browser lets a page read the clipboard only after asking; a prompt
// takes a pasted code on every phone.
EM_JS(char*, dropgame_prompt_text, (const char* pLabel), {
  const text = window.prompt(UTF8ToString(pLabel), "") || "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, dropgame_copy_text, (const char* pText), {
  if (navigator.clipboard) navigator.clipboard.writeText(UTF8ToString(pText)).catch(() => {});
});
// A shared board opens as its link does: the page starts again with it.
EM_JS(void, dropgame_open_code, (const char* pCode), {
  location.hash = "play=" + UTF8ToString(pCode);
});
// clang-format on

std::string ConfigText(const char* pName) {
  char* text = dropgame_config_text(pName);
  std::string value = text;
  free(text);
  return value;
}

// The browser's device: the language the page read from
// navigator.languages, vibration through navigator.vibrate, and an
// identifier kept in the store (the page's files vanish with it).
class WebDevice : public engine::SdlDevice {
 public:
  void Vibrate() override { dropgame_vibrate(kVibrateMilliseconds); }
  bool CanVibrate() const override { return dropgame_can_vibrate() != 0; }
  bool PrefersReducedMotion() const override { return dropgame_reduced_motion() != 0; }
  std::string ClipboardText() override {
    char* text = dropgame_prompt_text(Model::Instance().Language().GetLanguage(kPasteTextId).c_str());
    std::string value = text;
    free(text);
    return value;
  }
  void SetClipboardText(const std::string& rText) override { dropgame_copy_text(rText.c_str()); }
  // The install prompt the browser offered (beforeinstallprompt), kept by
  // the page; shown from the settings' tap, which is still the page's user
  // gesture in the frame that handles it.
  bool CanInstall() const override { return dropgame_can_install() != 0; }
  void Install() override { dropgame_install(); }
  std::string UniqueIdentifier() override {
    engine::KeyValueStore& store = engine::Services::Store();
    std::string id = store.GetString(kIdKey);
    if (id.empty()) {
      id = SdlDevice::UniqueIdentifier();
      store.SetString(kIdKey, id);
    }
    return id;
  }

 private:
  static constexpr int kVibrateMilliseconds = 40;
  static constexpr int kPasteTextId = 132;  // "Paste a code"
  static constexpr const char* kIdKey = "device_id";
};

// The editor in the page. Its board (and what was last saved of it) is kept
// in the page's store under one key per board, so that a reload, a closed
// tab or a crash does not lose the work; play-tests use a store of their own
// in memory, away from the player's progress.
struct Editing {
  LevelEditor Editor;
  std::unique_ptr<SolverJob> Solver;
  std::string DraftKey;
  std::string Shipped;  // the shipped level's text, kept with its draft
  uint64_t KeptRevision = 0;
  bool KeptDirty = false;
  int FramesToKeep = 0;   // a change is kept once the board has held still a moment
  int FramesToTrust = 0;  // frames until a restored draft is known not to stop the editor

  void Open(const std::string& rWhat);
  // A level file of the player's own, in place of the board.
  void OpenFile(const std::string& rName, const std::string& rText);
  // bAlive: the page asks as it goes, so the editor has not stopped.
  void Keep(bool bAlive = false);
  void AfterFrame();

 private:
  static constexpr int kTrustFrames = 120;
  void Restore(const nlohmann::json& rDraft);
};

struct Game {
  std::unique_ptr<Editing> Edit;
  // Hints search with levelsolve in a Web Worker, as the editor's solver does.
  std::unique_ptr<SolverJob> HintSolver;
  // And measures a shared board new to this device, in a worker of its own.
  std::unique_ptr<SolverJob> ShareSolver;
  std::unique_ptr<engine::SdlApplication> App;
  engine::SdlAudio* Audio = nullptr;
  std::unique_ptr<GameRun> Run;
  engine::Scene* Scene = nullptr;  // the run's
  bool FirstFrame = true;
  bool Resting = false;  // the loop on a slow timer (SdlApplication::AtRest)
  std::string Play;      // a share code to open once the first level is in
  ShareVerdict PlayVerdict;
  std::unique_ptr<ShareProof::Replay> Proof;  // its proof, replayed a slice a browser frame
};
Game* gGame = nullptr;
// A cover or board nobody touches stops its idle pulses after a few of
// them, so that it comes to rest and draws nothing.
constexpr double kRestLoopsAfterSeconds = 6;
// At rest the loop looks in this often instead of on every display refresh:
// a change the game makes itself (a timer) shows at most this late.
constexpr int kRestTickMilliseconds = 100;
// The touch device the page's fingers are in the editor.
constexpr SDL_TouchID kPageTouch = 1;

void Tick() {
  if (!gGame || !gGame->Scene) return;
  gGame->App->RunOnce(*gGame->Scene);
  const bool rest = gGame->App->AtRest();
  if (rest != gGame->Resting) {
    gGame->Resting = rest;
    if (rest) {
      emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kRestTickMilliseconds);
    } else {
      emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
  }
}

// Input on a screen at rest: the loop is back on the display's refresh and
// runs now, so that the touch is answered without waiting for the timer.
void Wake() {
  if (gGame && gGame->Resting) Tick();
}

// The page's own pointer handling (Pointer Events, first pointer only, taken
// from the canvas) reaches the game instead of SDL's: SDL listens to mouse
// and touch separately, and to window focus, which on a desktop browser
// would stop the game whenever the address bar is clicked.
void DetachSdlPointerAndFocus() {
  emscripten_set_mousemove_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_mousedown_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 0, nullptr);
  emscripten_set_mouseenter_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_mouseleave_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_wheel_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_touchstart_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_touchend_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_touchmove_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_touchcancel_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 0, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 0, nullptr);
}

// Level N, or a board of the browser's by its file name ("mine.json"; a
// new one until it has a draft; "new" is "NewLevel.json"), with the draft
// the page kept for it: as `dropgame --edit N|FILE`.
void Editing::Open(const std::string& rWhat) {
  char* end = nullptr;
  const long level = std::strtol(rWhat.c_str(), &end, 10);
  if (*end == '\0' && level > 0 && Editor.OpenLevel(static_cast<int>(level))) {
    DraftKey = "editor_draft_level" + std::to_string(level);
    Shipped = Editor.Saved().Text();
  } else {
    std::string name = rWhat.substr(rWhat.find_last_of("/\\") + 1);
    if (name.empty() || name == "new" || *end == '\0') name = "NewLevel";
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) name += ".json";
    Editor.New();
    Editor.SetFile(name);
    DraftKey = name == "NewLevel.json" ? "editor_draft_new" : "editor_draft_" + name;
  }
  // Saving offers the file as a download, the same bytes the desktop writes.
  Editor.SetWriter([](const std::string& rFile, const std::string& rText, std::string&) {
    dropgame_download(rFile.substr(rFile.find_last_of('/') + 1).c_str(), rText.c_str());
    return true;
  });
  char* kept = dropgame_kept_text(DraftKey.c_str());
  const std::string keptText = kept;
  free(kept);
  // A draft is marked while it comes back and for its first frames: one
  // still marked at the next load stopped the editor (a crash, an abort),
  // and is set aside rather than stopping it on every reload.
  const std::string opening = DraftKey + ".opening";
  char* mark = dropgame_kept_text(opening.c_str());
  const bool stopped = *mark != '\0';
  free(mark);
  if (stopped) {
    const std::string aside = DraftKey + ".set-aside";
    dropgame_keep_text(aside.c_str(), keptText.c_str());
    dropgame_keep_text(DraftKey.c_str(), "");
    dropgame_keep_text(opening.c_str(), "");
    engine::Log::Error("Editor: the kept draft stopped the editor; it is set aside as " + aside);
    Editor.Refuse("the kept draft stopped the editor and is set aside");
  } else {
    const nlohmann::json draft = nlohmann::json::parse(keptText, nullptr, false);
    if (draft.is_object() && draft.value("board", nlohmann::json()).is_string()) {
      dropgame_keep_text(opening.c_str(), "1");
      FramesToTrust = kTrustFrames;
      try {
        Restore(draft);
      } catch (const std::exception& e) {
        engine::Log::Error(std::string("Editor: the kept draft does not open: ") + e.what());
        Editor.New(true);
      }
    }
  }
  KeptRevision = Editor.Revision();
  KeptDirty = Editor.Dirty();
}

void Editing::Restore(const nlohmann::json& rDraft) {
  const std::string board = rDraft["board"].get<std::string>(), saved = rDraft.value("saved", std::string());
  // A file opened in this board's place comes back as that file.
  const std::string file = rDraft.value("file", std::string());
  const bool elsewhere = !file.empty() && file != Editor.File();
  if (elsewhere) Editor.OpenText(saved.empty() ? board : saved, file, true);
  // A shipped level a new build has changed drops a draft with nothing of
  // the designer's in it, and the draft kept now is made on the new level.
  const bool level = !elsewhere && !Shipped.empty();
  if (!(level ? Editor.RestoreDraft(board, saved, rDraft.value("shipped", std::string()))
              : Editor.Restore(board, saved))) {
    engine::Log::Error("Editor: the kept draft does not open: " + Editor.LastError());
  } else if (level) {
    Keep();
  }
}

void Editing::OpenFile(const std::string& rName, const std::string& rText) {
  // Not JSON at all: the board stays, the status line says why.
  if (Editor.OpenText(rText, rName, true)) Keep();
}

void Editing::Keep(bool bAlive) {
  if (bAlive && FramesToTrust > 0) {
    FramesToTrust = 0;
    dropgame_keep_text((DraftKey + ".opening").c_str(), "");
  }
  FramesToKeep = 0;
  KeptRevision = Editor.Revision();
  KeptDirty = Editor.Dirty();
  const LevelDocument& saved = Editor.Saved();
  nlohmann::json draft = {{"board", Editor.Document().Text()},
                          {"saved", saved.Root().empty() ? std::string() : saved.Text()},
                          {"file", Editor.File()}};
  if (!Shipped.empty()) draft["shipped"] = Shipped;
  dropgame_keep_text(DraftKey.c_str(), draft.dump().c_str());
}

void Editing::AfterFrame() {
  constexpr int kKeepDelayFrames = 20;
  if (Editor.Revision() != KeptRevision || Editor.Dirty() != KeptDirty) {
    if (FramesToKeep == 0) FramesToKeep = kKeepDelayFrames;
    KeptRevision = Editor.Revision();
    KeptDirty = Editor.Dirty();
  }
  if (FramesToKeep > 0 && --FramesToKeep == 0) Keep();
  if (FramesToTrust > 0 && --FramesToTrust == 0) dropgame_keep_text((DraftKey + ".opening").c_str(), "");
}

void StartRun();

// A shared board's proof replays before the page's run (a run owns the
// game's state), a slice each browser frame, so that the page stays live
// and its loader's bar shows how far it has come.
void ProofTick() {
  constexpr uint64_t kSliceFrames = 20;
  constexpr double kSliceMs = 12;
  const double start = emscripten_get_now();
  bool done = gGame->Proof->Done();
  while (!done && emscripten_get_now() - start < kSliceMs) done = gGame->Proof->Step(kSliceFrames);
  dropgame_replay_progress(static_cast<int>(gGame->Proof->Progress() * 100));
  if (!done) return;
  gGame->PlayVerdict = gGame->Proof->Verdict();
  gGame->Proof.reset();
  emscripten_cancel_main_loop();
  StartRun();
}

void StartGame() {
  engine::Log::SetTimeSource([] { return engine::Time::Seconds(); });
  gGame = new Game;
  const bool editing = ConfigText("mode") == "edit";
  // A shared board (#play=CODE): its proof is replayed on a run of its own
  // before the page's run starts (ProofTick), and the board is played once
  // the first level is in.
  gGame->Play = editing ? std::string() : ConfigText("play");
  SharedPlay::Opener = [](const std::string& rCode) { dropgame_open_code(rCode.c_str()); };
  if (!gGame->Play.empty()) {
    const ShareCode::Decoded decoded = ShareCode::Decode(gGame->Play);
    if (decoded.Why == ShareCode::Fault::None) {
      gGame->Proof = std::make_unique<ShareProof::Replay>(decoded.Value);
      emscripten_set_main_loop(ProofTick, 0, 0);
      return;
    }
  }
  StartRun();
}

void StartRun() {
  engine::SdlApplication::Options options;
  options.ScreenWidth = dropgame_config_int("screenWidth");
  options.ScreenHeight = dropgame_config_int("screenHeight");
  const int safeW = dropgame_config_int("safeWidth"), safeH = dropgame_config_int("safeHeight");
  if (safeW > 0 && safeH > 0)
    options.SafeArea = {static_cast<float>(dropgame_config_int("safeX")),
                        static_cast<float>(dropgame_config_int("safeY")), static_cast<float>(safeW),
                        static_cast<float>(safeH)};
  options.WindowWidth = dropgame_config_int("cssWidth");
  options.WindowHeight = dropgame_config_int("cssHeight");
  // The canvas keeps showing its last frame: an idle cover, menu or board
  // at rest costs the phone no drawing. The editor's board is work in hand,
  // not an idle screen: it draws every frame and never rests.
  const bool editing = ConfigText("mode") == "edit";
  options.SkipUnchangedFrames = !editing;
  options.RestLoopsAfterSeconds = editing ? 0 : kRestLoopsAfterSeconds;
  gGame->App = std::make_unique<engine::SdlApplication>(options);
  if (!gGame->App->Open()) {
    engine::Log::Error("Web: no canvas to draw on");
    return;
  }
  DetachSdlPointerAndFocus();

  GameRun::Settings run;
  run.Language = ConfigText("language");
  run.Seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  run.Device = std::make_unique<WebDevice>();
  auto audio = std::make_unique<engine::SdlAudio>();
  gGame->Audio = audio.get();
  SoundBank::Register(*audio);
  run.Audio = std::move(audio);
  // Play-tests in the editor keep to a store of their own, in memory.
  run.PlayerStore = !editing;
  run.StorePath = "/tmp/editor-store.db";
  run.Services = GameRun::Outside::Desktop;
  gGame->Run = std::make_unique<GameRun>(std::move(run));
  if (!editing) {
    gGame->HintSolver = std::make_unique<SolverJob>(SolverJob::FindTool());
    SolverJob::ServeHints(*gGame->HintSolver);
    gGame->ShareSolver = std::make_unique<SolverJob>(SolverJob::FindTool(), SolverJob::WinShareOptions());
    SolverJob::ServeWinShare(*gGame->ShareSolver);
  }
  gGame->Scene = &gGame->Run->Build([editing](engine::Scene& rScene) {
    if (!editing) return;
    gGame->Edit = std::make_unique<Editing>();
    gGame->Edit->Open(ConfigText("edit"));
    gGame->Edit->Solver = std::make_unique<SolverJob>(SolverJob::FindTool());
    EditorView::Build(rScene, gGame->Edit->Editor, gGame->Edit->Solver.get(), [] { dropgame_pick_file(); });
  });
  gGame->App->SetAfterFrame([] {
    if (gGame->FirstFrame) {
      gGame->FirstFrame = false;
      engine::Log::Info("First frame drawn " + std::to_string(StartClock::MillisecondsSinceStart()) +
                        " ms after start");
      dropgame_first_frame();
    }
    if (gGame->Edit) gGame->Edit->AfterFrame();
    if (!gGame->Play.empty() && gGame->Run->LevelsLoaded() > 0) {
      SharedPlay::Open(gGame->Play, gGame->PlayVerdict);
      gGame->Play.clear();
    }
  });
  gGame->App->SetBetweenFrames([] { gGame->Audio->LoadNext(); });
  gGame->App->SetPauseListener([](bool bPaused) { gGame->Audio->SetPaused(bPaused); });
  gGame->App->BeginRun(*gGame->Scene);
  emscripten_set_main_loop(Tick, 0, 0);
}

// A point of the screen (pixels, origin bottom left) in CSS pixels inside
// the canvas ("x y").
std::string PagePoint(engine::Vector2 rScreen) {
  // Screen pixels have their origin bottom left; the output's is top left.
  const engine::Vector2 output = gGame->App->CurrentView().ToOutput(rScreen);
  int width = 1, height = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(gGame->App->Window(), &width, &height);
  SDL_GetRendererOutputSize(SDL_GetRenderer(gGame->App->Window()), &outW, &outH);
  return std::to_string(output.x * width / outW) + " " + std::to_string(output.y * height / outH);
}

}  // namespace

extern "C" {

// A pointer event from the page, in CSS pixels inside the canvas: kind 0
// down, 1 move, 2 up, 3 cancel (the browser took the touch, or the page was
// hidden or lost focus: an aim is dropped, not shot). It reaches the game as a finger, whose
// first one down drives the pointer until it lifts. In the editor every
// finger is SDL's own touch, as on a phone (SDL's finger state and its
// gestures see them all), for gestures of more than one finger.
EMSCRIPTEN_KEEPALIVE void dropgame_pointer(int nKind, int nId, float rX, float rY) {
  if (!gGame || !gGame->App || !gGame->App->Window()) return;
  int width = 1, height = 1;
  SDL_GetWindowSize(gGame->App->Window(), &width, &height);
  const float x = rX / static_cast<float>(std::max(width, 1)), y = rY / static_cast<float>(std::max(height, 1));
  if (gGame->Edit) {
    static const bool added = SDL_AddTouch(kPageTouch, SDL_TOUCH_DEVICE_DIRECT, "page") >= 0;
    if (!added) return;
    SDL_Window* window = gGame->App->Window();
    if (nKind == 1) {
      SDL_SendTouchMotion(kPageTouch, nId, window, x, y, 1.0f);
    } else {
      SDL_SendTouch(kPageTouch, nId, window, nKind == 0 ? SDL_TRUE : SDL_FALSE, x, y, nKind == 0 ? 1.0f : 0.0f);
    }
    Wake();
    return;
  }
  SDL_Event event{};
  const Uint32 types[] = {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP, engine::SdlApplication::FingerCancelEvent()};
  event.type = types[std::clamp(nKind, 0, 3)];
  event.tfinger.timestamp = SDL_GetTicks();
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = nId;
  event.tfinger.x = x;
  event.tfinger.y = y;
  event.tfinger.pressure = nKind >= 2 ? 0.0f : 1.0f;
  event.tfinger.windowID = SDL_GetWindowID(gGame->App->Window());
  SDL_PushEvent(&event);
  Wake();
}

// The editor's board has changes not saved (downloaded): the page asks
// before it is left.
EMSCRIPTEN_KEEPALIVE int dropgame_editor_dirty() { return gGame && gGame->Edit && gGame->Edit->Editor.Dirty(); }

// Opens a level file the page read (Ctrl+O, or dropped on it) in place of
// the editor's board; the page has asked about unsaved changes.
EMSCRIPTEN_KEEPALIVE void dropgame_editor_open(const char* pName, const char* pText) {
  if (gGame && gGame->Edit) gGame->Edit->OpenFile(pName, pText);
}

// Keeps the editor's draft now (the page is being hidden or left).
EMSCRIPTEN_KEEPALIVE void dropgame_editor_keep() {
  if (gGame && gGame->Edit) gGame->Edit->Keep(true);
}

// IndexedDB refused a write (the origin's quota is full): the player is told
// that progress cannot be saved; the page sends it again with the next write.
EMSCRIPTEN_KEEPALIVE void dropgame_store_refused() {
  if (gGame && gGame->Run) PlayerPrefManager::Instance().TellIfUnsaved();
}

// Game time in seconds (it stops while the page is hidden).
EMSCRIPTEN_KEEPALIVE double dropgame_game_seconds() { return gGame ? engine::Time::Seconds() : 0; }

// The screen is at rest: the loop on its slow timer, nothing drawn.
EMSCRIPTEN_KEEPALIVE int dropgame_at_rest() { return gGame && gGame->Resting ? 1 : 0; }

// Where the ball is shot from, in CSS pixels inside the canvas ("x y"), for
// tests that play by touch; "" before the board is built.
EMSCRIPTEN_KEEPALIVE const char* dropgame_spawn_point() {
  static std::string result;
  result.clear();
  engine::Camera* camera = engine::Camera::Main();
  if (!gGame || !gGame->App || !camera || !DropGame::Instance || !DropGame::Instance->SpawnPoint) return "";
  result = PagePoint(camera->WorldToScreenPoint(DropGame::Instance->SpawnPoint->Position()).XY());
  return result.c_str();
}

// For tests that play or edit by touch, in CSS pixels inside the canvas
// ("x y", then "width height" for a control): the middle of the control
// named pName that is shown (a palette
// cell "Palette_pin", a tool "BtnUndo", the settings' "BtnInstall"), or, with
// pName empty, the world point (rX, rY); "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* dropgame_editor_point(const char* pName, float rX, float rY) {
  static std::string result;
  result.clear();
  engine::Camera* camera = engine::Camera::Main();
  if (!gGame || !gGame->Scene || !camera) return "";
  if (!*pName) {
    result = PagePoint(camera->WorldToScreenPoint({rX, rY, 0}).XY());
    return result.c_str();
  }
  // In the editor its own controls (the game's screens have a "BtnPlay"
  // too); else the game's, of those shown.
  engine::GameObject* object = nullptr;
  std::vector<engine::GameObject*> open;
  if (gGame->Edit) {
    open = {gGame->Scene->Find("EditorCanvas"), gGame->Scene->Find("PlayTestCanvas")};
  } else {
    for (size_t i = 0; i < gGame->Scene->RootCount(); ++i) open.push_back(&gGame->Scene->Root(i));
  }
  while (!object && !open.empty() && open.back()) {
    engine::GameObject* at = open.back();
    open.pop_back();
    if (!at->ActiveSelf()) continue;
    if (at->Name() == pName) object = at;
    for (size_t i = 0; i < at->ChildCount(); ++i) open.push_back(&at->Child(i));
  }
  const engine::RectTransform* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect || !object->ActiveInHierarchy()) return "";
  const engine::Rect r = rect->ScreenRect();
  // The middle, then the size.
  std::istringstream corner(PagePoint({r.x, r.y})), opposite(PagePoint({r.x + r.width, r.y + r.height}));
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  corner >> x0 >> y0;
  opposite >> x1 >> y1;
  result = PagePoint({r.x + r.width / 2, r.y + r.height / 2}) + " " + std::to_string(std::abs(x1 - x0)) + " " +
           std::to_string(std::abs(y1 - y0));
  return result.c_str();
}

// The editor as tests see it: {status, pieces, selection, dirty, board,
// editing, fingers (down, as SDL sees them)}.
EMSCRIPTEN_KEEPALIVE const char* dropgame_editor_state() {
  static std::string result;
  if (!gGame || !gGame->Edit) return "{}";
  const LevelEditor& editor = gGame->Edit->Editor;
  result = nlohmann::json{{"status", EditorView::Instance ? EditorView::Instance->StatusText() : ""},
                          {"pieces", editor.Document().PieceCount()},
                          {"selection", editor.Selection()},
                          {"dirty", editor.Dirty()},
                          {"board", editor.Document().Text()},
                          {"editing", EditorView::Instance && EditorView::Instance->Editing()},
                          {"fingers", SDL_GetNumTouchFingers(kPageTouch)}}
               .dump();
  return result.c_str();
}

// Plays a script headless and returns its JSON Lines (then its errors, each
// line starting "error: "). Only in script mode: the running game and a
// script share the scene's singletons. bPlayerStore: on the player's store
// the page keeps (a durability harness), not a fresh one.
EMSCRIPTEN_KEEPALIVE const char* dropgame_run_script(const char* pText, int bPlayerStore) {
  static std::string result;
  if (gGame) {
    result = "error: scripts run only in a page opened with ?script\n";
    return result.c_str();
  }
  // A script's levels offer hints as the page's do, searched in the worker.
  static SolverJob hints(SolverJob::FindTool());
  SolverJob::ServeHints(hints);
  static SolverJob shares(SolverJob::FindTool(), SolverJob::WinShareOptions());
  SolverJob::ServeWinShare(shares);
  ScriptRunner::Settings settings;
  settings.PlayerStore = bPlayerStore != 0;
  std::ostringstream out, err;
  {
    ScriptRunner runner(out, err, settings);
    std::istringstream script(pText);
    runner.Run(script, "script");
  }
  result = out.str();
  std::istringstream errors(err.str());
  for (std::string line; std::getline(errors, line);) result += "error: " + line + "\n";
  return result.c_str();
}

// The daily board's share code for a date ("2027-01-04"; empty: the
// device's today), as sharecode --daily gives it; empty with no such date.
EMSCRIPTEN_KEEPALIVE const char* dropgame_daily_code(const char* pDate) {
  static std::string result;
  const std::string date = pDate ? pDate : "";
  const std::optional<int> day =
      date.empty() ? std::optional<int>(engine::Services::Device().Today()) : engine::Date::FromText(date);
  result = day ? engine::Date::Text(*day) + " " + DailyBoard::CodeOfDay(*day) : std::string();
  return result.c_str();
}

// The canvas's WebGL context was lost (a phone reclaims the memory of a
// tab in the background) and is back: every texture is made again.
EMSCRIPTEN_KEEPALIVE void dropgame_context_restored() {
  if (gGame && gGame->App) gGame->App->RestoreRenderer();
}

// The page was turned or resized: the new screen in pixels, its safe area
// (pixels from the bottom left; empty for the whole screen) and the
// canvas's size in CSS pixels. The game lays itself out again; no reload.
EMSCRIPTEN_KEEPALIVE void dropgame_resize(int nScreenWidth, int nScreenHeight, int nSafeX, int nSafeY, int nSafeWidth,
                                          int nSafeHeight, int nCssWidth, int nCssHeight) {
  if (!gGame || !gGame->App || !gGame->Scene) return;
  gGame->App->Resize(nScreenWidth, nScreenHeight,
                     {static_cast<float>(nSafeX), static_cast<float>(nSafeY), static_cast<float>(nSafeWidth),
                      static_cast<float>(nSafeHeight)},
                     nCssWidth, nCssHeight);
  engine::GameObject* entry = gGame->Scene->Find("GameEntry");
  if (GameEntry* fit = entry ? entry->GetComponent<GameEntry>() : nullptr) fit->AutoScale();
}

}  // extern "C"

int main() {
  StartClock::MillisecondsSinceStart();
  if (ConfigText("mode") != "script") StartGame();
  return 0;
}
