#pragma once
// Test helper: makes SQLite see the store's file as the system would show
// it in a place the test cannot make (tests run as root, where a file of
// mode 444 still takes writes). While a SqliteFault lives, SQLite's default
// file system is a wrapper around the real one that either opens every
// database file for reading only, as the system does for a file of another
// owner or of mode 444 (its -wal and -shm still open as usual), or opens
// nothing at all, as for a disk not mounted or a folder without access.
// Only one may live at a time.
#include <sqlite3.h>

#include <cstring>

class SqliteFault {
 public:
  enum class Kind { ReadOnlyFile, NothingOpens };

  explicit SqliteFault(Kind nKind) {
    sqlite3_initialize();
    Real() = sqlite3_vfs_find(nullptr);
    std::memcpy(&Wrapper(), Real(), sizeof(sqlite3_vfs));
    Wrapper().zName = "store-fault";
    Wrapper().pNext = nullptr;
    Wrapper().xOpen = &Open;
    Current() = nKind;
    sqlite3_vfs_register(&Wrapper(), 1);
  }
  ~SqliteFault() { sqlite3_vfs_unregister(&Wrapper()); }
  SqliteFault(const SqliteFault&) = delete;
  SqliteFault& operator=(const SqliteFault&) = delete;

 private:
  static sqlite3_vfs*& Real() {
    static sqlite3_vfs* real = nullptr;
    return real;
  }
  static sqlite3_vfs& Wrapper() {
    static sqlite3_vfs wrapper{};
    return wrapper;
  }
  static Kind& Current() {
    static Kind kind = Kind::ReadOnlyFile;
    return kind;
  }

  // As the real file system does itself when the system refuses to open a
  // database for writing: it opens it for reading and says so in pOutFlags.
  static int Open(sqlite3_vfs*, sqlite3_filename pName, sqlite3_file* pFile, int nFlags, int* pOutFlags) {
    if (Current() == Kind::NothingOpens) return SQLITE_CANTOPEN;
    if (nFlags & SQLITE_OPEN_MAIN_DB) {
      nFlags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      nFlags |= SQLITE_OPEN_READONLY;
    }
    return Real()->xOpen(Real(), pName, pFile, nFlags, pOutFlags);
  }
};
