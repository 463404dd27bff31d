#pragma once
// Base of the game-state models held by Model.

class ModelBase {
 public:
  virtual ~ModelBase() = default;
  // Called once by Model::Initialize; no model needs it yet.
  virtual void Initialize() {}
};
