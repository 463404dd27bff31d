/*
 * Start leaves the work to SetView, which reads the model.
 */
#include "game/ui/SettingsAudio.h"

#include "game/ui/SetView.h"

void SettingsAudio::Start() { SetView::ApplyStoredAudio(); }
