// artgen: paints every sprite of the game in code and writes the atlases
// (PNG + JSON) to assets/SpriteAtlas and previews of the skins and a mock
// board to docs/art.
//
//   artgen [repository root]    (default: the current folder)
//
// Deterministic: the same build writes the same bytes. Exits non-zero when
// anything cannot be packed or written.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>
#include <string>

#include "AtlasWriter.h"
#include "BackgroundPainter.h"
#include "BallPainter.h"
#include "BoardPainter.h"
#include "EffectPainter.h"
#include "PlayFieldPainter.h"
#include "PreviewPainter.h"
#include "TextPainter.h"
#include "UiPainter.h"

int main(int argc, char** argv) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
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
