#include "engine/loop/FrameLoop.h"

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

void RunFrame(Scene& rScene, bool bDraw) {
  rScene.MakeCurrent();
  const bool paused = rScene.Paused();  // a frame is paused or not as a whole
  if (!paused) rScene.Tasks().AdvanceFrame();
  Input::BeginFrame();
  // Interface controls see presses before any game code reads the pointer.
  UIEventSystem::Process(rScene);
  if (!paused) {
    rScene.RunPendingStarts();
    PhysicsWorld::Of(rScene).Step();
    rScene.RunPendingStarts();
  }
  rScene.RunUpdates(paused);
  if (!paused) rScene.Tasks().ResumeDue();
  if (bDraw) rScene.Draw();
  if (!paused) rScene.Tasks().ResumeEndOfFrame();
  rScene.FlushDestroys();
}

}  // namespace engine
