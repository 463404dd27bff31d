#pragma once
// A screen with no behaviour of its own.
#include "game/ui/UIBoxBase.h"

class MaskView : public UIBoxBase {};
