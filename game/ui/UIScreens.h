#pragma once
// The table of screens, in drawing order (later rows draw over earlier
// ones): each screen's type, the name scripted play prints, the screen
// manager's field that holds it, its builder and its script calls. The
// builder, the screen manager and scripted play all read this one list.
#include <array>

#include "game/ui/UIBoxType.h"

namespace engine {
class GameObject;
}
class UIManager;

class UIScreens {
 public:
  struct Kind {
    UIBoxType Type;
    const char* Name;
    engine::GameObject* UIManager::*Field;
    // Builds the screen under the canvas, inactive.
    engine::GameObject& (*Build)(engine::GameObject& rCanvas);
    // Adds its button handlers as "View.Handler" for scripted play; null: none.
    void (*RegisterCalls)();
  };

  // Every row, in drawing order.
  static const std::array<Kind, kUIBoxTypeCount>& All();
  static const Kind& Of(UIBoxType eType);

  // Builds every screen under the canvas, inactive, in drawing order, and
  // hands them to the screen manager. Called once by the main scene builder.
  static void Build(engine::GameObject& rCanvas, UIManager& rManager);
  // Every screen's button handlers for scripted play; running it again
  // changes nothing.
  static void RegisterCalls();
};
