#include "engine/services/HeadlessAudio.h"

#include <gtest/gtest.h>

using engine::HeadlessAudio;

namespace {

using Heard = std::vector<std::pair<std::string, bool>>;

TEST(HeadlessAudioTest, StartsWithMusicOnAndSoundUnmuted) {
  HeadlessAudio audio;
  EXPECT_TRUE(audio.MusicEnabled());
  EXPECT_FALSE(audio.SoundMuted());
  audio.SetMusicEnabled(false);
  audio.SetSoundMuted(true);
  EXPECT_FALSE(audio.MusicEnabled());
  EXPECT_TRUE(audio.SoundMuted());
}

TEST(HeadlessAudioTest, MutedPlaysAreReportedButNotRecorded) {
  HeadlessAudio audio;
  Heard heard;
  audio.AddPlayListener([&](const std::string& rName, bool bMuted) { heard.emplace_back(rName, bMuted); });
  audio.Play("Shot");
  audio.SetSoundMuted(true);
  audio.Play("Collide");
  audio.SetSoundMuted(false);
  audio.Play("Star");
  EXPECT_EQ(audio.Played(), (std::vector<std::string>{"Shot", "Star"}));
  EXPECT_EQ(heard, (Heard{{"Shot", false}, {"Collide", true}, {"Star", false}}));
  audio.ClearPlayed();
  EXPECT_TRUE(audio.Played().empty());
}

// A soak of thousands of shots played every sound into the history: +42 MB.
TEST(HeadlessAudioTest, TheHistoryKeepsTheLatestPlaysOnly) {
  HeadlessAudio audio;
  // Three full histories and five more, so the count is no multiple of the limit. The entries kept
  // then run from 2 * kHistory + 5 to 3 * kHistory + 4.
  const size_t plays = 3 * HeadlessAudio::kHistory + 5;
  for (size_t i = 0; i < plays; ++i) audio.Play("Sound" + std::to_string(i));
  std::vector<std::string> played = audio.Played();
  ASSERT_EQ(played.size(), HeadlessAudio::kHistory);
  EXPECT_EQ(played.front(), "Sound" + std::to_string(plays - HeadlessAudio::kHistory));
  EXPECT_EQ(played.back(), "Sound" + std::to_string(plays - 1));
  // The count covers the plays that have dropped out of the history as well.
  EXPECT_EQ(audio.PlayedCount(), plays);
  audio.ClearPlayed();
  EXPECT_EQ(audio.PlayedCount(), 0u);
}

TEST(HeadlessAudioTest, ListenersMayChangeTheListWhileCalled) {
  HeadlessAudio audio;
  std::vector<std::string> calls;
  // Declared before the listener because the lambda captures it by reference and reads the id only
  // when called, after the assignment.
  int onceId = 0;
  onceId = audio.AddPlayListener([&](const std::string& rName, bool) {
    calls.push_back("once:" + rName);
    // The handler goes on using its captures after removing itself, so it has to stay alive until
    // it returns. Removing it must not make the play skip the listener behind it either.
    audio.RemovePlayListener(onceId);
    audio.AddPlayListener([&](const std::string& rInner, bool) { calls.push_back("later:" + rInner); });
  });
  int keptId = audio.AddPlayListener([&](const std::string& rName, bool) { calls.push_back("kept:" + rName); });
  audio.Play("Shot");  // the listener added meanwhile hears only later plays
  audio.RemovePlayListener(keptId);
  audio.Play("Win");
  EXPECT_EQ(calls, (std::vector<std::string>{"once:Shot", "kept:Shot", "later:Win"}));
}

}  // namespace
