#pragma once
// The platform's persistent key-value store, on SQLite.
//
// Every write is durable when the call returns. Keys are case-sensitive. A
// value keeps its kind: a getter of another kind than the stored value reads
// it as absent (GetInt of a float gives 0). A damaged database file is moved
// aside to "<path>.damaged-<unix time>" and the store goes on with a fresh
// one; other failures are logged and the call does nothing. The store never
// throws.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class KeyValueStore {
 public:
  // Opens or creates the database file; parent folders are created.
  explicit KeyValueStore(const std::string& rPath);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool HasKey(const std::string& rKey) const;  // whatever kind the value has
  void SetInt(const std::string& rKey, int32_t nValue);
  void SetFloat(const std::string& rKey, float rValue);  // NaN reads back as the fallback
  void SetString(const std::string& rKey, const std::string& rValue);
  int32_t GetInt(const std::string& rKey) const;                   // 0 when absent
  float GetFloat(const std::string& rKey, float rFallback) const;  // fallback when absent
  std::string GetString(const std::string& rKey) const;            // "" when absent
  const std::string& Path() const;

  // $DROPGAME_STORE if set, else Paths::DataFolder() + "/store.db".
  static std::string DefaultPath();

 private:
  class Database;
  std::string mPath;
  std::unique_ptr<Database> mDatabase;
};

}  // namespace engine
