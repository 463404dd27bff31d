#include "game/ui/MainframeView.h"

void MainframeView::OnBtnPlay_Clicked() {}

void MainframeView::OnBtnSet_Clicked() {}
