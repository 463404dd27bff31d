#pragma once
// A tab that reports its position when pressed; its owner turns it on.
#include <functional>
#include <string>

#include "game/ui/TabCell.h"

class SelectTabCell : public TabCell {
 public:
  using Callback = std::function<void(int)>;

  void Initialize(int nIndex, const std::string& rTabTitle, Callback rCallBack);
  void OnBtnTab_Clicked();

 private:
  int mIndex = 0;
  Callback mCallBack;
};
