// artgen: paints every sprite of the game in code and writes the atlases
// (QOI + JSON) to assets/SpriteAtlas and previews of the skins and a mock
// board to docs/art.
//
//   artgen [repository root]    (default: the current folder)
//   artgen --icons FOLDER        the web build's app icons only
//
// Deterministic: the same build writes the same bytes. Exits non-zero when
// anything cannot be packed or written.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>
#include <string>

#include "AtlasWriter.h"
#include "BackgroundPainter.h"
#include "BallPainter.h"
#include "BoardPainter.h"
#include "EffectPainter.h"
#include "IconPainter.h"
#include "PlayFieldPainter.h"
#include "PreviewPainter.h"
#include "TextPainter.h"
#include "UiPainter.h"

// The game's logo for the splash: the app icon's picture with the name in
// chunky letters across its foot.
static Sprite Logo(TextPainter& rText) {
  constexpr int kWidth = 660, kHeight = 450, kIcon = 285;
  Canvas logo(kWidth, kHeight);
  Canvas icon = IconPainter::Paint(kIcon, false);
  logo.Draw(icon, (kWidth - kIcon) / 2, 3);
  rText.DrawChunky(logo, "Drop Game", 99, kWidth / 2.0f, 366, Hex(0xFFF3A8), Hex(0xFFB02E), Hex(0x262B5E), 9, 0.45f);
  return MakeSprite("logo", std::move(logo));
}

int main(int argc, char** argv) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "artgen: paints the game's atlases into ROOT/assets/SpriteAtlas and previews into ROOT/docs/art\n"
        "usage: artgen [ROOT]            (default: the current folder)\n"
        "       artgen --icons FOLDER    the web app's icons\n");
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--icons") {
    // The sizes browsers and home screens ask for: 180 (iOS), 192 and 512
    // (manifest), and maskable 192 and 512.
    std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    bool written = true;
    for (int size : {180, 192, 512}) {
      written =
          IconPainter::Paint(size, false).SavePng((folder / ("icon-" + std::to_string(size) + ".png")).string()) &&
          written;
    }
    for (int size : {192, 512}) {
      written = IconPainter::Paint(size, true)
                    .SavePng((folder / ("icon-maskable-" + std::to_string(size) + ".png")).string()) &&
                written;
    }
    if (!written) std::fprintf(stderr, "artgen: cannot write the icons\n");
    return written ? 0 : 1;
  }
  if (argc > 2 || (argc == 2 && (argv[1][0] == '-' || !std::filesystem::is_directory(argv[1])))) {
    std::fprintf(stderr, "artgen: %s; see artgen --help\n",
                 argc > 2            ? "takes one repository root"
                 : argv[1][0] == '-' ? "unknown option"
                                     : "the root is not a folder");
    return 2;
  }
  std::filesystem::path root = argc > 1 ? argv[1] : ".";
  std::filesystem::path atlasFolder = root / "assets" / "SpriteAtlas";
  std::filesystem::path docsFolder = root / "docs" / "art";
  std::filesystem::create_directories(atlasFolder);
  std::filesystem::create_directories(docsFolder);

  TextPainter text;
  if (!text.Ready()) {
    std::fprintf(stderr, "artgen: no Noto Sans CJK font found\n");
    return 1;
  }
  struct Atlas {
    std::string Name;
    std::vector<Sprite> Sprites;
  };
  std::vector<Atlas> atlases = {
      {"BallSprite", BallPainter(text).Paint()},
      {"Board", BoardPainter(text).Paint()},
      {"Background", BackgroundPainter().Paint()},
      {"Effects", EffectPainter().Paint()},
      {"UI", UiPainter().Paint()},
  };
  const PlayFieldPainter field;
  auto append = [&](const std::string& rAtlas, std::vector<Sprite> rMore) {
    for (Atlas& atlas : atlases) {
      if (atlas.Name == rAtlas) atlas.Sprites.insert(atlas.Sprites.end(), rMore.begin(), rMore.end());
    }
  };
  append("Board", field.BoardSprites());
  append("Effects", field.EffectSprites());
  append("Background", field.Backdrops());
  append("UI", {Logo(text)});

  AtlasWriter writer(atlasFolder.string());
  std::map<std::string, const Sprite*> byName;
  for (const Atlas& atlas : atlases) {
    if (!writer.Write(atlas.Name, atlas.Sprites)) {
      std::fprintf(stderr, "artgen: %s\n", writer.Error().c_str());
      return 1;
    }
    for (const Sprite& s : atlas.Sprites) byName[s.Name] = &s;
  }

  PreviewPainter preview(byName, text);
  if (!preview.BallSkins().SavePng((docsFolder / "ball_skins.png").string()) ||
      !preview.MockBoard().SavePng((docsFolder / "mock_board.png").string())) {
    std::fprintf(stderr, "artgen: cannot write the previews\n");
    return 1;
  }
  return 0;
}
