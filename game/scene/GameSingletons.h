#pragma once
// The game's objects built on first use, in one list: Model, GameConfig,
// AssemblyManager, SpriteManager, PlayerPrefManager and ComplianceManager.
// A new one joins the list here, so no run starts with its old state.
class GameSingletons {
 public:
  // Forgets them all: a scripted run or a test starts as a launch does,
  // without the previous run's tables, atlases and state.
  static void ResetAll();
};
