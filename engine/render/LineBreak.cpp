/*
 * Splits UTF-8 text into lines by asking the caller's measure function how wide each candidate is,
 * with no state kept between calls. Break goes paragraph by paragraph and decodes those with CJK
 * characters or zero-width spaces into glyphs, whose phrases BreakParagraph packs greedily into
 * lines; other paragraphs pass through whole. WrapWords is a separate path that never decodes: it
 * cuts at ASCII spaces alone, then tries to give a lonely last word a partner.
 */
#include "engine/render/LineBreak.h"

#include <cctype>

namespace engine {

namespace {

constexpr char32_t kZeroWidthSpace = 0x200B;

struct Glyph {
  char32_t Code = 0;
  std::string Bytes;
};

// The lead byte gives the length and each following byte adds six bits: E3 81 82 goes 0x3, 0xC1,
// 0x3042. A byte that starts no sequence becomes a glyph of its own, so joining all Bytes gives
// the input back.
std::vector<Glyph> Decode(const std::string& rText) {
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < rText.size();) {
    const auto c = static_cast<unsigned char>(rText[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short by the end of the text is taken byte by byte, which keeps the reads
    // below in bounds.
    if (i + n > rText.size()) n = 1;
    char32_t code = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(rText[i + k]) & 0x3F);
    glyphs.push_back({code, rText.substr(i, n)});
    i += n;
  }
  return glyphs;
}

bool IsCjk(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// Closing punctuation: a line may end after it and must not start with it.
bool IsClosing(char32_t c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3009:
    case 0x300B:
    case 0x2026:
    case 0xFF5E:
    case '!':
    case '?':
    case ',':
    case '.':
    case ':':
    case ';':
    case ')':
      return true;
    default:
      return false;
  }
}

// Small kana and the long-vowel mark belong to the character before them.
bool IsSmallKana(char32_t c) {
  switch (c) {
    case 0x30FC:
    case 0x3041:
    case 0x3043:
    case 0x3045:
    case 0x3047:
    case 0x3049:
    case 0x3063:
    case 0x3083:
    case 0x3085:
    case 0x3087:
    case 0x30A1:
    case 0x30A3:
    case 0x30A5:
    case 0x30A7:
    case 0x30A9:
    case 0x30C3:
    case 0x30E3:
    case 0x30E5:
    case 0x30E7:
      return true;
    default:
      return false;
  }
}

// Takes glyphs from nFrom up to but not including nTo. Zero-width spaces are dropped here, so they
// are neither measured nor passed on to a finished line.
std::string Join(const std::vector<Glyph>& rGlyphs, size_t nFrom, size_t nTo) {
  std::string s;
  for (size_t i = nFrom; i < nTo; ++i) {
    if (rGlyphs[i].Code != kZeroWidthSpace) s += rGlyphs[i].Bytes;
  }
  return s;
}

std::string TrimEnd(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One paragraph (no "\n"): greedy over the phrases, each ending at a break
// opportunity.
void BreakParagraph(const std::vector<Glyph>& rGlyphs, int rMaxWidth, const LineBreak::Measure& rMeasure,
                    std::vector<std::string>& rLines) {
  // Phrase ends: index one past the last glyph of each phrase.
  std::vector<size_t> ends;
  for (size_t i = 0; i < rGlyphs.size(); ++i) {
    const char32_t c = rGlyphs[i].Code;
    const char32_t next = i + 1 < rGlyphs.size() ? rGlyphs[i + 1].Code : 0;
    const bool last = i + 1 == rGlyphs.size();
    // ASCII punctuation inside a number or a word ("2.5", "a,b") is no break.
    const bool inWord = c < 0x80 && next < 0x80 && std::isalnum(static_cast<int>(next));
    // In a run of closing marks only the last ends the phrase, and a space after a mark ends it
    // instead, so the run and its space stay together.
    if (last || c == ' ' || c == kZeroWidthSpace || (IsClosing(c) && !IsClosing(next) && next != ' ' && !inWord))
      ends.push_back(i + 1);
  }
  std::string line;
  size_t start = 0;
  for (size_t end : ends) {
    const std::string phrase = Join(rGlyphs, start, end);
    // An empty line takes its phrase unmeasured; the loop below deals with one that is too wide.
    // Trailing spaces are trimmed before measuring, since they vanish at a break and must not
    // force one.
    if (line.empty() || rMeasure(TrimEnd(line + phrase)) <= rMaxWidth) {
      line += phrase;
    } else {
      rLines.push_back(TrimEnd(line));
      line = phrase;
    }
    // A phrase wider than a line: split it between characters, keeping
    // closing punctuation and small kana with the character before.
    while (rMeasure(TrimEnd(line)) > rMaxWidth) {
      const std::vector<Glyph> glyphs = Decode(line);
      // Starting at one glyph makes each split shorten the line, so the loop ends even if a single
      // glyph is too wide. At one unit per glyph and a limit of 5, "ありません。" first fits 5, then
      // backs up to 4 because 。 may not lead, giving "ありませ" and "ん。".
      size_t fit = 1;
      while (fit < glyphs.size() && rMeasure(Join(glyphs, 0, fit + 1)) <= rMaxWidth) ++fit;
      while (fit > 1 && fit < glyphs.size() && (IsClosing(glyphs[fit].Code) || IsSmallKana(glyphs[fit].Code))) --fit;
      if (fit >= glyphs.size()) break;
      rLines.push_back(TrimEnd(Join(glyphs, 0, fit)));
      line = Join(glyphs, fit, glyphs.size());
    }
    start = end;
  }
  rLines.push_back(TrimEnd(line));
}

}  // namespace

bool LineBreak::NeedsPhraseBreaks(const std::string& rText) {
  for (const Glyph& g : Decode(rText)) {
    if (g.Code == kZeroWidthSpace || IsCjk(g.Code)) return true;
  }
  return false;
}

std::vector<std::string> LineBreak::Break(const std::string& rText, int rMaxWidth, const Measure& rMeasure) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (true) {
    const size_t nl = rText.find('\n', from);
    const std::string paragraph = rText.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    // Each paragraph is judged by itself, so one text can mix wrapped and untouched ones. A limit
    // of zero or less turns wrapping off.
    if (!NeedsPhraseBreaks(paragraph) || rMaxWidth <= 0) {
      lines.push_back(paragraph);
    } else {
      BreakParagraph(Decode(paragraph), rMaxWidth, rMeasure, lines);
    }
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return lines;
}

std::string LineBreak::BreakJoined(const std::string& rText, int rMaxWidth, const Measure& rMeasure) {
  std::string joined;
  const std::vector<std::string> lines = Break(rText, rMaxWidth, rMeasure);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  return joined;
}

std::string LineBreak::WrapWords(const std::string& rText, int rMaxWidth, const Measure& rMeasure) {
  std::string joined;
  size_t from = 0;
  while (true) {
    const size_t nl = rText.find('\n', from);
    const std::string paragraph = rText.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    std::vector<std::string> lines;
    size_t at = 0;
    // The end position is included, so an empty paragraph still yields one empty line and blank
    // lines survive.
    while (at <= paragraph.size()) {
      size_t end = paragraph.find(' ', at);
      if (end == std::string::npos) end = paragraph.size();
      const std::string word = paragraph.substr(at, end - at);
      if (lines.empty()) {
        lines.push_back(word);
      } else if (const std::string longer = lines.back() + " " + word; rMeasure(longer) <= rMaxWidth) {
        lines.back() = longer;
      } else {
        lines.push_back(word);
      }
      at = end + 1;
    }
    // With a limit of 9 at one unit per character, "Give us 5" and "stars!" become "Give us" and
    // "5 stars!". The line before must contain a space, or giving up its word would leave it
    // empty.
    if (lines.size() >= 2 && lines.back().find(' ') == std::string::npos) {
      std::string& before = lines[lines.size() - 2];
      const size_t space = before.rfind(' ');
      if (space != std::string::npos) {
        const std::string last = before.substr(space + 1) + " " + lines.back();
        if (rMeasure(last) <= rMaxWidth) {
          before.erase(space);
          lines.back() = last;
        }
      }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      // After an empty first paragraph joined is still empty, so the test on from is what keeps a
      // leading newline.
      if (!joined.empty() || i > 0 || from > 0) joined += '\n';
      joined += lines[i];
    }
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return joined;
}

}  // namespace engine
