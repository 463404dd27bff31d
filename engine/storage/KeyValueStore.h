#pragma once
// The platform's persistent key-value store, on SQLite.
//
// Every write is durable when the call returns, unless Unsaved() says
// otherwise. Keys are case-sensitive. A value keeps its kind: a getter of
// another kind than the stored value reads it as absent (GetInt of a float
// gives 0). The store never throws.
//
// At open the whole file is checked (the database's own integrity check, the
// table's shape, each row's checksum) and a write is read back; a file that
// fails, or that turns out damaged later, is moved aside to
// "<path>.damaged-<unix time>" (kept for recovery) and the store goes on with
// a fresh one. Another process on the same file is waited for (a few
// seconds). Where the file cannot take a write at all (a full disk, a
// read-only folder, a folder in its place, a lock held too long), the write
// is kept in memory, reads see it, Unsaved() turns true, and every later
// write tries again to save everything held.
#include <cstdint>
#include <functional>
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
  // Runs rWrites and saves the writes it makes together: after a crash the
  // file holds all of them or none. Calls inside rWrites join the outer one.
  void WriteTogether(const std::function<void()>& rWrites);
  // True while some written values are held in memory only, because the file
  // could not take them; each later write tries again.
  bool Unsaved() const;
  const std::string& Path() const;

  // $DROPGAME_STORE if set, else Paths::DataFolder() + "/store.db".
  static std::string DefaultPath();

 private:
  class Database;
  std::string mPath;
  std::unique_ptr<Database> mDatabase;
};

}  // namespace engine
