#pragma once
// The ad-mediation service that supplies rewarded videos: started with the
// app's id and key, asked for a video of a placement, asked whether one is
// ready, asked to show it. It answers with reports, through the one handler
// it was given; a report may come on any thread (a phone SDK's own), and the
// receiver hands it over to the main thread itself.
#include <functional>
#include <map>
#include <string>

class IAdService {
 public:
  using Params = std::map<std::string, std::string>;

  enum class ReportKind {
    Load,      // a rewarded video has been loaded
    LoadFail,  // loading failed
    VideoStart,
    VideoEnd,  // played to its end
    PlayFail,  // the video failed to play
    Click,
    Reward,  // the player earned the reward
    Closed,  // the video was closed
  };

  struct Report {
    ReportKind Kind = ReportKind::Load;
    std::string PlacementId;
    Params CallbackInfo;       // the service's own record, as key-value pairs
    std::string ErrorCode;     // failures only
    std::string ErrorMessage;  // failures only
    bool IsReward = false;     // the service's own earned flag, Closed only
  };
  using ReportHandler = std::function<void(const Report& rReport)>;

  virtual ~IAdService() = default;

  // Starts the service; the outcome is not reported.
  virtual void Init(const std::string& rAppId, const std::string& rAppKey) = 0;
  // Replaces the handler of every rewarded-video report (empty: none).
  virtual void SetRewardVideoHandler(ReportHandler rHandler) = 0;
  virtual void LoadRewardVideo(const std::string& rPlacementId, const Params& rExtra) = 0;
  virtual bool HasRewardVideoReady(const std::string& rPlacementId) = 0;
  virtual void ShowRewardVideo(const std::string& rPlacementId, const Params& rExtra) = 0;
};
