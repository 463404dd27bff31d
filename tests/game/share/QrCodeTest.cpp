// The QR codes of share links: the module matrix is the one libqrencode's
// own test expects, a link as long as any board's fits, and the image has
// its quiet zone.
#include <gtest/gtest.h>

#include <string>

#include "game/share/QrCode.h"

namespace {

// libqrencode's test vector: "01234567" in version 1 at level M, dark as '#'.
constexpr const char* kKnown[] = {
    "#######..#.##.#######", "#.....#..####.#.....#", "#.###.#.#.....#.###.#", "#.###.#.##....#.###.#",
    "#.###.#.#.###.#.###.#", "#.....#.#...#.#.....#", "#######.#.#.#.#######", "........#..##........",
    "#.#####..#..#.#####..", "...#.#.##.#.#..#.##..", "..#...##.#.#.#..#####", "....#....#.....####..",
    "...######..#.#..#....", "........#.#####..##..", "#######..##.#.##.....", "#.....#.#.#####...#.#",
    "#.###.#.#...#..#.##..", "#.###.#.##..#..#.....", "#.###.#.#.##.#..#.#..", "#.....#........##.##.",
    "#######.####.#..#.#..",
};

TEST(QrCodeTest, TheMatrixIsTheLibrarysKnownOne) {
  const std::optional<QrCode> code = QrCode::Encode("01234567");
  ASSERT_TRUE(code);
  ASSERT_EQ(code->Version(), 1);
  ASSERT_EQ(code->Size(), 21);
  for (int y = 0; y < 21; ++y) {
    std::string row;
    for (int x = 0; x < 21; ++x) row += code->Dark(x, y) ? '#' : '.';
    EXPECT_EQ(row, kKnown[y]) << "row " << y;
  }
}

TEST(QrCodeTest, ALinkAsLongAsAnyBoardsFitsAndTooMuchTextDoesNot) {
  // The longest shipped board's code with its proof is under 600 characters.
  const std::string link = "https://play.dropgame.app/#play=" + std::string(700, 'Q') + "-_az09";
  const std::optional<QrCode> code = QrCode::Encode(link);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->Size(), 17 + 4 * code->Version());
  EXPECT_LE(code->Version(), 40);
  EXPECT_FALSE(QrCode::Encode(std::string(3000, 'x')));  // past version 40 at level M
}

TEST(QrCodeTest, TheImageHasAQuietZoneAndScaledModules) {
  const std::optional<QrCode> code = QrCode::Encode("01234567");
  ASSERT_TRUE(code);
  constexpr int kScale = 3;
  const int side = code->PixelSize(kScale);
  ASSERT_EQ(side, (21 + 2 * QrCode::kQuietModules) * kScale);
  const std::vector<uint8_t> rgba = code->Rgba(kScale);
  ASSERT_EQ(rgba.size(), static_cast<size_t>(side * side * 4));
  const auto black = [&](int nX, int nY) { return rgba[static_cast<size_t>((nY * side + nX) * 4)] == 0; };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int mx = x / kScale - QrCode::kQuietModules, my = y / kScale - QrCode::kQuietModules;
      const bool inside = mx >= 0 && my >= 0 && mx < 21 && my < 21;
      ASSERT_EQ(black(x, y), inside && code->Dark(mx, my)) << x << "," << y;
      ASSERT_EQ(rgba[static_cast<size_t>((y * side + x) * 4 + 3)], 255);
    }
  }
}

}  // namespace
