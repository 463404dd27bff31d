#pragma once
// The frame loop: one frame of a scene, its passes in their fixed order
// (docs/ARCHITECTURE.md, "The frame"). It ranks above the scene, input, the
// interface and physics, which it drives and which never call it.
#include "engine/scene/Scene.h"

namespace engine {

// One frame: input (presses and releases routed to interface controls), one
// fixed physics step with its contact and trigger hooks, Start and Update
// hooks, task resumes, drawing (when bDraw), end-of-frame resumes, deferred
// destroys. A paused scene runs input, the interface, the Update hooks that
// ask to, drawing and destroys only.
void RunFrame(Scene& rScene, bool bDraw = true);

}  // namespace engine
