#include "game/audio/GameSounds.h"

#include <gtest/gtest.h>

#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<float>;

double Seconds(const Samples& rSamples) { return static_cast<double>(rSamples.size()) / GameSounds::kSampleRate; }

float Peak(const Samples& rSamples) {
  float peak = 0.0f;
  for (float sample : rSamples) peak = std::max(peak, std::abs(sample));
  return peak;
}

double Mean(const Samples& rSamples) {
  double sum = 0.0;
  for (float sample : rSamples) sum += sample;
  return sum / rSamples.size();
}

double Rms(const Samples& rSamples) {
  double sum = 0.0;
  for (float sample : rSamples) sum += sample * sample;
  return std::sqrt(sum / rSamples.size());
}

Samples Window(const Samples& rSamples, double dFrom, double dTo) {
  return Samples(rSamples.begin() + static_cast<long>(dFrom * GameSounds::kSampleRate),
                 rSamples.begin() + static_cast<long>(dTo * GameSounds::kSampleRate));
}

// Pitch from upward zero crossings; good enough for tones whose fundamental
// dominates.
double CrossingHz(const Samples& rSamples) {
  int crossings = 0;
  for (size_t i = 1; i < rSamples.size(); ++i) crossings += rSamples[i - 1] < 0.0f && rSamples[i] >= 0.0f;
  return crossings / Seconds(rSamples);
}

// The generated bank, made once for the whole suite.
class GameSoundsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const std::string& name : GameSounds::ItemNames()) sItems[name] = GameSounds::MakeItem(name);
    sMusic = GameSounds::MakeMusic().Samples;
  }
  static std::map<std::string, std::vector<SoundClip>> sItems;
  static Samples sMusic;
};

std::map<std::string, std::vector<SoundClip>> GameSoundsTest::sItems;
Samples GameSoundsTest::sMusic;

TEST_F(GameSoundsTest, NamesAreTheThirteenItemsInOrder) {
  // The audio manager and the game refer to the items by these names.
  const std::vector<std::string> expected = {"Shot",   "Multiple", "Coin",     "Win",   "Fail",   "Collide", "Destroy",
                                             "Target", "Star",     "Confetti", "Bonus", "Unlock", "Button"};
  EXPECT_EQ(GameSounds::ItemNames(), expected);
}

TEST_F(GameSoundsTest, EveryItemIsAShortCleanAudibleSound) {
  struct Expected {
    const char* Name;
    double Seconds;  // roughly
    int Variants;
  };
  const Expected items[] = {
      {"Shot", 0.15, 1},    {"Multiple", 0.3, 3}, {"Coin", 0.35, 1},   {"Win", 1.2, 1},  {"Fail", 0.9, 1},
      {"Collide", 0.08, 6}, {"Destroy", 0.2, 1},  {"Target", 0.3, 3},  {"Star", 0.6, 1}, {"Confetti", 0.8, 1},
      {"Bonus", 0.8, 1},    {"Unlock", 0.7, 1},   {"Button", 0.06, 1},
  };
  ASSERT_EQ(std::size(items), GameSounds::ItemNames().size());
  for (const Expected& item : items) {
    SCOPED_TRACE(item.Name);
    const std::vector<SoundClip>& clips = sItems[item.Name];
    ASSERT_EQ(static_cast<int>(clips.size()), item.Variants);
    EXPECT_GT(GameSounds::ItemGain(item.Name), 0.0f);
    EXPECT_LE(GameSounds::ItemGain(item.Name), 1.0f);
    EXPECT_GE(GameSounds::ItemVoiceLimit(item.Name), 1);
    for (const SoundClip& clip : clips) {
      const Samples& samples = clip.Samples;
      ASSERT_FALSE(samples.empty());
      EXPECT_GE(Seconds(samples), item.Seconds * 0.7);
      EXPECT_LE(Seconds(samples), item.Seconds * 1.4);
      EXPECT_LE(Peak(samples), 0.9f);
      EXPECT_GT(Rms(samples), 0.05);
      EXPECT_NEAR(Mean(samples), 0.0, 0.005);
      // No click at either end: silent at the edges and easing in and out.
      EXPECT_EQ(samples.front(), 0.0f);
      EXPECT_EQ(samples.back(), 0.0f);
      EXPECT_LT(Peak(Samples(samples.begin(), samples.begin() + 10)), 0.1f);
      EXPECT_LT(Peak(Samples(samples.end() - 44, samples.end())), 0.05f);
    }
  }
}

