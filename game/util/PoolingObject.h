#pragma once
// The usual pooled component: in use means switched on, free means off.
#include "engine/scene/Component.h"
#include "game/util/IPooling.h"

class PoolingObject : public engine::Component, public IPooling {
 public:
  bool isUsing() const override { return mIsUsing; }
  void SetIsUsing(bool bValue) override { mIsUsing = bValue; }
  // Empty, so that copies are named by their number alone.
  std::string objectName() const override { return ""; }
  void OnCollect() override;
  void OnRelease() override;

 protected:
  PoolingObject() = default;  // only subclasses are pooled

 private:
  bool mIsUsing = false;
};
