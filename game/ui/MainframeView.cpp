/*
 * Makes the two button handlers callable by name; both are empty, so calling either one changes
 * nothing.
 */
#include "game/ui/MainframeView.h"

#include "game/ui/UiFactory.h"

void MainframeView::OnBtnPlay_Clicked() {}

void MainframeView::OnBtnSet_Clicked() {}

void MainframeView::RegisterCalls() {
  UiFactory::RegisterCall("MainframeView.OnBtnPlay_Clicked", &MainframeView::OnBtnPlay_Clicked);
  UiFactory::RegisterCall("MainframeView.OnBtnSet_Clicked", &MainframeView::OnBtnSet_Clicked);
}
