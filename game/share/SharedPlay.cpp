#include "game/share/SharedPlay.h"

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "game/model/Model.h"
#include "game/play/DropGame.h"
#include "game/play/LevelLoader.h"

namespace {

// Once the board is in (its load waits twice) the toast is not hidden by the
// transition.
engine::Task ToastWhenIn(std::string rText) {
  co_await engine::WaitSeconds(2 * DropGame::kLoadWaitSeconds);
  Model::Instance().MessageBox().ShowToast(rText);
}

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
  DropGame::Instance->PlayShared(LevelLoader::FromJson(decoded.Value.Level, "Shared board"),
                                 [rCode](int nStars) { SharedBoards::RecordWin(rCode, nStars); });
  engine::StartTask(ToastWhenIn((name.empty() ? "" : name + ": ") + SharedBoards::VerdictText(rVerdict)));
  return true;
}

void SharedPlay::Refuse(ShareCode::Fault eWhy) {
  Model::Instance().MessageBox().ShowToast(Model::Instance().Language().GetLanguage(ShareCode::MessageId(eWhy)));
}
