#include "game/play/DropGame.h"

#include "engine/core/Log.h"

DropGame* DropGame::Instance = nullptr;

void DropGame::Initialize() { engine::Log::Info("DropGame.Initialize"); }
