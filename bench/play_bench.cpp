// The play field's hot paths: the aiming line, redrawn every frame the
// pointer is held (it should allocate nothing), and whole multiplied shots,
// whose balls come from the pool once it has grown (ball objects created are
// reported so that a growing count shows up).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Task.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "game/core/GameConst.h"
#include "game/scene/GameRun.h"
#include "game/core/Tuning.h"
#include "game/model/Model.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "game/play/Level.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelData.h"
#include "game/play/PieceKind.h"
#include "game/play/MultipleBox.h"
#include "game/play/TargetBox.h"
#include "game/play/UnitManager.h"

using namespace engine;

namespace {

// The board of the game scene, reduced to what a shot needs: a ×N
// multiplier under the spawn point and a wide target that is never filled.
struct Board {
  std::unique_ptr<Scene> mScene;
  DropGame* Game = nullptr;

  explicit Board(int nMultiple) {
    GameRun::ResetRunState();
    Services::SetStore(std::make_unique<KeyValueStore>(Paths::TempFolder("play-bench-") + "/store.db"));
    Screen::SetSize(1080, 1920);
    Random::Shared().Seed(1);
    mScene = std::make_unique<Scene>();
    mScene->Build([&] {
      GameObject& camera = mScene->CreateObject("Main Camera");
      camera.SetTag("MainCamera");
      camera.AddComponent<Camera>().SetOrthographicSize(Tuning::kCameraHalfHeight);
      mScene->CreateObject("GameConst").AddComponent<GameConst>();
      auto& effects = mScene->CreateObject("UnitManager").AddComponent<UnitManager>();
      auto particle = [](const std::string& rName) {
        return Template(rName, [](GameObject& rRoot) { rRoot.AddComponent<ParticleSystem>(); });
      };
      effects.TargetTemplate = particle("TargetParticle");
      effects.PassParticleTemplate = particle("PassParticle");
      effects.StarParticleTemplate = particle("StarParticle");
      effects.CoinParticleTemplate = particle("CoinParticle");

      GameObject& game = mScene->CreateObject("DropGame");
      Game = &game.AddComponent<DropGame>();
      GameObject& spawn = game.CreateChild("SpawnPoint");
      spawn.GetTransform().SetPosition(Tuning::kSpawnPoint);
      Game->SpawnPoint = &spawn.GetTransform();
      Game->ShotLine = &spawn.CreateChild("ShotLine").AddComponent<LineRenderer>();
      Game->ShotLine->SetPositionCount(Tuning::kShotLinePoints);
      for (int i = 0; i < Tuning::kMaxBallCount; ++i) {
        Game->CacheBalls.push_back(&game.CreateChild("Icon").AddComponent<Image>());
      }
      Game->BallTemplate = Template("Ball", [](GameObject& rRoot) {
        rRoot.SetTag("Ball");
        rRoot.AddComponent<Rigidbody>(BodyType::Dynamic).SetGravityScale(Tuning::kBallGravityScale);
        rRoot.AddComponent<CircleCollider>(Tuning::kBallRadius).SetLayer(Tuning::kBallLayer);
        rRoot.AddComponent<SpriteRenderer>();
        rRoot.AddComponent<Ball>();
      });
      Template level("Level1", [nMultiple](GameObject& rRoot) {
        auto& lv = rRoot.AddComponent<Level>();
        lv.BallCount = 3;
        GameObject& box = rRoot.CreateChild("MultipleBox");
        box.GetTransform().SetPosition({0, 4, 0});
        box.AddComponent<BoxCollider>(Vector2{3, 0.6f}).SetIsTrigger(true);
        auto& multiple = box.AddComponent<MultipleBox>();
        multiple.ID = 1;
        multiple.Multiple = nMultiple;
        GameObject& target = rRoot.CreateChild("Target");
        target.GetTransform().SetPosition({0, -8, 0});
        target.AddComponent<BoxCollider>(Vector2{10, 1}).SetIsTrigger(true);
        auto& box2 = target.AddComponent<TargetBox>();
        box2.TargetNumber = 1000000;
        box2.TxTarget = &target.CreateChild("Text").AddComponent<Text>();
        lv.Target = &box2;
      });
      Game->LevelSource = [level](const std::string&) -> std::optional<Template> { return level; };
    });
    StartTask(Game->LoadLevel(1));
    Frames(static_cast<int>(2 * DropGame::kLoadWaitSeconds * 60));
    Game->StartGame();
  }
  ~Board() {
    mScene.reset();
    GameRun::ResetRunState();
  }

