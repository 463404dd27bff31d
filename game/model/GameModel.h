#pragma once
// The player's on/off settings, kept only in the store. Every switch defaults
// to on, and a setter writes only when the value changes. The settings screen
// tells the audio manager; this model only stores.
#include "game/model/ModelBase.h"

class GameModel : public ModelBase {
 public:
  bool MusicEnable() const;
  void SetMusicEnable(bool bValue);
  bool SoundEnable() const;
  void SetSoundEnable(bool bValue);
  bool VibrateEnable() const;
  void SetVibrateEnable(bool bValue);
  bool RateEnable() const;
  void SetRateEnable(bool bValue);

  // One short device vibration, if vibration is on.
  void Vibrate();

 private:
  static constexpr const char* MusicKey = "music_enable";
  static constexpr const char* SoundKey = "sound_enable";
  static constexpr const char* VibrateKey = "vibrate_enable";
  static constexpr const char* RateKey = "rate_enable";

  static bool Read(const char* pKey);
  static void Write(const char* pKey, bool bValue);
};
