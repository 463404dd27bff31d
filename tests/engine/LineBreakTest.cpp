// Phrase breaking for Chinese and Japanese, measured with one unit a
// character so that the cases read at a glance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/LineBreak.h"

namespace {

// One unit per code point (a UTF-8 lead byte).
int Units(const std::string& rText) {
  int n = 0;
  for (unsigned char c : rText) n += (c & 0xC0) != 0x80;
  return n;
}

using Lines = std::vector<std::string>;

TEST(LineBreakTest, CjkBreaksAtPhrasesAndPunctuationNeverInsideAWord) {
  struct Case {
    const char* Text;
    int Width;
    Lines Expected;
  } cases[] = {
      // The width alone would end the first line at "ありませ".
      {"現在視聴できる動画がありません。時間をおいて", 16, {"現在視聴できる動画がありません。", "時間をおいて"}},
      // ... and here at "五星好".
      {"喜歡這款遊戲嗎？給我們五星好評吧！", 11, {"喜歡這款遊戲嗎？", "給我們五星好評吧！"}},
      // Zero-width spaces from the table mark the phrases, and vanish.
      {"ゲームを\u200B楽しんで\u200Bいますか？", 9, {"ゲームを楽しんで", "いますか？"}},
      // A phrase longer than a line splits between characters, but never
      // before closing punctuation, a small kana or the long-vowel mark.
      {"ドラッグで狙って指を離して発射！", 8, {"ドラッグで狙って", "指を離して発射！"}},
      {"あいうえおかきく。", 8, {"あいうえおかき", "く。"}},
      {"あいうえおかきっと", 7, {"あいうえおか", "きっと"}},
      // Hard breaks stay; spaces are break opportunities too.
      {"第1關\n關卡", 10, {"第1關", "關卡"}},
      {"金幣 +40", 20, {"金幣 +40"}},
      {"金幣 +40", 3, {"金幣", "+40"}},
      // A decimal point is part of its number.
      {"小球會以2.5倍速度飛出", 8, {"小球會以2.5倍", "速度飛出"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(engine::LineBreak::Break(c.Text, c.Width, Units), c.Expected);
  }
}

TEST(LineBreakTest, TextsWithoutCjkAreLeftToTheFrontEndsWrap) {
  EXPECT_FALSE(engine::LineBreak::NeedsPhraseBreaks("Not enough coins! Try again later."));
  EXPECT_FALSE(engine::LineBreak::NeedsPhraseBreaks("코인이 부족합니다"));  // Korean spaces its words
  EXPECT_EQ(engine::LineBreak::Break("Not enough coins! Try again later.", 5, Units),
            Lines{"Not enough coins! Try again later."});
  EXPECT_TRUE(engine::LineBreak::NeedsPhraseBreaks("a\u200Bb"));
  EXPECT_EQ(engine::LineBreak::BreakJoined("ありません。時間", 6, Units), "ありません。\n時間");
}

// Spaced text, one unit a character: the wrap at spaces the front-end does,
// but never a last line of one word the line before could partner.
TEST(LineBreakTest, SpacedTextWrapsAtSpacesWithoutAWidow) {
  struct Case {
    const char* Text;
    int Width;
    const char* Expected;
  } cases[] = {
      {"Enjoying the game? Give us 5 stars!", 29, "Enjoying the game? Give us\n5 stars!"},
      {"Give us 5 stars!", 40, "Give us 5 stars!"},                      // one line
      {"Reward in 5 s\nClosing now", 20, "Reward in 5 s\nClosing now"},  // hard breaks stay
      {"aaaa bbbb cccc", 9, "aaaa\nbbbb cccc"},                          // the partner comes down
      {"aaaaaaaa bbbbbbbb", 9, "aaaaaaaa\nbbbbbbbb"},                    // none to spare: one word each
      {"aaaaaaaaaaaa bb", 9, "aaaaaaaaaaaa\nbb"},                        // a word wider than a line stands alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(engine::LineBreak::WrapWords(c.Text, c.Width, Units), c.Expected);
  }
}

}  // namespace
