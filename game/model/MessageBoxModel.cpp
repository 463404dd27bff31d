/*
 * Stores what a message box or toast is to show, then asks the UIManager to open the matching
 * screen. The short forms fill in the default title and missing callbacks and pass on to the full
 * ShowMessageBox, so every box request sets the same fields. There is one set of fields and no
 * queue.
 */
#include "game/model/MessageBoxModel.h"

#include <utility>

#include "game/model/Model.h"
#include "game/ui/UIManager.h"

namespace {

// Screens may be absent (a test without a scene); the request is still stored.
void Show(UIBoxType eType) {
  if (UIManager::Instance) UIManager::Instance->ShowBox(eType);
}

// Text 20 of the language table, read at each request.
std::string DefaultTitle() { return Model::Instance().Language().GetLanguage(20); }

}  // namespace

void MessageBoxModel::ShowMessageBox(const std::string& rTxTitle, const std::string& rTxContent, bool bIsCloseBtnShow,
                                     bool bIsCancelBtnShow, bool bIsConfirmBtnShow, Callback rOnCancelEvent,
                                     Callback rOnConfirmEvent) {
  SetTxTitle(rTxTitle);
  SetTxContent(rTxContent);
  SetIsCloseBtnShow(bIsCloseBtnShow);
  SetIsCancelBtnShow(bIsCancelBtnShow);
  SetIsConfirmBtnShow(bIsConfirmBtnShow);
  // Both callbacks are assigned even when empty, or a button could run the callback of an earlier
  // request.
  OnCancelEvent = std::move(rOnCancelEvent);
  OnConfirmEvent = std::move(rOnConfirmEvent);
  // Comes last, because the screen reads the fields as it opens.
  Show(UIBoxType::MessageBox);
}

void MessageBoxModel::ShowMessageBox(const std::string& rTxContent, Callback rOnConfirmEvent) {
  ShowMessageBox(DefaultTitle(), rTxContent, true, true, true, nullptr, std::move(rOnConfirmEvent));
}

void MessageBoxModel::ShowMessageBox(const std::string& rTxContent, bool bShowCloseBtn, Callback rOnCancelEvent,
                                     Callback rOnConfirmEvent) {
  ShowMessageBox(DefaultTitle(), rTxContent, bShowCloseBtn, true, true, std::move(rOnCancelEvent),
                 std::move(rOnConfirmEvent));
}

// With no callbacks, the buttons shown here have no action of the caller's to run.
void MessageBoxModel::ShowMessageBox(const std::string& rTxContent, bool bShowCloseBtn, bool bShowCancelBtn,
                                     bool bShowConfirmBtn) {
  ShowMessageBox(DefaultTitle(), rTxContent, bShowCloseBtn, bShowCancelBtn, bShowConfirmBtn, nullptr, nullptr);
}

// Leaves the stored box texts, buttons and callbacks as they are.
void MessageBoxModel::ShowToast(const std::string& rTips) {
  SetToastTips(rTips);
  Show(UIBoxType::Toast);
}
