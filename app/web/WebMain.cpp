// dropgame in the browser. The page (web/index.html, web/dropgame.js) sizes
// the canvas, picks the screen, safe area and language, reads the store from
// IndexedDB and then starts this. In play mode the game runs one loop
// iteration per animation frame; in script mode (?script in the address)
// nothing runs until the page calls dropgame_run_script, which plays a
// script headless and returns the JSON Lines that `dropgame --headless
// --script` prints.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "app/SoundBank.h"
#include "app/StartClock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlApplication.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlDevice.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "game/play/DropGame.h"
#include "game/scene/MainScene.h"
#include "game/script/ScriptRunner.h"
#include "game/services/DesktopServices.h"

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
EM_JS(void, dropgame_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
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
  static constexpr const char* kIdKey = "device_id";
};

struct Game {
  std::unique_ptr<engine::SdlApplication> App;
  engine::SdlAudio* Audio = nullptr;
  std::unique_ptr<engine::Scene> Scene;
  bool FirstFrame = true;
};
Game* gGame = nullptr;

void Tick() {
  if (!gGame || !gGame->Scene) return;
  gGame->App->RunOnce(*gGame->Scene);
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

void StartGame() {
  engine::Log::SetTimeSource([] { return engine::Time::Seconds(); });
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

  gGame = new Game;
  gGame->App = std::make_unique<engine::SdlApplication>(options);
  if (!gGame->App->Open()) {
    engine::Log::Error("Web: no canvas to draw on");
    return;
  }
  DetachSdlPointerAndFocus();

  auto device = std::make_unique<WebDevice>();
  device->SetLanguageOverride(ConfigText("language"));
  engine::Services::SetDevice(std::move(device));
  auto audio = std::make_unique<engine::SdlAudio>();
  gGame->Audio = audio.get();
  SoundBank::Register(*audio);
  engine::Services::SetAudio(std::move(audio));
  engine::Random::Shared().Seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));

  gGame->Scene = std::make_unique<engine::Scene>();
  MainScene::Build(*gGame->Scene);
  DesktopServices::Install();
  gGame->App->SetAfterFrame([] {
    if (gGame->FirstFrame) {
      gGame->FirstFrame = false;
      engine::Log::Info("First frame drawn " + std::to_string(StartClock::MillisecondsSinceStart()) +
                        " ms after start");
      dropgame_first_frame();
    }
  });
  gGame->App->SetBetweenFrames([] { gGame->Audio->LoadNext(); });
  gGame->App->SetPauseListener([](bool bPaused) { gGame->Audio->SetPaused(bPaused); });
  gGame->App->BeginRun(*gGame->Scene);
  emscripten_set_main_loop(Tick, 0, 0);
}

}  // namespace

extern "C" {

// A pointer event from the page, in CSS pixels inside the canvas: kind 0
// down, 1 move, 2 up (or cancel). It reaches the game as a finger, whose
// first one down drives the pointer until it lifts.
EMSCRIPTEN_KEEPALIVE void dropgame_pointer(int nKind, int nId, float rX, float rY) {
  if (!gGame || !gGame->App || !gGame->App->Window()) return;
  int width = 1, height = 1;
  SDL_GetWindowSize(gGame->App->Window(), &width, &height);
  SDL_Event event{};
  event.type = nKind == 0 ? SDL_FINGERDOWN : nKind == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
  event.tfinger.timestamp = SDL_GetTicks();
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = nId;
  event.tfinger.x = rX / static_cast<float>(std::max(width, 1));
  event.tfinger.y = rY / static_cast<float>(std::max(height, 1));
  event.tfinger.pressure = nKind == 2 ? 0.0f : 1.0f;
  event.tfinger.windowID = SDL_GetWindowID(gGame->App->Window());
  SDL_PushEvent(&event);
}

// Game time in seconds (it stops while the page is hidden).
EMSCRIPTEN_KEEPALIVE double dropgame_game_seconds() { return gGame ? engine::Time::Seconds() : 0; }

// Where the ball is shot from, in CSS pixels inside the canvas ("x y"), for
// tests that play by touch; "" before the board is built.
EMSCRIPTEN_KEEPALIVE const char* dropgame_spawn_point() {
  static std::string result;
  result.clear();
  engine::Camera* camera = engine::Camera::Main();
  if (!gGame || !gGame->App || !camera || !DropGame::Instance || !DropGame::Instance->SpawnPoint) return "";
  const engine::Vector2 screen = camera->WorldToScreenPoint(DropGame::Instance->SpawnPoint->Position()).XY();
  // Screen pixels have their origin bottom left; the output's is top left.
  const engine::Vector2 output = gGame->App->CurrentView().ToOutput(screen);
  int width = 1, height = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(gGame->App->Window(), &width, &height);
  SDL_GetRendererOutputSize(SDL_GetRenderer(gGame->App->Window()), &outW, &outH);
  result = std::to_string(output.x * width / outW) + " " + std::to_string(output.y * height / outH);
  return result.c_str();
}

// Plays a script headless and returns its JSON Lines (then its errors, each
// line starting "error: "). Only in script mode: the running game and a
// script share the scene's singletons.
EMSCRIPTEN_KEEPALIVE const char* dropgame_run_script(const char* pText) {
  static std::string result;
  if (gGame) {
    result = "error: scripts run only in a page opened with ?script\n";
    return result.c_str();
  }
  ScriptRunner::Settings settings;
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

}  // extern "C"

int main() {
  StartClock::MillisecondsSinceStart();
  if (ConfigText("mode") != "script") StartGame();
  return 0;
}
