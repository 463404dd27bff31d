#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/MixerVoices.h"
#include "engine/sdl/SdlAudio.h"

using namespace engine;

namespace {

TEST(MixerVoicesTest, RefusesRatherThanStealing) {
  std::set<int> busy;
  auto isBusy = [&](int nChannel) { return busy.count(nChannel) > 0; };
  MixerVoices voices(1, 4);  // channels 1 to 4
  auto claim = [&](const std::string& rItem, int nLimit, uint64_t nFrame) {
    int channel = voices.Claim(rItem, nLimit, nFrame, isBusy);
    if (channel >= 0) busy.insert(channel);
    return channel;
  };
  EXPECT_EQ(claim("Collide", 2, 1), 1);
  EXPECT_EQ(claim("Collide", 2, 1), -1) << "a second start of the item in one frame";
  EXPECT_EQ(claim("Win", 2, 1), 2) << "other items still start in that frame";
  EXPECT_EQ(claim("Collide", 2, 2), 3);
  EXPECT_EQ(claim("Collide", 2, 3), -1) << "at the item's voice limit";
  EXPECT_EQ(voices.Voices("Collide", isBusy), 2);
  busy.erase(1);  // the first collision has died away
  EXPECT_EQ(claim("Collide", 2, 3), 1) << "a finished voice frees its channel and its slot";
  EXPECT_EQ(claim("Coin", 3, 3), 4);
  EXPECT_EQ(claim("Star", 3, 4), -1) << "every channel busy: nothing is cut off";
  EXPECT_EQ(busy, (std::set<int>{1, 2, 3, 4}));
  // A voice that ends within the frame it started in (a short tick while the
  // game thread was held up) does not let a copy start in that frame.
  busy.clear();
  EXPECT_EQ(claim("Tick", 4, 9), 1);
  busy.erase(1);
  EXPECT_EQ(claim("Win", 4, 9), 1);
  busy.erase(1);
  EXPECT_EQ(claim("Tick", 4, 9), -1);
  EXPECT_EQ(claim("Tick", 4, 10), 1);
}

TEST(SdlAudioTest, WithoutADeviceItRunsSilentlyAndSaysSoOnce) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  LogCapture capture;
  SdlAudio audio;
  int made = 0;
  audio.AddItem(
      "Shot", [&] { return std::vector<SdlAudio::Samples>{SdlAudio::Samples(100, 0.5f)}; }, 1, 2);
  audio.SetMusic([&] {
    ++made;
    return SdlAudio::Samples(100, 0.1f);
  });
  std::vector<std::pair<std::string, bool>> heard;
  audio.AddPlayListener([&](const std::string& rName, bool bMuted) { heard.emplace_back(rName, bMuted); });

  EXPECT_TRUE(audio.Silent());
  EXPECT_FALSE(audio.LoadNext()) << "nothing is synthesised for nobody";
  EXPECT_EQ(made, 0);
  audio.Play("Shot");
  audio.SetSoundMuted(true);
  audio.Play("Shot");
  audio.SetMusicEnabled(false);
  EXPECT_TRUE(audio.SoundMuted());
  EXPECT_FALSE(audio.MusicEnabled());
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"Shot", false}, {"Shot", true}}));
  int notices = 0;
  for (const LogLine& line : capture.Lines()) notices += line.Text == "Audio: no device, running silently";
  EXPECT_EQ(notices, 1);
}

// A hundred collisions a frame for ten frames over a long tone, through
// SDL's disk driver: the mix must not clip and the tone must go on.
TEST(SdlAudioTest, AHundredCollisionsAFrameNeitherClipNorCutOffTheRest) {
  std::string file = Paths::TempFolder("audio-test-") + "/out.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv output("SDL_DISKAUDIOFILE", file.c_str());
  constexpr int kRate = SdlAudio::kSampleRate;
  {
    Scene scene;  // for frame numbers
    SdlAudio audio;
    ASSERT_FALSE(audio.Silent());
    // A sharp tick at the item level the game's collision uses, and a long full tone.
    audio.AddItem(
        "Collide",
        [] {
          SdlAudio::Samples tick(kRate / 100);
          for (size_t i = 0; i < tick.size(); ++i) tick[i] = 0.9f * std::sin(i * 0.3f) * std::exp(-i / 100.0f);
          return std::vector<SdlAudio::Samples>{tick, tick};
        },
        0.4f, 4);
    audio.AddItem(
        "Win",
        [] {
          SdlAudio::Samples tone(kRate);
          for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.9f * std::sin(i * 0.05f);
          return std::vector<SdlAudio::Samples>{tone};
        },
        0.9f, 2);
    while (audio.LoadNext()) {
    }
    audio.Play("Win");
    for (int frame = 0; frame < 10; ++frame) {
      for (int i = 0; i < 100; ++i) audio.Play("Collide");
      engine::RunFrame(scene, false);
      SDL_Delay(1000 / 60);
    }
    // At most one collision voice a frame, four at once; how many of the ten
    // start depends on how fast the device drains them.
    EXPECT_LE(audio.StartedCount(), 1 + 10);
    EXPECT_GE(audio.StartedCount(), 1 + 4);
    EXPECT_EQ(audio.StartedCount() + audio.RefusedCount(), 1001);
    SDL_Delay(400);
  }
  // The device was opened for float stereo, and the disk driver writes that as it is.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  std::vector<float> samples(static_cast<size_t>(in.tellg()) / sizeof(float));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
  ASSERT_GT(samples.size(), static_cast<size_t>(kRate)) << "half a second of stereo written";
  float peak = 0;
  size_t lastLoud = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    peak = std::max(peak, std::fabs(samples[i]));
    if (std::fabs(samples[i]) > 0.3f) lastLoud = i;
  }
  EXPECT_LE(peak, 0.951f) << "no clipping: the limiter holds the ceiling";
  EXPECT_GT(peak, 0.7f) << "the collisions did sound over the tone";
  EXPECT_GT(lastLoud, static_cast<size_t>(2 * kRate * 4 / 10)) << "the tone still sounds after the collisions";
}

}  // namespace
