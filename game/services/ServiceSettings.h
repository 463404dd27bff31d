#pragma once
// Ids of the outside services. They are build settings: pass the real ones
// with -D (for example -DDROPGAME_COMPLIANCE_CLIENT_ID='"..."'); the defaults
// are placeholders of the right form, good for headless builds and tests only.

// 18 lower-case letters and digits.
#ifndef DROPGAME_COMPLIANCE_CLIENT_ID
#define DROPGAME_COMPLIANCE_CLIENT_ID "dropgameclient0000"
#endif
// 40 letters and digits.
#ifndef DROPGAME_COMPLIANCE_CLIENT_TOKEN
#define DROPGAME_COMPLIANCE_CLIENT_TOKEN "DropGameClientToken000000000000000000000"
#endif
// 14 lower-case letters and digits.
#ifndef DROPGAME_ADS_APP_ID
#define DROPGAME_ADS_APP_ID "dropgameapp000"
#endif
// 32 lower-case hexadecimal digits.
#ifndef DROPGAME_ADS_APP_KEY
#define DROPGAME_ADS_APP_KEY "0123456789abcdef0123456789abcdef"
#endif
// 14 lower-case letters and digits: the one rewarded-video placement.
#ifndef DROPGAME_ADS_REWARD_PLACEMENT
#define DROPGAME_ADS_REWARD_PLACEMENT "dropgamereward"
#endif

struct ServiceSettings {
  static constexpr const char* kComplianceClientId = DROPGAME_COMPLIANCE_CLIENT_ID;
  static constexpr const char* kComplianceClientToken = DROPGAME_COMPLIANCE_CLIENT_TOKEN;
  static constexpr const char* kAdsAppId = DROPGAME_ADS_APP_ID;
  static constexpr const char* kAdsAppKey = DROPGAME_ADS_APP_KEY;
  static constexpr const char* kAdsRewardPlacement = DROPGAME_ADS_REWARD_PLACEMENT;
};