  void Frames(int nCount) {
    for (int i = 0; i < nCount; ++i) engine::RunFrame(*mScene);
  }
  Vector2 ToScreen(Vector3 rWorld) const { return Camera::Main()->WorldToScreenPoint(rWorld).XY(); }

  // One shot straight down, played out; a ball is granted first so the attempt never ends.
  int Shot() {
    Game->AddBall();
    Vector2 at = ToScreen(Tuning::kSpawnPoint + Vector3{0, -1, 0});
    Input::PushDown(at);
    engine::RunFrame(*mScene);
    Input::PushUp(at);
    engine::RunFrame(*mScene);
    int frames = 2;
    while (Game->DropState == EDropState::Drop && frames < 600) {
      engine::RunFrame(*mScene);
      ++frames;
    }
    return frames;
  }
};

void BM_AimingLine(benchmark::State& rState) {
  Board board(1);
  Input::PushDown(board.ToScreen(Tuning::kSpawnPoint + Vector3{1, -1, 0}));
  board.Frames(1);
  Vector2 a = board.ToScreen(Tuning::kSpawnPoint + Vector3{3, -4, 0});
  Vector2 b = board.ToScreen(Tuning::kSpawnPoint + Vector3{-2, 1, 0});
  Input::PushMove(a);
  board.Frames(1);
  const double allocs = bench::AllocationsPerCall(1000, [&] { board.Game->UpdateShotLine(); });
  bool flip = false;
  for (auto _ : rState) {
    Input::PushMove((flip = !flip) ? b : a);
    board.Frames(1);  // a held frame: the controller redraws the line
  }
  rState.counters["allocs_per_line"] = allocs;
}
BENCHMARK(BM_AimingLine)->Unit(benchmark::kMicrosecond);

void BM_MultipliedShot(benchmark::State& rState) {
  Board board(static_cast<int>(rState.range(0)));
  board.Shot();  // the first shot grows the pool
  int created = board.Game->CreatedBallCount();
  int frames = 0, shots = 0;
  for (auto _ : rState) {
    frames += board.Shot();
    ++shots;
  }
  rState.counters["frames_per_shot"] = shots ? static_cast<double>(frames) / shots : 0;
  rState.counters["balls_after_first"] = created;
  rState.counters["balls_after_all"] = board.Game->CreatedBallCount();
}
BENCHMARK(BM_MultipliedShot)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// Building and destroying a level of N pins (the loader takes 1000 at most;
// 20,000 built for 77 s when each handler change copied the list): each pin
// adds and removes its handlers on three events, which must stay linear.
void BM_BuildLevel(benchmark::State& rState) {
  Board board(1);
  auto data = std::make_shared<LevelData>();
  data->BallCount = 1;
  data->TargetSize = {3, 1};
  for (int i = 0; i < rState.range(0); ++i) {
    LevelData::Piece pin;
    pin.Kind = PieceKind::Find("pin");
    // A grid of 150 columns, the pins apart from one another as on a board.
    pin.Position = {-45 + 0.6f * static_cast<float>(i % 150), -45 + 0.6f * static_cast<float>(i / 150)};
    pin.Radius = Tuning::kPinRadius;
    data->Pieces.push_back(pin);
  }
  Template pins("Pins", [data](GameObject& rRoot) { LevelBuilder::Build(*data, rRoot); });
  for (auto _ : rState) {
    GameObject& root = pins.Instantiate(&board.Game->GetGameObject());
    GameObject::Destroy(root);
    board.Frames(1);
  }
  rState.SetItemsProcessed(rState.iterations() * rState.range(0));
}
BENCHMARK(BM_BuildLevel)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
