#pragma once
// Line breaking for texts in Chinese and Japanese, which set no spaces
// between words: a width-only wrap splits them anywhere, even inside a word
// ("ありませ/ん。"). Here a line may end only after a space, after closing
// punctuation (、。，！？…) or at a zero-width space (U+200B) that the
// language table places between phrases; a phrase longer than a whole line
// is split between characters, never before closing punctuation.
//
// Texts without CJK characters and without zero-width spaces are left to
// the front-end's own wrap (Break returns them as one line each), or to
// WrapWords.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class LineBreak {
 public:
  // Width of a run of UTF-8 text, in whatever unit rMaxWidth is in.
  using Measure = std::function<int(const std::string& rText)>;

  // Whether Break would place the breaks itself.
  static bool NeedsPhraseBreaks(const std::string& rText);
  // The lines of rText that fit rMaxWidth; "\n" in the text always breaks.
  // Zero-width spaces are removed, and spaces at a break dropped.
  static std::vector<std::string> Break(const std::string& rText, int rMaxWidth, const Measure& rMeasure);
  // The same, joined with "\n".
  static std::string BreakJoined(const std::string& rText, int rMaxWidth, const Measure& rMeasure);
  // Text with spaces between its words, wrapped at spaces to rMaxWidth and
  // joined with "\n" (which in the text always breaks), as the front-end's
  // own wrap would, except that a paragraph never ends on a line of one
  // word when the line before can spare it a partner ("Give us 5 / stars!"
  // becomes "Give us / 5 stars!"). A word wider than a line stands alone.
  static std::string WrapWords(const std::string& rText, int rMaxWidth, const Measure& rMeasure);
};

}  // namespace engine
