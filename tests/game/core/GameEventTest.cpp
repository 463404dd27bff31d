/*
 * Checks that a component which joins the shared game events in OnEnable and leaves them in
 * OnDisable hears a raising once while it is active and not at all while it is inactive. The test
 * switches and destroys the object through the engine, which runs those hooks, and reads the
 * result from the listener's counters.
 */
#include "game/core/GameEvent.h"

#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"

namespace {

// Listens as the board's pieces do: added when enabled, removed when disabled.
class Listener : public engine::Component {
 public:
  int Resets = 0;
  int Starts = 0;

 protected:
  void OnEnable() override {
    GameEvent::OnResetPin.Add(this, &Listener::OnResetPin);
    GameEvent::OnStartLevel.Add(this, &Listener::OnStartLevel);
  }
  void OnDisable() override {
    GameEvent::OnResetPin.Remove(this, &Listener::OnResetPin);
    GameEvent::OnStartLevel.Remove(this, &Listener::OnStartLevel);
  }

 private:
  void OnResetPin() { ++Resets; }
  void OnStartLevel() { ++Starts; }
};

TEST(GameEventTest, AListenerSwitchedOffAndOnHearsEachLaterRaisingOnce) {
  // With nobody listening a raising does nothing.
  GameEvent::OnResetAllPin.Raise();
  GameEvent::OnRewardAdsStateChange.Raise();

  engine::Scene scene;
  Listener* listener = nullptr;
  scene.Build([&] { listener = &scene.CreateObject("Pin").AddComponent<Listener>(); });
  GameEvent::OnResetPin.Raise();
  EXPECT_EQ(listener->Resets, 1);

  listener->GetGameObject().SetActive(false);
  GameEvent::OnResetPin.Raise();
  EXPECT_EQ(listener->Resets, 1);
  // Two more rounds on and off: a Remove that missed its entry would leave copies behind, and the
  // raising below would then count more than once.
  for (int i = 0; i < 2; ++i) {
    listener->GetGameObject().SetActive(true);
    listener->GetGameObject().SetActive(false);
  }
  listener->GetGameObject().SetActive(true);
  GameEvent::OnResetPin.Raise();
  GameEvent::OnStartLevel.Raise();
  EXPECT_EQ(listener->Resets, 2);
  EXPECT_EQ(listener->Starts, 1);  // the events are separate lists

  // The lists are checked after a frame has run, by when OnDisable must have taken the listener
  // out of both.
  engine::GameObject::Destroy(listener->GetGameObject());
  engine::RunFrame(scene, false);
  EXPECT_TRUE(GameEvent::OnResetPin.Empty());
  EXPECT_TRUE(GameEvent::OnStartLevel.Empty());
}

}  // namespace
