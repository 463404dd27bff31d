// The key-value store in the browser: the same class as on the desktop, kept
// in IndexedDB by the page (web/page.js) instead of SQLite.
//
// The page reads the whole store before the game starts; reads are served
// from memory. Each write (or each group of WriteTogether) is handed to
// IndexedDB before the call returns, in one transaction of puts alone with
// strict durability, committed at once: the browser completes it in its own
// process, also when the tab or the browser is closed right after
// (tests/web), and it is on disk a few milliseconds later; only a browser
// killed within those loses it. Only the default path is kept; any other
// path (a script's store, a screenshot run's) lives in memory for the run. A
// damaged IndexedDB store is set aside by the page before the game starts,
// which then starts from defaults.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {

namespace {

// clang-format off
EM_JS(char*, dropgame_store_snapshot, (), {
  const text = Module.dropgameStore ? Module.dropgameStore.snapshot() : "[]";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// [[key, value, kind], ...] in one transaction: all are kept, or none. A
// record may end in "default" (kept only where the store holds no value
// under its key) or in "add", n (n added to the integer the store holds).
EM_JS(void, dropgame_store_put_all, (const char* pRecords), {
  if (!Module.dropgameStore) return;
  Module.dropgameStore.putAll(JSON.parse(UTF8ToString(pRecords)));
});
// Writes IndexedDB refused (the quota full), held by the page for the next.
EM_JS(int, dropgame_store_held, (), {
  return Module.dropgameStore && Module.dropgameStore.held.length > 0 ? 1 : 0;
});
EM_JS(int, dropgame_store_failing, (), {
  return Module.dropgameStore && Module.dropgameStore.failing ? 1 : 0;
});
// clang-format on

}  // namespace

class KeyValueStore::Database {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  explicit Database(bool bKept) : mKept(bKept) {
    if (!mKept) return;
    char* text = dropgame_store_snapshot();
    nlohmann::json entries = nlohmann::json::parse(text, nullptr, false);
    free(text);
    if (!entries.is_array()) {
      Log::Error("Store: the page gave no readable snapshot; starting from defaults");
      return;
    }
    // [key, kind, value]: kind 0 int, 1 float (null for NaN), 2 text.
    for (const auto& entry : entries) {
      if (!entry.is_array() || entry.size() != 3 || !entry[0].is_string() || !entry[1].is_number_integer()) continue;
      const std::string key = entry[0];
      const int kind = entry[1];
      const auto& value = entry[2];
      if (kind == 0 && value.is_number_integer())
        mValues[key] = static_cast<int32_t>(value.get<int64_t>());
      else if (kind == 1 && (value.is_number() || value.is_null()))
        mValues[key] = value.is_null() ? std::nanf("") : value.get<float>();
      else if (kind == 2 && value.is_string())
        mValues[key] = value.get<std::string>();
    }
  }

  const Value* Find(const std::string& rKey) const {
    auto it = mValues.find(rKey);
    return it == mValues.end() ? nullptr : &it->second;
  }

  void Write(const std::string& rKey, Value rValue, bool bDefault) {
    if (bDefault && mValues.count(rKey)) return;
    if (mKept) {
      nlohmann::json record = Record(rKey, rValue);
      if (bDefault) record.push_back("default");
      mBatch.push_back(std::move(record));
    }
    mValues[rKey] = std::move(rValue);
    if (mBatchDepth == 0) Flush();
  }

  void Add(const std::string& rKey, int32_t nDelta) {
    const int32_t* held = mValues.count(rKey) ? std::get_if<int32_t>(&mValues[rKey]) : nullptr;
    const int32_t sum = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(held ? *held : 0) + nDelta, INT32_MIN, INT32_MAX));
    if (mKept) {
      nlohmann::json record = Record(rKey, sum);
      record.push_back("add");
      record.push_back(nDelta);
      mBatch.push_back(std::move(record));
    }
    mValues[rKey] = sum;
    if (mBatchDepth == 0) Flush();
  }

