#include "game/share/SharedPlay.h"

#include "engine/core/Log.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/play/LevelLoader.h"
#include "game/share/DailyPlay.h"
#include "game/share/WinShare.h"

namespace {

constexpr int kCopyFirstTextId = 133;  // "Copy a share code first, then press here."

}  // namespace

bool SharedPlay::Open(const std::string& rCode, ShareVerdict rVerdict) {
  const ShareCode::Decoded decoded = ShareCode::Decode(rCode);
  if (decoded.Why != ShareCode::Fault::None || !DropGame::Instance) {
    engine::Log::Info("A share code refused: " + decoded.Detail);
    Refuse(decoded.Why == ShareCode::Fault::None ? ShareCode::Fault::Damaged : decoded.Why);
    return false;
  }
  // A proof that cannot be replayed is never taken as one.
  if (decoded.Value.Proof.empty()) rVerdict = {};
  const std::string name = decoded.Value.Name();
  SharedBoards::Add(rCode, name, rVerdict);
  // Told once the board is in, so that the transition does not hide it.
  const std::string verdict = (name.empty() ? "" : name + ": ") + SharedBoards::VerdictText(rVerdict);
  DropGame::Instance->PlayShared(
      LevelLoader::FromJson(decoded.Value.Level, "Shared board"), name,
      [rCode](int nStars) {
        // A watched run is its player's win, not this one's.
        if (!DropGame::Instance || !DropGame::Instance->Watching()) SharedBoards::RecordWin(rCode, nStars);
      },
      [verdict] { Model::Instance().MessageBox().ShowToast(verdict); });
  // The verdict, and beside it the share of random aims that win (measured
  // now when the board is new to this device).
  WinShare::Instance().Open(rCode, decoded.Value.Level.dump(), rVerdict);
  // A player's recorded run that replays to a win is watched first.
  if (decoded.Value.ExactAims && rVerdict.Proven)
    DropGame::Instance->WatchShots(DailyPlay::ShotsOf(decoded.Value.Proof));
  return true;
}

std::function<void(const std::string&)> SharedPlay::Opener;

std::string SharedPlay::CodeIn(const std::string& rText) {
  std::string text = rText;
  if (const size_t at = text.find("play="); at != std::string::npos) {
    text = text.substr(at + 5);
    text = text.substr(0, text.find('&'));
  }
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void SharedPlay::Paste(const std::string& rText) {
  const std::string code = CodeIn(rText);
  if (code.empty()) {
    Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(kCopyFirstTextId));
    return;
  }
  const ShareCode::Decoded decoded = ShareCode::Decode(code);
  if (decoded.Why != ShareCode::Fault::None) {
    engine::Log::Info("A share code refused: " + decoded.Detail);
    Refuse(decoded.Why);
    return;
  }
  if (Opener) {
    Opener(code);
  } else {
    Open(code, {});
  }
}

void SharedPlay::Refuse(ShareCode::Fault eWhy) {
  Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(ShareCode::MessageId(eWhy)));
}
