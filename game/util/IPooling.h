#pragma once
// What a pooled component offers its pool.
#include <string>

class IPooling {
 public:
  virtual ~IPooling() = default;

  virtual std::string objectName() const = 0;  // prefix of the names of new copies
  virtual bool isUsing() const = 0;            // true while handed out
  virtual void SetIsUsing(bool bValue) = 0;
  virtual void OnCollect() = 0;  // being handed out
  virtual void OnRelease() = 0;  // being taken back
};
