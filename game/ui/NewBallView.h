#pragma once
// The new-skin offer: the lowest-numbered locked skin, free. Accepting
// unlocks it without taking coins and puts it into use at once. With every
// skin unlocked there is nothing to offer and the screen stays hidden.
#include "game/ui/UIBoxBase.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class NewBallView : public UIBoxBase {
 public:
  engine::Image* ImgBall = nullptr;

  static engine::GameObject& Build(engine::GameObject& rCanvas);
  static void RegisterCalls();

  void ShowBox() override;
  void OnUnlock_Clicked();
  void OnClose_Clicked();

  int UnlockBallSpriteID() const { return mUnlockBallSpriteID; }

 private:
  int mUnlockBallSpriteID = -1;
};
