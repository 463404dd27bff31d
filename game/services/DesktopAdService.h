#pragma once
// The ad service of the window build, where there is no ad network: every
// load is filled, and a shown video is the stand-in panel of AdVideoOverlay
// on the interface canvas (the scene object "Canvas"), so that every rewarded
// button can be tried by hand — watch it to the end for the reward, or close
// it early for none. Reports come on the main thread.
#include <memory>
#include <string>

#include "game/services/IAdService.h"

class AdVideoOverlay;

class DesktopAdService : public IAdService {
 public:
  static constexpr double kVideoSeconds = 5;

  DesktopAdService();
  ~DesktopAdService() override;

  void Init(const std::string& rAppId, const std::string& rAppKey) override;
  void SetRewardVideoHandler(ReportHandler rHandler) override;
  void LoadRewardVideo(const std::string& rPlacementId, const Params& rExtra) override;
  bool HasRewardVideoReady(const std::string& rPlacementId) override;
  void ShowRewardVideo(const std::string& rPlacementId, const Params& rExtra) override;

  // The panel of the video showing, or null.
  AdVideoOverlay* Overlay() const;

 private:
  void Send(ReportKind eKind, const std::string& rPlacementId, bool bIsReward = false,
            const std::string& rErrorMessage = "");

  ReportHandler mHandler;
  std::string mReadyPlacement;  // empty: none loaded
  std::string mShowingPlacement;
  AdVideoOverlay* mOverlay = nullptr;
  std::shared_ptr<char> mAlive;  // the panel's callbacks check it: the panel may outlive us
};
