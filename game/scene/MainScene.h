#pragma once
// The one builder of the game's single scene, as the editor would have laid
// it out: the cameras, the interface canvas, GameEntry, GameConst, DropGame
// with its spawn point, ball template, ball icons, aiming line and tutorial
// hint, UnitManager with its effect templates, UIManager and AdsManager.
// Every tuning value comes from game/core/Tuning.h.
//
// The scene's components are created when Build returns; GameEntry's start
// hook runs at the first frame and starts the services, and the board waits
// for the compliance service's answer.
namespace engine {
class Scene;
}

class MainScene {
 public:
  // Drawing layer of the effects that the interface particle camera draws
  // over the interface.
  static constexpr int kEffectDrawLayer = 5;

  static void Build(engine::Scene& rScene);
  // The named operations of the play field, the screens and the ad service
  // for scripted play (game/core/ScriptCalls.h); running it again changes
  // nothing. They need no scene: a script is checked before one is built.
  static void RegisterCalls();
};
