/*
 * Puts the shared-boards page into the level select's panel and answers its buttons, which
 * on-screen presses and scripted calls both reach through the same handlers. Build wires the
 * buttons and leaves the page closed; opening it runs Refresh, which fills a fixed set of rows
 * from the stored list. A row knows only its position, so a press reads the list again to find its
 * board. Handlers that start a board, or reach the restore question, close the level select first,
 * while copying a backup or a result leaves it open and answers with a toast.
 */
#include "game/ui/SharedBoardsView.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "engine/ui/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "game/core/ScriptCalls.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/share/DailyPlay.h"
#include "game/share/ProgressBackup.h"
#include "game/share/SharedBoards.h"
#include "game/share/SharedPlay.h"
#include "game/share/WinShare.h"
#include "game/ui/CommonButton.h"
#include "game/ui/LevelView.h"
#include "game/ui/SetView.h"
#include "game/ui/UiFactory.h"

using engine::GameObject;

namespace {

constexpr float kRowFontSize = 38;
constexpr float kRowFigureFontSize = 31;  // three lines in the row
constexpr int kTitleTextId = 126;         // "Shared boards"
constexpr int kPlayCodeTextId = 125;      // "Play a code"
constexpr int kBackupTextId = 127;        // "Back up progress"
constexpr int kRestoreTextId = 128;       // "Restore"
constexpr int kConfirmTextId = 129;       // "Replace the progress on this device with this backup?"
constexpr int kRestoredTextId = 131;      // "Progress restored."
constexpr int kCopiedTextId = 134;        // "Backup code copied. Keep it somewhere safe."
constexpr int kDailyTextId = 140;         // "Daily board"
constexpr int kResultTextId = 143;        // "Copy my result"
constexpr int kResultCopiedTextId = 144;
constexpr int kSavedTextId = 164;     // "Backup code copied and saved to {0}"
constexpr int kNotSavedTextId = 165;  // "Backup code copied, but the backup file could not be saved."
constexpr int kBadFileTextId = 166;   // "The backup file is damaged or incomplete. Nothing was changed."
// The desktop keeps a backup file too; the browser has the code alone.
#if defined(__EMSCRIPTEN__)
constexpr bool kBackupFile = false;
#else
// Tested with a plain if, so the file branches must compile on both platforms even where they do
// not run.
constexpr bool kBackupFile = true;
#endif

std::string Text(int nId) { return Model::Instance().Language().GetLanguage(nId); }

// Always three stars, the earned ones first: 2 gives "★★☆". A count above 3 fills all three, and a
// negative one fills none.
std::string StarText(int nStars) {
  std::string text;
  for (int i = 0; i < 3; ++i) text += i < nStars ? "★" : "☆";
  return text;
}

}  // namespace

SharedBoardsView* SharedBoardsView::Instance = nullptr;

// Clears the pointer only if it is still this view's, so destroying an old view after a newer one
// woke does not cut off the newer one.
void SharedBoardsView::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SharedBoardsView::RegisterCalls() {
  // Looks the view up when a call runs, not at registration, so the calls can be registered before
  // the view exists. A call without a view throws instead of passing silently.
  const auto view = [] {
    if (!Instance) throw std::logic_error("the level select has no shared boards");
    return Instance;
  };
  ScriptCalls::Add("SharedBoardsView.OnBtnShared_Clicked", {false, [view](int) { view()->OnBtnShared_Clicked(); }});
  ScriptCalls::Add("SharedBoardsView.OnBtnPlayCode_Clicked", {false, [view](int) { view()->OnBtnPlayCode_Clicked(); }});
  ScriptCalls::Add("SharedBoardsView.OnBtnBackup_Clicked", {false, [view](int) { view()->OnBtnBackup_Clicked(); }});
  ScriptCalls::Add("SharedBoardsView.OnBtnRestore_Clicked", {false, [view](int) { view()->OnBtnRestore_Clicked(); }});
  ScriptCalls::Add("SharedBoardsView.OnBtnDaily_Clicked", {false, [view](int) { view()->OnBtnDaily_Clicked(); }});
  ScriptCalls::Add("SharedBoardsView.OnBtnDailyResult_Clicked",
                   {false, [view](int) { view()->OnBtnDailyResult_Clicked(); }});
  // The one call that uses its number, the row's position from 0; the others ignore theirs.
  ScriptCalls::Add("SharedBoardsView.OnBtnRow_Clicked",
                   {true, [view](int nIndex) { view()->OnBtnRow_Clicked(nIndex); }});
}

