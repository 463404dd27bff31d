#pragma once
// Builds every screen under the interface canvas, inactive, in drawing
// order (later screens draw over earlier ones), and hands them to the
// screen manager. Called once by the main scene builder.
namespace engine {
class GameObject;
}
class UIManager;

class UIScreens {
 public:
  static void Build(engine::GameObject& rCanvas, UIManager& rManager);
  // Every screen's button handlers as "View.Handler" for scripted play;
  // running it again changes nothing.
  static void RegisterCalls();
};