TEST_F(GameSoundsTest, CascadeItemsGetMoreVoicesAndCollideIsQuieter) {
  EXPECT_EQ(GameSounds::ItemVoiceLimit("Collide"), 4);
  EXPECT_EQ(GameSounds::ItemVoiceLimit("Coin"), 3);
  EXPECT_EQ(GameSounds::ItemVoiceLimit("Win"), 2);
  for (const std::string& name : GameSounds::ItemNames()) {
    if (name != "Collide") {
      EXPECT_LT(GameSounds::ItemGain("Collide"), GameSounds::ItemGain(name)) << name;
    }
  }
}

// The mix as heard, in dB: each item's loudest 50 ms at its playback gain,
// and its whole-sound RMS (what "sox stats" reports as "RMS lev dB").
TEST_F(GameSoundsTest, TheMixPutsRewardsOnTopAndFailingNeverLouderThanWinning) {
  auto db = [](double rLevel) { return 20.0 * std::log10(std::max(rLevel, 1e-9)); };
  auto heard = [&](const std::string& rName) {
    return db(GameSounds::Loudness(sItems[rName][0].Samples) * GameSounds::ItemGain(rName));
  };
  auto heardRms = [&](const std::string& rName) {
    return db(Rms(sItems[rName][0].Samples) * GameSounds::ItemGain(rName));
  };
  EXPECT_LT(heard("Fail"), heard("Win"));
  EXPECT_LE(heardRms("Fail"), heardRms("Win"));
  // The rewards sit together, the unlock no longer far under the rest.
  for (const char* reward : {"Bonus", "Unlock"}) EXPECT_NEAR(heard(reward), heard("Win"), 1.5) << reward;
  EXPECT_NEAR(heardRms("Unlock"), heardRms("Win"), 3.0);
  // Every item is meant to be heard: none more than 10 dB under the win.
  for (const std::string& name : GameSounds::ItemNames()) EXPECT_GT(heard(name), heard("Win") - 10.0) << name;
}

TEST_F(GameSoundsTest, UnknownNameGivesNothing) {
  for (const char* name : {"", "collide", "Music", "Shot "}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(GameSounds::MakeItem(name).empty());
    EXPECT_EQ(GameSounds::ItemGain(name), 0.0f);
    EXPECT_EQ(GameSounds::ItemVoiceLimit(name), 0);
  }
}

TEST_F(GameSoundsTest, CollideVariantsSpreadAboutThreeSemitones) {
  std::vector<double> pitches;
  for (const SoundClip& clip : sItems["Collide"]) pitches.push_back(CrossingHz(clip.Samples));
  std::vector<double> sorted = pitches;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i) {
    // At least a quarter of a semitone apart, so each is heard as different.
    EXPECT_GT(12.0 * std::log2(sorted[i] / sorted[i - 1]), 0.25) << i;
  }
  const double spread = 12.0 * std::log2(sorted.back() / sorted.front());
  EXPECT_GT(spread, 2.0);
  EXPECT_LT(spread, 4.0);
}

