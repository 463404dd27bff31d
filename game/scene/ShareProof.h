#pragma once
// Replays a shared board's proof headless, on a run of its own from a fresh
// player, and says whether it wins and with how many stars. Only a replay
// that ends in a won attempt proves a board: a proof that loses, stalls or
// is missing leaves it not proven.
//
// A run owns the process's game state, so this runs only where no other run
// is live: before the page's run starts, or in a process of its own (the
// window's child). A Replay plays a slice of frames at a time, so that a
// page can show its progress between slices.
#include <cstdint>
#include <functional>
#include <memory>

#include "game/share/ShareCode.h"
#include "game/share/SharedBoards.h"  // ShareVerdict

class GameRun;

class ShareProof {
 public:
  // The level number a shared board is played under (the same load a
  // shipped level takes, from the board the player is on before it).
  static constexpr int kSlot = 2;

  // rProgress (or none) hears the share of the proof's shots played, from
  // 0 to 1, as the replay goes.
  static ShareVerdict Verify(const ShareCode::Board& rBoard, const std::function<void(double nDone)>& rProgress = {});

  class Replay {
   public:
    // Builds the run and opens the board on it (a few hundred frames).
    explicit Replay(const ShareCode::Board& rBoard);
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;
    // Plays at most nFrames more; whether the replay is done.
    bool Step(uint64_t nFrames);
    bool Done() const { return mPhase == Phase::Done; }
    // The shots begun over the shots and the last flight; 1 once done.
    double Progress() const;
    ShareVerdict Verdict() const { return mVerdict; }

   private:
    enum class Phase { Settle, Wait, Aim, Outcome, Done };
    void Finish();  // the verdict, and the run torn down
    void NextShot();

    ShareCode::Board mBoard;
    struct Run;
    std::unique_ptr<Run> mRun;
    Phase mPhase = Phase::Done;
    size_t mShot = 0;
    uint64_t mFrames = 0;  // frames played in the phase
    uint64_t mWait = 0;    // frames the Wait phase plays
    ShareVerdict mVerdict;
  };
};
