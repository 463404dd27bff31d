#pragma once
// The request side of the message box and the toast: a caller fills the model
// and the matching screen reads it as it opens. Each request replaces the
// previous one whole; nothing is cleared once a screen has shown it.
#include <functional>
#include <string>

#include "game/model/ModelBase.h"

class MessageBoxModel : public ModelBase {
 public:
  using Callback = std::function<void()>;

  const std::string& ToastTips() const { return mToastTips; }
  void SetToastTips(const std::string& rValue) { mToastTips = rValue; }
  const std::string& TxTitle() const { return mTxTitle; }
  void SetTxTitle(const std::string& rValue) { mTxTitle = rValue; }
  const std::string& TxContent() const { return mTxContent; }
  void SetTxContent(const std::string& rValue) { mTxContent = rValue; }
  bool IsCloseBtnShow() const { return mIsCloseBtnShow; }
  void SetIsCloseBtnShow(bool bValue) { mIsCloseBtnShow = bValue; }
  bool IsCancelBtnShow() const { return mIsCancelBtnShow; }
  void SetIsCancelBtnShow(bool bValue) { mIsCancelBtnShow = bValue; }
  bool IsConfirmBtnShow() const { return mIsConfirmBtnShow; }
  void SetIsConfirmBtnShow(bool bValue) { mIsConfirmBtnShow = bValue; }

  Callback OnCancelEvent;   // run by the cancel button; empty for none
  Callback OnConfirmEvent;  // run by the confirm button; empty for none

  void ShowMessageBox(const std::string& rTxTitle, const std::string& rTxContent, bool bIsCloseBtnShow,
                      bool bIsCancelBtnShow, bool bIsConfirmBtnShow, Callback rOnCancelEvent, Callback rOnConfirmEvent);
  // The short forms take text 20 as the title and set both callbacks, a
  // callback they do not take to none.
  void ShowMessageBox(const std::string& rTxContent, Callback rOnConfirmEvent);
  void ShowMessageBox(const std::string& rTxContent, bool bShowCloseBtn, Callback rOnCancelEvent,
                      Callback rOnConfirmEvent);
  void ShowMessageBox(const std::string& rTxContent, bool bShowCloseBtn, bool bShowCancelBtn, bool bShowConfirmBtn);

  void ShowToast(const std::string& rTips);

 private:
  std::string mToastTips;
  std::string mTxTitle = "Title";  // every request replaces it before the screen opens
  std::string mTxContent;
  bool mIsCloseBtnShow = true;
  bool mIsCancelBtnShow = true;
  bool mIsConfirmBtnShow = true;
};
