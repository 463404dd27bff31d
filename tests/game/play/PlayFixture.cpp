/*
 * Builds a small play scene in code and drives it frame by frame for the tests. SetUp wires the
 * screens, effects and DropGame together, and gives the game a LevelSource that looks levels up in
 * the fixture's Levels map. A test fills that map with AddLevel, whose callback puts the board
 * together from the kit functions when the level is made, and Load then runs the game's own
 * loading task. From there the input helpers push pointer events and step frames, while
 * ContactProbe notes what reached a piece, so that a test can compare it with what the piece did.
 */
#include "PlayFixture.h"

#include <cmath>
#include <filesystem>

#include "engine/loop/FrameLoop.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "game/scene/GameRun.h"
#include "game/core/Tuning.h"
#include "game/model/Model.h"
#include "game/play/DestroyPin.h"
#include "game/play/Pin.h"
#include "game/play/PinCollider.h"
#include "game/play/ResetPin.h"
#include "game/play/ResetPinCollider.h"
#include "game/play/SpeedUpPinCollider.h"

using namespace engine;

namespace playtest {

// Seen keeps the latest contact, read before the piece's own handler changes the ball. If a
// speed-up pin's probe sees (-4, 3), the ball is expected to leave at 2.5 times that, (-10, 7.5).
// A contact without a rigidbody leaves Seen as it was.
void ContactProbe::OnCollisionEnter(const Collision& rCollision) {
  if (rCollision.OtherRigidbody) Seen = rCollision.OtherRigidbody->Velocity();
}

void ContactProbe::OnTriggerEnter(Collider& rOther) {
  if (Rigidbody* rb = rOther.AttachedRigidbody()) Seen = rb->Velocity();
  // IDs are appended in order of arrival, and a ball that enters twice is listed twice. Ball is
  // looked up on the collider's own object, so the ball template must keep both on one object.
  if (Ball* ball = rOther.GetComponent<Ball>()) BallIDs.push_back(ball->BallID);
}

namespace kit {

namespace {
GameObject& Piece(GameObject& rParent, const std::string& rName, Vector3 rAt) {
  GameObject& obj = rParent.CreateChild(rName);
  obj.GetTransform().SetPosition(rAt);
  return obj;
}

// A probe goes first on every piece, so it sees each ball before the piece acts.
template <class C>
C& Trigger(GameObject& rObj, Vector2 rSize) {
  rObj.AddComponent<BoxCollider>(rSize).SetIsTrigger(true);
  rObj.AddComponent<ContactProbe>();
  return rObj.AddComponent<C>();
}
}  // namespace

// The object's name is fixed, so tests find it as "Target". The level points to the target added
// last.
TargetBox& AddTarget(GameObject& rRoot, Level& rLevel, Vector3 rAt, int nNumber, Vector2 rSize) {
  GameObject& obj = Piece(rRoot, "Target", rAt);
  auto& target = Trigger<TargetBox>(obj, rSize);
  target.TargetNumber = nNumber;
  target.Anim = &obj.AddComponent<Animator>();
  target.Anim->SetClip("trigger", AnimationClip::ScalePulse(0.3f, 0.1f));
  target.TxTarget = &obj.CreateChild("Target/Text").AddComponent<Text>();
  target.BoxObj = &obj.CreateChild("Target/Box");
  target.CoinObj = &obj.CreateChild("Target/Coin");
  target.TxToGo = &obj.CreateChild("Target/ToGo").AddComponent<Text>();
  rLevel.Target = &target;
  return target;
}

GameObject& AddPin(GameObject& rRoot, const std::string& rName, PinKind eKind, Vector3 rAt, bool bSpeedUp,
                   float rBounciness) {
  GameObject& obj = Piece(rRoot, rName, rAt);
  // The child's name carries the pin's name as a prefix, so tests can look up "Pin/Collider" or
  // "Pin/Reset" directly. The probe goes on here, before the caller adds the component that reacts
  // to the hit.
  auto collider = [&](const std::string& rChild) -> GameObject& {
    GameObject& c = obj.CreateChild(rName + "/" + rChild);
    c.AddComponent<CircleCollider>(Tuning::kPinRadius).SetBounciness(rBounciness);
    c.AddComponent<ContactProbe>();
    return c;
  };
  GameObject& plain = collider("Collider");
  // Speed-up applies to the plain form alone; the reset form gets ResetPinCollider either way.
  if (bSpeedUp) {
    plain.AddComponent<SpeedUpPinCollider>();
  } else {
    plain.AddComponent<PinCollider>();
  }
  switch (eKind) {
    case PinKind::Plain:
      obj.AddComponent<Pin>().PinColliderObj = &plain;
      break;
    case PinKind::Destroy:
      obj.AddComponent<DestroyPin>().PinColliderObj = &plain;
      break;
    case PinKind::Reset: {
      // A reset pin has two colliders in the same place, one for each form, and ResetPin holds
      // both so that it can swap them.
      GameObject& reset = collider("Reset");
      reset.AddComponent<ResetPinCollider>();
      auto& pin = obj.AddComponent<ResetPin>();
      pin.PinColliderObj = &plain;
      pin.ResetColliderObj = &reset;
      break;
    }
  }
  return obj;
}

// Balls collect box IDs in MultipleIDs, so boxes on one board should have different IDs: after
// boxes 7, 8 and 9 a ball carries all three.
MultipleBox& AddMultiplier(GameObject& rRoot, const std::string& rName, int nID, int nMultiple, Vector3 rAt,
                           Vector2 rSize) {
  auto& box = Trigger<MultipleBox>(Piece(rRoot, rName, rAt), rSize);
  box.ID = nID;
  box.Multiple = nMultiple;
  return box;
}

PortalBox& AddPortal(GameObject& rRoot, const std::string& rName, Vector3 rAt, Vector3 rExit, Vector2 rSize) {
  auto& portal = Trigger<PortalBox>(Piece(rRoot, rName, rAt), rSize);
  // The exit hangs under the board's root, beside the portal, so it goes away with the level while
  // the portal holds a plain pointer to it.
  portal.Target = &Piece(rRoot, rName + "/Exit", rExit).GetTransform();
  return portal;
}

// The trigger sits on a child, so a collected star can switch its collider off while the Star
// object stays active to bring it back. It is a circle without a probe, so it is built here and
// not through Trigger.
Star& AddStar(GameObject& rRoot, const std::string& rName, Vector3 rAt) {
  GameObject& obj = Piece(rRoot, rName, rAt);
  auto& star = obj.AddComponent<Star>();
  GameObject& c = obj.CreateChild(rName + "/Collider");
  c.AddComponent<CircleCollider>(Tuning::kStarRadius).SetIsTrigger(true);
  star.Collider = &c.AddComponent<StarCollider>();
  return star;
}

SubBox& AddSubBox(GameObject& rRoot, const std::string& rName, int nNumber, Vector3 rAt, Vector2 rSize) {
  GameObject& obj = Piece(rRoot, rName, rAt);
  auto& box = obj.AddComponent<SubBox>();
  GameObject& c = obj.CreateChild(rName + "/Collider");
  box.SubCollider = &Trigger<SubBoxCollider>(c, rSize);
  box.SubCollider->SubNumber = nNumber;
  box.SubCollider->TxNumber = &c.AddComponent<Text>();
  return box;
}

}  // namespace kit

namespace {

Template ParticleTemplate(const std::string& rName, Vector3 rLocal = {}) {
  // The offset is captured by value because the template runs this later, when the parameter no
  // longer exists.
  return Template(rName, [rLocal](GameObject& rRoot) {
    rRoot.GetTransform().SetLocalPosition(rLocal);
    rRoot.AddComponent<ParticleSystem>();
  });
}

template <class C>
C& Child(GameObject& rParent, const std::string& rName) {
  return rParent.CreateChild(rName).AddComponent<C>();
}

}  // namespace

void PlayFixture::SetUp() {
  // Run state is shared between tests in one process, so it is cleared before anything here is
  // built on it.
  GameRun::ResetRunState();
  Services::SetStore(std::make_unique<KeyValueStore>(Paths::TempFolder("play-test-") + "/store.db"));
  Screen::SetSize(1080, 1920);
  // A fixed seed makes random draws, such as the scatter of multiplied balls, repeat from run to
  // run.
  Random::Shared().Seed(1);

  mScene = std::make_unique<Scene>();
  UIManager* manager = nullptr;
  mScene->Build([&] {
    GameObject& camera = mScene->CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>().SetOrthographicSize(Tuning::kCameraHalfHeight);
    Const = &mScene->CreateObject("GameConst").AddComponent<GameConst>();

    GameObject& ui = mScene->CreateObject("UIManager");
    manager = &ui.AddComponent<UIManager>();
    // Writes the new object into the manager's field through the reference and returns the probe
    // for the test. The object is switched off before the probe is added, so a screen starts out
    // hidden.
    auto screen = [&](const std::string& rName, GameObject*& rField) {
      GameObject& obj = ui.CreateChild(rName);
      obj.SetActive(false);
      rField = &obj;
      return &obj.AddComponent<ScreenProbe>();
    };
    GameScreen = screen("GameView", manager->UIGame);
    ResultScreen = screen("ResultView", manager->UIResult);
    NewBallScreen = screen("NewBallView", manager->UINewBall);

    GameObject& effects = mScene->CreateObject("UnitManager");
    Effects = &effects.AddComponent<UnitManager>();
    Effects->TargetTemplate = ParticleTemplate("TargetParticle");
    Effects->PassParticleTemplate = ParticleTemplate("PassParticle", {0, 4, 0});
    Effects->StarParticleTemplate = ParticleTemplate("StarParticle");
    Effects->CoinParticleTemplate = ParticleTemplate("CoinParticle");
    Effects->BonusAnimator = &Child<Animator>(effects, "Bonus");
    Effects->BonusAnimator->SetClip("trigger", AnimationClip::Bounce(0.5f, 0.6f));
    Effects->TransitionAnimator = &Child<Animator>(effects, "Transition");
    Effects->TransitionAnimator->SetClip("trigger", AnimationClip::FadeOut(1.0f));
    Effects->TargetDestroyParticle = &Child<ParticleSystem>(effects, "TargetDestroy");

    GameObject& game = mScene->CreateObject("DropGame");
    Game = &game.AddComponent<DropGame>();
    GameObject& spawn = game.CreateChild("SpawnPoint");
    spawn.GetTransform().SetPosition(Tuning::kSpawnPoint);
    Game->SpawnPoint = &spawn.GetTransform();
    Game->ShotLine = &Child<LineRenderer>(spawn, "ShotLine");
    Game->ShotLine->SetPositionCount(Tuning::kShotLinePoints);
    Game->TutorialObj = &game.CreateChild("Tutorial");
    // The icons share one name, so they are reached by their index in CacheBalls.
    for (int i = 0; i < Tuning::kMaxBallCount; ++i) Game->CacheBalls.push_back(&Child<Image>(game, "Icon"));
    Game->BallTemplate = Template("Ball", [](GameObject& rRoot) {
      rRoot.SetTag("Ball");
      rRoot.AddComponent<Rigidbody>(BodyType::Dynamic).SetGravityScale(Tuning::kBallGravityScale);
      auto& collider = rRoot.AddComponent<CircleCollider>(Tuning::kBallRadius);
      collider.SetFriction(Tuning::kBallFriction);
      collider.SetLayer(Tuning::kBallLayer);
      rRoot.AddComponent<SpriteRenderer>();
      rRoot.AddComponent<Ball>();
    });
    Game->LevelSource = [this](const std::string& rPath) -> std::optional<Template> {
      // Noted before the lookup, so requests for levels that do not exist are listed too.
      LevelRequests.push_back(rPath);
      auto it = Levels.find(rPath);
      // An empty result is how a test makes a level fail to load.
      if (it == Levels.end()) return std::nullopt;
      return it->second;
    };
  });
  manager->Initialize();
}

void PlayFixture::TearDown() {
  // The scene goes first, while the run state its objects use is still in place.
  mScene.reset();
  GameRun::ResetRunState();
}

// Adding a number again replaces its template for later loads; a level already made stays as it
// is. The callback is copied but runs only when the level is made, so whatever it captures by
// reference must live until then.
void PlayFixture::AddLevel(int nLevel, int nBallCount, Pieces rPieces) {
  std::string name = "Level" + std::to_string(nLevel);
  Levels["Level/" + name] = Template(name, [nBallCount, rPieces](GameObject& rRoot) {
    auto& level = rRoot.AddComponent<Level>();
    level.BallCount = nBallCount;
    rPieces(rRoot, level);
  });
}

void PlayFixture::Load(int nLevel, bool bStart) {
  StartTask(Game->LoadLevel(nLevel));
  // A load waits once before the level is made and again before its first ball, so two waits see
  // it through.
  Seconds(2 * DropGame::kLoadWaitSeconds);
  // A finished load still has the game panel in front; StartGame begins play as the panel would.
  if (bStart) Game->StartGame();
}

void PlayFixture::Frames(int nCount) {
  for (int i = 0; i < nCount; ++i) engine::RunFrame(*mScene);
}

// Rounds to the nearest frame, so a product just under a whole number loses none: 0.2 s at 60
// frames a second is 12 frames.
void PlayFixture::Seconds(double rSeconds) { Frames(static_cast<int>(std::lround(rSeconds * Time::kFrameRate))); }

// Checks before each frame, so a condition that already holds costs no time, and once more after
// the last frame. Returns false when time runs out.
bool PlayFixture::RunUntil(const std::function<bool()>& rDone, double rMaxSeconds) {
  for (int i = 0; i < static_cast<int>(rMaxSeconds * Time::kFrameRate); ++i) {
    if (rDone()) return true;
    engine::RunFrame(*mScene);
  }
  return rDone();
}

bool PlayFixture::PlayOutShot(double rMaxSeconds) {
  // The last ball can end the attempt, so play being disabled counts as the end of the shot too.
  // With no shot in flight this returns true at once.
  return RunUntil([&] { return Game->DropState != EDropState::Drop || !Game->GameEnable; }, rMaxSeconds);
}

// Depends on the camera tagged in SetUp and on the current screen size.
Vector2 PlayFixture::ToScreen(Vector3 rWorld) const { return Camera::Main()->WorldToScreenPoint(rWorld).XY(); }

void PlayFixture::Press(Vector3 rWorld) {
  Input::PushDown(ToScreen(rWorld));
  engine::RunFrame(*mScene);
}

void PlayFixture::Move(Vector3 rWorld) {
  Input::PushMove(ToScreen(rWorld));
  engine::RunFrame(*mScene);
}

void PlayFixture::Release(Vector3 rWorld) {
  Input::PushUp(ToScreen(rWorld));
  engine::RunFrame(*mScene);
}

// Press and release fall in separate frames, so a shot takes two.
void PlayFixture::Shoot(Vector3 rWorld) {
  Press(rWorld);
  Release(rWorld);
}

void PlayFixture::ShootDown() { Shoot(Spawn() + Vector3{0, -1, 0}); }

bool PlayFixture::IconShown(int nIndex) const {
  return Game->CacheBalls[static_cast<size_t>(nIndex)]->GetGameObject().ActiveSelf();
}

int PlayFixture::IconsShown() const {
  int shown = 0;
  for (int i = 0; i < static_cast<int>(Game->CacheBalls.size()); ++i) shown += IconShown(i) ? 1 : 0;
  return shown;
}

// The reference cast throws if another kind of audio service is in place.
HeadlessAudio& PlayFixture::Audio() const { return dynamic_cast<HeadlessAudio&>(Services::Audio()); }

int PlayFixture::Played(const std::string& rSound) const {
  int count = 0;
  for (const std::string& name : Audio().Played()) count += name == rSound ? 1 : 0;
  return count;
}

int PlayFixture::LevelObjects() const {
  int count = 0;
  GameObject& game = Game->GetGameObject();
  for (size_t i = 0; i < game.ChildCount(); ++i) {
    GameObject& child = game.Child(i);
    // A level marked for destruction can still be a child for a while, so it is left out of the
    // count.
    count += child.GetComponent<Level>() && !child.IsDestroyPending() ? 1 : 0;
  }
  return count;
}

}  // namespace playtest
