#pragma once
// An empty component kept for scenes that carry it; it has no behaviour.
#include "engine/scene/Component.h"

class GameMode_Base : public engine::Component {};
