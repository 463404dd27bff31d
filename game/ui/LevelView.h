#pragma once
// The level-select grid, opened from the settings. Sixteen levels a page;
// it always opens on the page of the level being played, and draws stars
// and locks from the player model every time a page is shown.
#include <vector>

#include "engine/scene/Template.h"
#include "game/ui/UIBoxBase.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class LevelBtn;

class LevelView : public UIBoxBase {
 public:
  static constexpr int kPageSize = 16;
  static constexpr int kColumns = 4;

  engine::Template LevelBtnObj;  // builds one button; carries a LevelBtn
  engine::GameObject* LevelBtnContainer = nullptr;
  engine::GameObject* PreBtnObj = nullptr;
  engine::GameObject* NextBtnObj = nullptr;
  engine::Text* TxPage = nullptr;  // "2 / 3" between the page buttons
  std::vector<LevelBtn*> LevelBtnList;

  // Builds the screen object under the canvas, inactive.
  static engine::GameObject& Build(engine::GameObject& rCanvas);
  // The buttons' handlers under "LevelView.…" / "LevelBtn.…" for scripted play.
  static void RegisterCalls();

  void ShowBox() override;
  void Initialize();
  void UpdatePage();

  void OnBtnLevel_Clicked(int nIndex);
  void OnPreBtn_Clicked();
  void OnNextBtn_Clicked();
  void OnBtnClose_Clicked();

  // Closes the question about leaving the attempt under way, if it is still
  // up: the attempt has ended, so there is nothing left to ask. True when it
  // was up.
  bool WithdrawLeaveQuestion();

  int MaxPage() const { return mMaxPage; }
  int SelectPageIndex() const { return mSelectPageIndex; }

 private:
  static int PlayedLevel();
  static void PlayLevel(int nLevel);
  int mMaxPage = 0;
  int mSelectPageIndex = 0;
  bool mInitialize = false;
  int mLeaveQuestion = -1;  // the message box's showing that asks it; -1 none
};