// The view sits on its own node beside the page, not on the page, so hiding the page does not
// disable the view.
SharedBoardsView& SharedBoardsView::Build(GameObject& rPanel) {
  GameObject& holder = UiFactory::Node(rPanel, "SharedBoards", {0, 1}, {0, 0}, {0, 0});
  auto& view = holder.AddComponent<SharedBoardsView>();
  UiFactory::Button(rPanel, "BtnShared", UiFactory::kBlue, "icon_star_on", 0, {0, 1}, {96, -108}, {116, 116})
      .OnClick()
      .Add(&view, &SharedBoardsView::OnBtnShared_Clicked);
  // Over the grid and the page buttons, below the banner and the corner buttons.
  GameObject& page = UiFactory::Fill(rPanel, "SharedPage", 40, 40, 40, 170);
  // The background takes presses itself, so one that lands between the buttons does not go through
  // to the grid.
  UiFactory::Picture(page, "panel", true).SetRaycastTarget(true);
  view.PageObj = &page;
  UiFactory::Label(page, "TxTitle", kTitleTextId, 56, {0.5f, 1}, {0, -60}, {800, 80});
  UiFactory::Button(page, "BtnPlayCode", UiFactory::kGreen, "", kPlayCodeTextId, {0.5f, 1}, {0, -180}, {620, 130})
      .OnClick()
      .Add(&view, &SharedBoardsView::OnBtnPlayCode_Clicked);
  for (int i = 0; i < kRows; ++i) {
    // Rows are 150 apart and 136 high, which leaves a gap of 14: row 0 sits at -340 and row 4 at
    // -940.
    CommonButton& row = UiFactory::Button(page, "Row" + std::to_string(i), UiFactory::kBlue, "", 0, {0.5f, 1},
                                          {0, -340 - 150.0f * static_cast<float>(i)}, {820, 136});
    // The position is captured by value because the loop variable is gone by the time of a press;
    // the view is captured by reference and must outlive the row's handler.
    row.OnClick().Add(&row, [&view, i] { view.OnBtnRow_Clicked(i); });
    view.RowObjs.push_back(&row.GetGameObject());
    view.TxRows.push_back(&UiFactory::Label(row.GetGameObject(), "TxRow", 0, kRowFontSize, {0.5f, 0.5f}, {0, 0},
                                            {780, 120}, UiFactory::kWhite));
  }
  UiFactory::Button(page, "BtnDaily", UiFactory::kGreen, "", kDailyTextId, {0.5f, 0}, {-215, 250}, {400, 130})
      .OnClick()
      .Add(&view, &SharedBoardsView::OnBtnDaily_Clicked);
  CommonButton& result =
      UiFactory::Button(page, "BtnDailyResult", UiFactory::kBlue, "", kResultTextId, {0.5f, 0}, {215, 250}, {400, 130});
  result.OnClick().Add(&view, &SharedBoardsView::OnBtnDailyResult_Clicked);
  view.BtnDailyResultObj = &result.GetGameObject();
  UiFactory::Button(page, "BtnBackup", UiFactory::kOrange, "", kBackupTextId, {0.5f, 0}, {-215, 100}, {400, 130})
      .OnClick()
      .Add(&view, &SharedBoardsView::OnBtnBackup_Clicked);
  UiFactory::Button(page, "BtnRestore", UiFactory::kOrange, "", kRestoreTextId, {0.5f, 0}, {215, 100}, {400, 130})
      .OnClick()
      .Add(&view, &SharedBoardsView::OnBtnRestore_Clicked);
  page.SetActive(false);
  return view;
}

// Closing here makes the next press of the button an opening one, which redraws the rows. The
// check covers an enable that comes before Build has set the page.
void SharedBoardsView::OnEnable() {
  if (PageObj) PageObj->SetActive(false);
}

// With two boards stored, rows 0 and 1 show and the rest are hidden; boards beyond the last row
// are not shown.
void SharedBoardsView::Refresh() {
  if (BtnDailyResultObj) BtnDailyResultObj->SetActive(!DailyPlay::TodaysResult().empty());
  const std::vector<SharedBoards::Entry> boards = SharedBoards::All();
  for (size_t i = 0; i < RowObjs.size(); ++i) {
    RowObjs[i]->SetActive(i < boards.size());
    if (i >= boards.size()) continue;
    // An unnamed board with two stars starts "?  ★★☆". A WinShare of zero counts as not measured
    // and adds no third line.
    const SharedBoards::Entry& board = boards[i];
    // The share of random wins below the verdict once measured here, the
    // three lines a little smaller to fit the row.
    TxRows[i]->SetText((board.Name.empty() ? "?" : board.Name) + "  " + StarText(board.Best) + "\n" +
                       SharedBoards::VerdictText(board.Maker) +
                       (board.WinShare ? "\n" + WinShare::Figure(board.WinShare) : ""));
    // Set on each refresh, both ways, since a row may have held a board with a different number of
    // lines before.
    TxRows[i]->SetFontSize(board.WinShare ? kRowFigureFontSize : kRowFontSize);
  }
}

