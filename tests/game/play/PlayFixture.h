#pragma once
// A minimal play scene built in code, for timelines of the play field run
// frame by frame: a camera tagged "MainCamera" (half-height 9.6), GameConst,
// UIManager with counting screens, UnitManager with its templates, DropGame
// with its spawn point, ball template, ten ball icons and an 8-point aiming
// line, on a fresh temporary store. Levels are built in code and served to
// DropGame under their asset paths.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/services/HeadlessAudio.h"
#include "game/core/GameConst.h"
#include "game/play/Ball.h"
#include "game/play/DropGame.h"
#include "game/play/Level.h"
#include "game/play/MultipleBox.h"
#include "game/play/PortalBox.h"
#include "game/play/Star.h"
#include "game/play/SubBox.h"
#include "game/play/TargetBox.h"
#include "game/play/UnitManager.h"
#include "game/ui/UIBoxBase.h"
#include "game/ui/UIManager.h"

namespace playtest {

// A screen that counts how often it is shown.
class ScreenProbe : public UIBoxBase {
 public:
  int Shown = 0;
  void ShowBox() override {
    ++Shown;
    UIBoxBase::ShowBox();
  }
};

// Put before the piece's own component on the same object, it sees the other
// body's velocity before the piece acts on it, and which balls came in order.
class ContactProbe : public engine::Component {
 public:
  engine::Vector2 Seen;
  std::vector<int> BallIDs;

 protected:
  void OnCollisionEnter(const engine::Collision& rCollision) override;
  void OnTriggerEnter(engine::Collider& rOther) override;
};

enum class PinKind { Plain, Destroy, Reset };

// Board pieces as the level files lay them out, each with a ContactProbe
// before its own component. Names are given so a test can find a piece in
// the loaded level with PlayFixture::Find.
namespace kit {
constexpr engine::Vector2 kBoxSize{3, 0.6f};
TargetBox& AddTarget(engine::GameObject& rRoot, Level& rLevel, engine::Vector3 rAt, int nNumber,
                     engine::Vector2 rSize = {10, 1});
// The pin's root carries the pin component; its collider objects are the
// children "<name>/Collider" (and "<name>/Reset" for a reset pin).
engine::GameObject& AddPin(engine::GameObject& rRoot, const std::string& rName, PinKind eKind, engine::Vector3 rAt,
                           bool bSpeedUp = false, float rBounciness = 0);
MultipleBox& AddMultiplier(engine::GameObject& rRoot, const std::string& rName, int nID, int nMultiple,
                           engine::Vector3 rAt, engine::Vector2 rSize = kBoxSize);
PortalBox& AddPortal(engine::GameObject& rRoot, const std::string& rName, engine::Vector3 rAt, engine::Vector3 rExit,
                     engine::Vector2 rSize = kBoxSize);
Star& AddStar(engine::GameObject& rRoot, const std::string& rName, engine::Vector3 rAt);
SubBox& AddSubBox(engine::GameObject& rRoot, const std::string& rName, int nNumber, engine::Vector3 rAt,
                  engine::Vector2 rSize = kBoxSize);
}  // namespace kit

class PlayFixture : public ::testing::Test {
 protected:
  using Pieces = std::function<void(engine::GameObject& rRoot, Level& rLevel)>;

  void SetUp() override;
  void TearDown() override;

  // Serves "Level/Level{n}" with that budget and those pieces.
  void AddLevel(int nLevel, int nBallCount, Pieces rPieces);
  // Starts the load and runs its two seconds; the first ball is then in hand.
  void Load(int nLevel, bool bStart = true);

  void Frames(int nCount);
  void Seconds(double rSeconds);
  bool RunUntil(const std::function<bool()>& rDone, double rMaxSeconds);
  // Runs until every ball of the shot has left play (the next ball may be in hand).
  bool PlayOutShot(double rMaxSeconds = 6);

  // Pointer in world coordinates through the main camera.
  engine::Vector2 ToScreen(engine::Vector3 rWorld) const;
  void Press(engine::Vector3 rWorld);
  void Move(engine::Vector3 rWorld);
  void Release(engine::Vector3 rWorld);
  // Press, then release a frame later, aiming at a world point.
  void Shoot(engine::Vector3 rWorld);
  // Straight down at the shot speed.
  void ShootDown();

  engine::Vector3 Spawn() const { return Game->SpawnPoint->Position(); }
  bool IconShown(int nIndex) const;
  int IconsShown() const;
  int Played(const std::string& rSound) const;
  engine::HeadlessAudio& Audio() const;
  // A component on the named object of the scene (levels included).
  template <class T>
  T* Find(const std::string& rName) const {
    engine::GameObject* obj = mScene->Find(rName);
    return obj ? obj->GetComponent<T>() : nullptr;
  }
  engine::GameObject* FindObject(const std::string& rName) const { return mScene->Find(rName); }
  int LevelObjects() const;  // levels under the controller

  std::unique_ptr<engine::Scene> mScene;
  DropGame* Game = nullptr;
  UnitManager* Effects = nullptr;
  GameConst* Const = nullptr;
  ScreenProbe* GameScreen = nullptr;
  ScreenProbe* ResultScreen = nullptr;
  ScreenProbe* NewBallScreen = nullptr;
  std::map<std::string, engine::Template> Levels;
  std::vector<std::string> LevelRequests;  // asset paths DropGame asked for, in order
};

}  // namespace playtest