TEST_F(GameSoundsTest, WinRisesAndFailFalls) {
  struct Case {
    const char* Name;
    double EarlyFrom, EarlyTo, LateFrom, LateTo;
    bool bRises;
  };
  const Case cases[] = {
      {"Win", 0.005, 0.07, 0.35, 0.6, true},
      {"Fail", 0.05, 0.25, 0.5, 0.8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Samples& samples = sItems[c.Name].front().Samples;
    const double early = CrossingHz(Window(samples, c.EarlyFrom, c.EarlyTo));
    const double late = CrossingHz(Window(samples, c.LateFrom, c.LateTo));
    // By more than a minor third either way.
    const double semitones = 12.0 * std::log2(late / early);
    EXPECT_GT(c.bRises ? semitones : -semitones, 3.0) << early << " Hz to " << late << " Hz";
  }
}

TEST_F(GameSoundsTest, MusicIsAQuietVariedLoopOfThirtyToFortyEightSeconds) {
  ASSERT_FALSE(sMusic.empty());
  EXPECT_GE(Seconds(sMusic), 30.0);
  EXPECT_LE(Seconds(sMusic), 48.0);
  // Its second half answers the first rather than repeating it: the two
  // differ by about as much as they hold.
  const size_t half = sMusic.size() / 2;
  const Samples first(sMusic.begin(), sMusic.begin() + static_cast<long>(half));
  Samples difference(first.size());
  for (size_t i = 0; i < half; ++i) difference[i] = sMusic[i] - sMusic[half + i];
  EXPECT_GT(Rms(difference), 0.5 * Rms(first));
  EXPECT_NEAR(Peak(sMusic), 0.5f, 0.05f);
  EXPECT_NEAR(Mean(sMusic), 0.0, 0.001);
  // Something plays throughout: no silent second anywhere.
  for (double at = 0.0; at + 1.0 <= Seconds(sMusic); at += 1.0)
    EXPECT_GT(Rms(Window(sMusic, at, at + 1.0)), 0.02) << at;
}

TEST_F(GameSoundsTest, MusicLoopJoinsWithoutAClick) {
  const size_t n = sMusic.size();
  const float seamStep = sMusic[0] - sMusic[n - 1];
  const float slopeBefore = sMusic[n - 1] - sMusic[n - 2];
  const float slopeAfter = sMusic[1] - sMusic[0];
  // The step across the seam is like the steps beside it, and small.
  EXPECT_LT(std::abs(seamStep), 0.01f);
  EXPECT_LT(std::abs(seamStep - slopeBefore), 0.005f);
  EXPECT_LT(std::abs(slopeAfter - seamStep), 0.005f);
}

TEST_F(GameSoundsTest, MusicBeatCarriesOnAcrossTheSeam) {
  // The kick thumps every other beat. Keep only its lowest part, find where
  // each thump starts, and check that they keep time, wrapping round the
  // seam too: a loop that is not a whole number of bars would stumble there.
  Samples low = sMusic;
  engine::Synth::LowPass(low, 40.0);
  engine::Synth::LowPass(low, 40.0);
  constexpr int kFrame = 220;  // 5 ms
  std::vector<double> level;
  for (size_t i = 0; i + kFrame <= low.size(); i += kFrame) {
    level.push_back(Rms(Samples(low.begin() + i, low.begin() + i + kFrame)));
  }
  const double threshold = 0.5 * *std::max_element(level.begin(), level.end());
  std::vector<int> thumps;
  for (int i = 1; i < static_cast<int>(level.size()); ++i) {
    const bool bRising = level[i - 1] < threshold && level[i] >= threshold;
    if (bRising && (thumps.empty() || i - thumps.back() > 80)) thumps.push_back(i);
  }
  ASSERT_GE(thumps.size(), 8u);
  std::vector<int> gaps;
  for (size_t i = 1; i < thumps.size(); ++i) gaps.push_back(thumps[i] - thumps[i - 1]);
  gaps.push_back(thumps.front() + static_cast<int>(level.size()) - thumps.back());
  std::vector<int> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  const int typical = sorted[sorted.size() / 2];
  for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], typical, 12) << "gap " << i << " of " << gaps.size();
  const double bpm = 2.0 * 60.0 / (typical * kFrame / static_cast<double>(GameSounds::kSampleRate));
  EXPECT_GE(bpm, 100.0);
  EXPECT_LE(bpm, 115.0);
}

TEST_F(GameSoundsTest, GenerationIsDeterministic) {
  EXPECT_EQ(GameSounds::MakeMusic().Samples, sMusic);
  for (const std::string& name : GameSounds::ItemNames()) {
    const std::vector<SoundClip> again = GameSounds::MakeItem(name);
    ASSERT_EQ(again.size(), sItems[name].size()) << name;
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].Samples, sItems[name][i].Samples) << name << i;
  }
}

}  // namespace
