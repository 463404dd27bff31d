#pragma once
// Every tuning value of the play field in one place: the main scene builder
// and the level loader read them from here, so the feel of a shot is changed
// by editing this file only.
#include "engine/core/Math.h"

namespace Tuning {

// The view: a 9:16 board of 10.8 x 19.2 world units centred on the origin;
// taller phones see more above and below (GameEntry.AutoScale).
inline constexpr float kCameraHalfHeight = 9.6f;
inline constexpr float kBoardHalfWidth = 5.4f;
inline constexpr engine::Vector2 kCanvasReference{1080, 1920};

// World gravity. The ball falls with kBallGravityScale times it, which the
// aiming line assumes (its 1.5 g t^2 is half of three g).
inline constexpr engine::Vector2 kGravity{0, -9.81f};
inline constexpr float kBallGravityScale = 3.0f;

// Shooting: launch speed in units per second and the time between the dots
// of the aiming line. Seven dots at 0.05 s show the first 0.35 s of flight,
// about a third of the board's width at full side aim.
inline constexpr float kShotVelocity = 12.0f;
inline constexpr float kLineUpdateTime = 0.05f;
inline constexpr int kShotLinePoints = 8;
// A shot's direction is its aim rounded to this many degrees: the mapping
// from the screen to the board differs in its last bits from one screen
// shape to another, and on a busy board that alone changed where a ball
// went. Far finer than a finger can aim.
inline constexpr double kAimStepDegrees = 0.01;

// Where every ball is placed, near the top centre.
inline constexpr engine::Vector3 kSpawnPoint{0, 7.5f, 0};

// The ball body.
inline constexpr float kBallRadius = 0.22f;
inline constexpr float kBallBounciness = 0.45f;
inline constexpr float kBallFriction = 0.1f;
inline constexpr float kBallDensity = 1.0f;

// Board pieces; a level file may override a pin's or a star's radius.
inline constexpr float kPinRadius = 0.18f;
inline constexpr float kPinBounciness = 0.6f;
inline constexpr float kStarRadius = 0.36f;
inline constexpr float kWallBounciness = 0.35f;
inline constexpr float kWallFriction = 0.2f;

// Ball icons on the panel: as many as the largest ball budget a level may
// have (the level schema's maximum of BallCount).
inline constexpr int kMaxBallCount = 10;

// The target's count is never drawn smaller than this, in world units (the
// board is 10.8 across), so that it reads on a phone.
inline constexpr float kMinTargetCountSize = 0.45f;

// The pointer mark fades this quickly once the finger lifts, so it never
// lingers where the finger was.
inline constexpr float kPointerMarkFadeSeconds = 0.12f;

// Collision layers: balls never touch each other, so that the copies a
// multiplier box spawns on top of their source fly apart cleanly.
inline constexpr int kBoardLayer = 0;
inline constexpr int kBallLayer = 1;

// Sorting orders of the world's drawing, back to front.
inline constexpr int kOrderBackground = -100;
inline constexpr int kOrderBoard = 0;
inline constexpr int kOrderPiece = 10;
inline constexpr int kOrderLabel = 20;
inline constexpr int kOrderBall = 30;
inline constexpr int kOrderShotLine = 40;

}  // namespace Tuning
