#pragma once
// The controller's input state.

enum class EDropState {
  Wait = 0,  // a ball is in hand at the spawn point, waiting for a press
  Shot = 1,  // the player is pressing; the aiming line follows the pointer
  Drop = 2,  // the ball has been shot; input is ignored until the next ball is placed
};
