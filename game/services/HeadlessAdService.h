#pragma once
// The ad service where there is none (tests, scripted play): a scriptable
// stand-in. It records what it is asked, and answers only when told to — a
// load is loaded or fails, a video is watched to the end, closed early or
// fails to play — unless auto-play is on, in which case every load is filled
// at once and every video plays to the end and closes at once.
// Its reports come on the caller's thread, straight away.
#include <string>
#include <vector>

#include "game/services/IAdService.h"

class HeadlessAdService : public IAdService {
 public:
  void Init(const std::string& rAppId, const std::string& rAppKey) override;
  void SetRewardVideoHandler(ReportHandler rHandler) override;
  void LoadRewardVideo(const std::string& rPlacementId, const Params& rExtra) override;
  bool HasRewardVideoReady(const std::string& rPlacementId) override;
  void ShowRewardVideo(const std::string& rPlacementId, const Params& rExtra) override;

  void SetAutoPlay(bool bValue);
  bool AutoPlay() const { return mAutoPlay; }

  // Answers the oldest waiting load request; false when none waits.
  bool AnswerLoad(bool bLoaded, const std::string& rErrorCode = "2001", const std::string& rErrorMessage = "no fill");
  // Ends the video being shown: watched to the end (end, reward, close) or
  // closed early (close only). False when none is showing.
  bool FinishVideo(bool bWatched);
  bool FailPlay(const std::string& rErrorMessage = "video could not play");
  bool Click();

  // "Init", "Load", "Show", in call order.
  const std::vector<std::string>& Calls() const { return mCalls; }
  const std::string& AppId() const { return mAppId; }
  const std::string& AppKey() const { return mAppKey; }
  size_t WaitingLoads() const { return mWaitingLoads.size(); }
  bool Ready() const { return !mReadyPlacement.empty(); }
  bool Showing() const { return !mShowingPlacement.empty(); }

 private:
  void Send(ReportKind eKind, const std::string& rPlacementId, bool bIsReward = false,
            const std::string& rErrorCode = "", const std::string& rErrorMessage = "");

  ReportHandler mHandler;
  std::vector<std::string> mCalls;
  std::string mAppId;
  std::string mAppKey;
  std::vector<std::string> mWaitingLoads;  // placements, oldest first
  std::string mReadyPlacement;             // empty: no video ready
  std::string mShowingPlacement;           // empty: none showing
  bool mAutoPlay = false;
};
