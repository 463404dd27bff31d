// The share-code decoder on arbitrary input: as a code's text, and as a
// code's bytes with a good checksum added (so that the search gets past
// it). A code is refused or gives a board the loader takes, and that board,
// its proof and whether its aims are exact come back unchanged through a
// code of their own.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/play/LevelLoader.h"
#include "game/share/ShareCode.h"

namespace {

void Check(const std::string& rCode) {
  const ShareCode::Decoded decoded = ShareCode::Decode(rCode);
  if (decoded.Why != ShareCode::Fault::None) {
    if (!decoded.Value.Level.is_null()) std::abort();  // a refusal leaves nothing behind
    return;
  }
  LevelLoader::FromJson(decoded.Value.Level, "Share/Board");  // throws (and fails the run) if the loader refuses
  std::string why;
  const std::string again = ShareCode::Encode(decoded.Value.Level, decoded.Value.Proof, why, decoded.Value.ExactAims);
  if (again.empty()) std::abort();
  const ShareCode::Decoded twice = ShareCode::Decode(again);
  if (twice.Why != ShareCode::Fault::None || twice.Value.Level != decoded.Value.Level ||
      twice.Value.Proof != decoded.Value.Proof || twice.Value.ExactAims != decoded.Value.ExactAims) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  Check(std::string(reinterpret_cast<const char*>(pData), nSize));
  std::vector<uint8_t> bytes(pData, pData + nSize);
  const uint32_t crc = ShareCode::Crc32(bytes.data(), bytes.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  Check(ShareCode::ToText(bytes));
  return 0;
}
