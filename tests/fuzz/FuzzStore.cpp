// The key-value store opening arbitrary bytes as its file: it opens (the
// file kept, or set aside for a fresh one), reads, takes a default, a write
// and a credit and reads them back, and never crashes.
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/storage/KeyValueStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string folder = fuzz::Scratch() + "/store";
  std::filesystem::remove_all(folder);
  fuzz::WriteFile(folder + "/store.db", pData, nSize);
  {
    engine::KeyValueStore store(folder + "/store.db");
    for (const char* key : {"cur_level", "player_coin", "name", "volume"}) {
      store.HasKey(key);
      store.GetInt(key);
      store.GetString(key);
      store.GetFloat(key, 0.5f);
    }
    store.SetIntIfAbsent("cur_level", 1);
    store.SetInt("player_coin", 250);
    store.AddInt("player_coin", 5);
    // A store that opened must be usable: what it took, it gives back.
    if (!store.Unsaved() && store.GetInt("player_coin") != 255) __builtin_trap();
    if (!store.HasKey("cur_level")) __builtin_trap();
  }
  return 0;
}
