/*
 * Converts between screen pixels and world units for an orthographic view, and keeps one shared
 * list of live cameras. OnEnable and OnDisable fill and empty that list, so Main and All see only
 * active, enabled cameras. Both conversions pass through a -1..1 range, with HalfWidth giving the
 * horizontal scale from the screen's aspect.
 */
#include "engine/scene/Camera.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

float Camera::HalfWidth() const {
  return mOrthographicSize * static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

Vector3 Camera::ScreenToWorldPoint(Vector3 rScreen) const {
  Vector3 c = GetTransform().Position();
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  // With a screen width of 1000, a half-width of 5 and the camera at x 2, pixel 750 gives 0.5 * 5
  // + 2 = 4.5.
  float x = (rScreen.x / w * 2 - 1) * HalfWidth() + c.x;
  float y = (rScreen.y / h * 2 - 1) * mOrthographicSize + c.y;
  return {x, y, 0};
}

Vector3 Camera::WorldToScreenPoint(Vector3 rWorld) const {
  Vector3 c = GetTransform().Position();
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  float x = ((rWorld.x - c.x) / HalfWidth() + 1) * 0.5f * w;
  float y = ((rWorld.y - c.y) / mOrthographicSize + 1) * 0.5f * h;
  return {x, y, rWorld.z - c.z};
}

Camera* Camera::Main() {
  for (Camera* c : Cameras()) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return Cameras().empty() ? nullptr : Cameras().front();
}

const std::vector<Camera*>& Camera::All() { return Cameras(); }

void Camera::OnEnable() { Cameras().push_back(this); }

void Camera::OnDisable() { std::erase(Cameras(), this); }

}  // namespace engine
