#pragma once
// One entry of the skin store: the skin's picture, a lock mark while it is
// locked and a frame while it is selected. The store reuses the same nine
// cells for every page.
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
class Image;
struct Sprite;
}  // namespace engine

class BallCell : public engine::Component {
 public:
  using Callback = std::function<void(int)>;

  engine::Image* ImgSelect = nullptr;
  engine::Image* ImgBall = nullptr;
  engine::GameObject* LockObj = nullptr;
  engine::Image* ImgInUse = nullptr;  // badge on the skin the balls wear now
  // The unlock's reveal, trigger kReveal: the shine behind the skin, its hop.
  static constexpr const char* kReveal = "reveal";
  engine::Animator* ShineAnim = nullptr;
  engine::Animator* BallAnim = nullptr;

  void Initialize(int nIndex, Callback rCallBack);
  void Show(bool bLock, const engine::Sprite* pSprite);
  void OnBtn_Clicked();
  void Select();
  void Unselect();
  // The lock goes with a reveal: a shine, a hop and sparks.
  void Unlock();
  void SetInUse(bool bValue);

  int Index() const { return mIndex; }

 private:
  int mIndex = 0;
  Callback mCallBack;
};
