#pragma once
// The level select's shared boards: a button in the panel's top left opens
// a page over the grid with "Play a code" (what the player copied) and the
// boards opened before, newest first, each with its name, the player's
// stars and its maker's verdict; pressing one plays it again. Below them,
// "Back up progress" copies the progress as a code and "Restore" takes one
// the player copied, after asking. Above them the daily board, as on the
// home screen (which only start-up shows): play it, and once won today,
// copy its result. It lives on a node of the level
// select's panel and closes whenever the grid is shown.
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class SharedBoardsView : public engine::Component {
 public:
  static constexpr int kRows = 5;
  static SharedBoardsView* Instance;

  engine::GameObject* PageObj = nullptr;
  std::vector<engine::GameObject*> RowObjs;
  std::vector<engine::Text*> TxRows;
  engine::GameObject* BtnDailyResultObj = nullptr;  // shown once the daily board is won today

  // Builds the button and the page into the level select's panel.
  static SharedBoardsView& Build(engine::GameObject& rPanel);
  // "SharedBoardsView.OnBtnShared_Clicked", ".OnBtnPlayCode_Clicked" and
  // ".OnBtnRow_Clicked N" for scripted play.
  static void RegisterCalls();

  void Refresh();
  void OnBtnShared_Clicked();  // opens or closes the page
  void OnBtnPlayCode_Clicked();
  void OnBtnRow_Clicked(int nIndex);
  void OnBtnBackup_Clicked();
  void OnBtnRestore_Clicked();
  void OnBtnDaily_Clicked();
  void OnBtnDailyResult_Clicked();

 protected:
  void Awake() override { Instance = this; }
  void OnDestroy() override;
  void OnEnable() override;

 private:
  void CloseLevelSelect();
};
