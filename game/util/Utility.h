#pragma once
// Small stateless helpers. Random draws come from engine::Random::Shared(),
// so recorded runs replay.
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

class Utility {
 public:
  // Short form with truncating division: 999, 1K (1000 to 999999), 1M (to
  // 999999999), "NaN" above. Negative numbers stay plain.
  static std::string NumberToString(int nNumber);

  // Two passes of swaps, each drawing j from [0, i) so that every step
  // moves; works on arrays, std::array and std::vector.
  template <class TSequence>
  static void Shuffle(TSequence& rSequence) {
    using std::swap;
    const int count = static_cast<int>(std::size(rSequence));
    if (count < 2) return;
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = count - 1; i >= 1; --i) swap(rSequence[i], rSequence[engine::Random::Shared().Range(0, i)]);
    }
  }

  // One channel 0.325, one 1 and one in between, in random order: never dark,
  // never grey. Alpha 1.
  static engine::Color RandomColor();
  static engine::Vector2 RandomVector2();  // uniform inside the unit circle
  // True with chance nProbility in nRange.
  static bool ProbilityHappen(int nProbility, int nRange);
  // "3|10|-2" -> {3, 10, -2}; "" -> {}. Throws FormatError for a piece that
  // is not a 32-bit integer (an empty piece included); white space around a
  // number is allowed.
  static std::vector<int> StringIntArray2IntList(const std::string& rString);
};
