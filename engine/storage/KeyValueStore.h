#pragma once
// The platform's persistent key-value store, on SQLite.
//
// Every write is durable when the call returns, unless Unsaved() says
// otherwise. Keys are case-sensitive. A value keeps its kind: a getter of
// another kind than the stored value reads it as absent (GetInt of a float
// gives 0). The store never throws.
//
// At open the whole file is checked (the database's own integrity check, the
// table's shape, each row's checksum) and a write is tried; a file that
// fails, or that turns out damaged later, is moved aside to
// "<path>.damaged-<unix time>" (kept for recovery) and the store goes on with
// a fresh one. A file that reads but does not take writes (read-only, a full
// disk, a lock held by another process) is not damaged: it is read as it is.
// Another process on the same file is waited for (a second), while the store
// opens as at each write. Where the file cannot take a write, the write is
// kept in memory, reads see it, Unsaved() turns true, and every later write
// tries again to save everything held.
// A held write never puts a value over one the file holds unless the store
// had read the file when it was made: defaults, and every value of a run
// that could not read the file, go only where the file holds none, and
// additions are added to what the file holds.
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
  // A default: written only where the store holds nothing under the key,
  // never over a value the file holds (also one it could not read).
  void SetIntIfAbsent(const std::string& rKey, int32_t nValue);
  void SetFloatIfAbsent(const std::string& rKey, float rValue);
  void SetStringIfAbsent(const std::string& rKey, const std::string& rValue);
  // A credit: adds to the integer (0 when absent or of another kind), kept in
  // the int range. Read and write are one step of the file, so credits made
  // at once by two processes all count.
  void AddInt(const std::string& rKey, int32_t nDelta);
  // Runs rWrites and saves the writes it makes together: after a crash the
  // file holds all of them or none. Calls inside rWrites join the outer one.
  void WriteTogether(const std::function<void()>& rWrites);
  // True while some written values are held in memory only, because the file
  // could not take them; each later write tries again.
  bool Unsaved() const;
  // False while the file does not take writes (the last try failed: it is
  // read-only, the disk is full, another process holds it); then writes are
  // held, see Unsaved().
  bool Writable() const;
  const std::string& Path() const;

  // $DROPGAME_STORE if set, else Paths::DataFolder() + "/store.db".
  static std::string DefaultPath();

 private:
  class Database;
  std::string mPath;
  std::unique_ptr<Database> mDatabase;
};

}  // namespace engine