void SharedBoardsView::OnBtnShared_Clicked() {
  if (!PageObj) return;
  PageObj->SetActive(!PageObj->ActiveSelf());
  if (PageObj->ActiveSelf()) Refresh();
}

void SharedBoardsView::OnBtnPlayCode_Clicked() {
  CloseLevelSelect();
  SharedPlay::Paste(engine::Services::Device().ClipboardText());
}

// The range check comes before the cast, which would turn -1 into a huge index. The local copy of
// the list keeps the code and maker valid throughout Open, even if that changes the stored boards.
void SharedBoardsView::OnBtnRow_Clicked(int nIndex) {
  const std::vector<SharedBoards::Entry> boards = SharedBoards::All();
  if (nIndex < 0 || nIndex >= static_cast<int>(boards.size())) return;
  CloseLevelSelect();
  SharedPlay::Open(boards[static_cast<size_t>(nIndex)].Code, boards[static_cast<size_t>(nIndex)].Maker);
}

// The code is on the clipboard before the file is tried, so a failed write costs only the file,
// and the toast says which of the two happened.
void SharedBoardsView::OnBtnBackup_Clicked() {
  engine::Services::Device().SetClipboardText(ProgressBackup::Make());
  std::string message = Text(kCopiedTextId);
  if (kBackupFile) {
    const std::string file = ProgressBackup::FilePath();
    std::string error;
    message = ProgressBackup::WriteFile(file, error) ? Model::Instance().Language().GetLanguage(kSavedTextId, {file})
                                                     : Text(kNotSavedTextId);
    if (!error.empty()) engine::Log::Error(error);
  }
  Model::Instance().MessageBox().ShowToast(message);
}

void SharedBoardsView::OnBtnRestore_Clicked() {
  // The code the player copied; on the desktop, failing that, the backup file.
  std::string code = SharedPlay::CodeIn(engine::Services::Device().ClipboardText());
  Model& model = Model::Instance();
  ProgressBackup::Fault why = ProgressBackup::Check(code);
  // The file is read only when the clipboard holds no valid code. A valid file replaces it, and a
  // damaged one gets its own message. Any other fault in the file is the one reported below; with
  // no file to read, the clipboard's fault stands.
  if (why != ProgressBackup::Fault::None && kBackupFile) {
    if (const std::optional<std::string> file = ProgressBackup::ReadFile(ProgressBackup::FilePath())) {
      code = *file;
      why = ProgressBackup::Check(code);
      if (why == ProgressBackup::Fault::Damaged) {
        model.MessageBox().ShowToast(Text(kBadFileTextId));
        return;
      }
    }
  }
  if (why != ProgressBackup::Fault::None) {
    model.MessageBox().ShowToast(Text(ProgressBackup::MessageId(why)));
    return;
  }
  // Reached only with a code that passed the check, so a refusal leaves the page open.
  CloseLevelSelect();
  // Nothing is replaced until the player agrees. The code is captured by copy, since this function
  // has returned by then.
  model.MessageBox().ShowMessageBox(Text(kConfirmTextId), true, MessageBoxModel::Callback(),
                                    MessageBoxModel::Callback([code] {
                                      // Restore can still fail here; then the settings, the board
                                      // and the success toast are all skipped.
                                      if (ProgressBackup::Restore(code) != ProgressBackup::Fault::None) return;
                                      // The restored player's settings, skin and level, at once.
                                      SetView::ApplyStoredAudio();
                                      // Read after the restore, so the skin and level are the
                                      // restored ones. Without a running game only the board's
                                      // update is left out.
                                      PlayerModel& player = Model::Instance().Player();
                                      if (DropGame* game = DropGame::Instance) {
                                        game->OnBallSpriteChange(player.BallSpriteID());
                                        game->ReloadLevel(player.CurLevel());
                                      }
                                      Model::Instance().MessageBox().ShowToast(Text(kRestoredTextId));
                                    }));
}

void SharedBoardsView::OnBtnDaily_Clicked() {
  CloseLevelSelect();
  DailyPlay::Start();
}

// A scripted press can arrive while the button is hidden; the empty check then keeps the clipboard
// as it was.
void SharedBoardsView::OnBtnDailyResult_Clicked() {
  const std::string code = DailyPlay::TodaysResult();
  if (code.empty()) return;
  engine::Services::Device().SetClipboardText(code);
  Model::Instance().MessageBox().ShowToast(Text(kResultCopiedTextId));
}

void SharedBoardsView::CloseLevelSelect() {
  if (LevelView* levels = UiFactory::FindView<LevelView>()) levels->HideBox();
}
