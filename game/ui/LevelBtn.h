#pragma once
// One button of the level-select grid: the level number, its star marks and
// a lock while the player has not reached the level. The grid reuses the
// same sixteen buttons for every page.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class LevelBtn : public engine::Component {
 public:
  using Callback = std::function<void(int)>;

  engine::Text* TxLevelID = nullptr;
  std::vector<engine::Image*> ImgLevelStars;  // index 0 first
  std::vector<engine::Image*> ImgStarSlots;   // the empty slots under them
  engine::Image* ImgLock = nullptr;
  engine::Image* ImgBg = nullptr;       // greyed while locked
  engine::Image* ImgCurrent = nullptr;  // frame on the level being played

  // The number's ink while playable and while locked: a locked level must
  // not read as one to play, on grey alone or on colour alone.
  static constexpr engine::Color kOpenInk = engine::Color::FromBytes(0x26, 0x2b, 0x5e);
  static constexpr engine::Color kLockedInk = engine::Color::FromBytes(0x8a, 0x90, 0xa8);
  static constexpr engine::Color kLockedTile = engine::Color::FromBytes(0xc4, 0xca, 0xdc);

  void Initialize(int nIndex, Callback rCallBack);
  void Show(int nLevel);        // draws the button for that level from the player model
  void SetFramed(bool bValue);  // the frame of the level being played
  void Hide();
  // A locked level only shows a toast; an unlocked one calls back with the index.
  void OnBtn_Clicked();

  int Index() const { return mIndex; }
  bool Lock() const { return mLock; }

 private:
  int mIndex = 0;
  bool mLock = false;
  Callback mCallBack;
};