  void WriteTogether(const std::function<void()>& rWrites) {
    ++mBatchDepth;
    try {
      rWrites();
    } catch (...) {
      // As on the desktop: what was written is still saved, with the next write.
      --mBatchDepth;
      throw;
    }
    if (--mBatchDepth == 0) Flush();
  }

 private:
  // The writes made since the last flush, in one transaction.
  void Flush() {
    if (mBatch.empty()) return;
    const std::string records = nlohmann::json(std::move(mBatch)).dump();
    mBatch.clear();
    dropgame_store_put_all(records.c_str());
  }

  // [key, value, kind], as the page takes it (a NaN float goes as null).
  static nlohmann::json Record(const std::string& rKey, const Value& rValue) {
    if (auto* n = std::get_if<int32_t>(&rValue)) return {rKey, *n, 0};
    if (auto* f = std::get_if<float>(&rValue)) return {rKey, std::isnan(*f) ? nlohmann::json() : nlohmann::json(*f), 1};
    return {rKey, std::get<std::string>(rValue), 2};
  }

  int mBatchDepth = 0;
  std::vector<nlohmann::json> mBatch;

  bool mKept;
  std::map<std::string, Value> mValues;
};

KeyValueStore::KeyValueStore(const std::string& rPath)
    : mPath(rPath), mDatabase(std::make_unique<Database>(rPath == DefaultPath())) {}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::HasKey(const std::string& rKey) const { return mDatabase->Find(rKey) != nullptr; }

void KeyValueStore::SetInt(const std::string& rKey, int32_t nValue) { mDatabase->Write(rKey, nValue, false); }

void KeyValueStore::SetFloat(const std::string& rKey, float rValue) { mDatabase->Write(rKey, rValue, false); }

void KeyValueStore::SetString(const std::string& rKey, const std::string& rValue) {
  mDatabase->Write(rKey, rValue, false);
}

void KeyValueStore::SetIntIfAbsent(const std::string& rKey, int32_t nValue) { mDatabase->Write(rKey, nValue, true); }

void KeyValueStore::SetFloatIfAbsent(const std::string& rKey, float rValue) { mDatabase->Write(rKey, rValue, true); }

void KeyValueStore::SetStringIfAbsent(const std::string& rKey, const std::string& rValue) {
  mDatabase->Write(rKey, rValue, true);
}

void KeyValueStore::AddInt(const std::string& rKey, int32_t nDelta) { mDatabase->Add(rKey, nDelta); }

int32_t KeyValueStore::GetInt(const std::string& rKey) const {
  const Database::Value* value = mDatabase->Find(rKey);
  const int32_t* n = value ? std::get_if<int32_t>(value) : nullptr;
  return n ? *n : 0;
}

float KeyValueStore::GetFloat(const std::string& rKey, float rFallback) const {
  const Database::Value* value = mDatabase->Find(rKey);
  const float* f = value ? std::get_if<float>(value) : nullptr;
  return f && !std::isnan(*f) ? *f : rFallback;
}

std::string KeyValueStore::GetString(const std::string& rKey) const {
  const Database::Value* value = mDatabase->Find(rKey);
  const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
  return s ? *s : "";
}

void KeyValueStore::WriteTogether(const std::function<void()>& rWrites) { mDatabase->WriteTogether(rWrites); }

// Every write is handed to IndexedDB as it is made; one it refuses (the
// origin's quota or the disk full) is held by the page and sent again with
// the next, and the page tells the game (dropgame_store_refused).
bool KeyValueStore::Unsaved() const { return dropgame_store_held() != 0; }

bool KeyValueStore::Writable() const { return dropgame_store_failing() == 0; }

const std::string& KeyValueStore::Path() const { return mPath; }

std::string KeyValueStore::DefaultPath() { return Paths::DataFolder() + "/store.db"; }

}  // namespace engine
