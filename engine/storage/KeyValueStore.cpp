#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// What SQLite says when the file is not (or no longer) a usable database.
bool IsDamage(int nCode) {
  int primary = nCode & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct StoredValue {
  int Type;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, ...
  int64_t Int = 0;
  double Real = 0;
  std::string Text;
};

// SQLite's memory from the block pool. This build of SQLite has no
// lookaside memory of its own, so every statement run (the HUD reads the
// coins every few frames) would otherwise ask the heap for its cursor.
// Each block carries its size in front.
constexpr size_t kHeader = 16;

void* PoolMalloc(int nSize) {
  const size_t size = static_cast<size_t>(nSize);
  char* block = nullptr;
  try {
    block = static_cast<char*>(BlockPool::Allocate(size + kHeader));
  } catch (const std::bad_alloc&) {
    return nullptr;  // SQLite reports it as out of memory
  }
  std::memcpy(block, &size, sizeof size);
  return block + kHeader;
}

int PoolSize(void* pMemory) {
  size_t size = 0;
  std::memcpy(&size, static_cast<char*>(pMemory) - kHeader, sizeof size);
  return static_cast<int>(size);
}

void PoolFree(void* pMemory) {
  if (!pMemory) return;
  BlockPool::Free(static_cast<char*>(pMemory) - kHeader, static_cast<size_t>(PoolSize(pMemory)) + kHeader);
}

void* PoolRealloc(void* pMemory, int nSize) {
  void* fresh = PoolMalloc(nSize);
  if (fresh && pMemory) {
    std::memcpy(fresh, pMemory, static_cast<size_t>(std::min(nSize, PoolSize(pMemory))));
    PoolFree(pMemory);
  }
  return fresh;
}

int PoolRoundup(int nSize) { return (nSize + 7) & ~7; }
int PoolInit(void*) { return SQLITE_OK; }
void PoolShutdown(void*) {}

// Before SQLite's first use in the process; later it is too late, and SQLite
// keeps its own allocator.
void UsePoolForSqlite() {
  static const bool done = [] {
    static const sqlite3_mem_methods methods{PoolMalloc, PoolFree, PoolRealloc, PoolSize,
                                             PoolRoundup, PoolInit, PoolShutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
  }();
  (void)done;
}

}  // namespace

// One SQLite connection with its two prepared statements, reused for every
// call. Keys and values only ever reach SQLite as bound parameters.
class KeyValueStore::Database {
 public:
  explicit Database(const std::string& rPath) : mPath(rPath) {
    UsePoolForSqlite();
    std::string reason;
    Opened opened = Open(reason);
    if (opened == Opened::Damaged)
      Recover(reason);
    else if (opened == Opened::Failed)
      Log::Error("Store " + mPath + " cannot be opened: " + reason);
  }
  ~Database() { Close(false); }

  template <class Bind>
  void Write(const std::string& rKey, Bind bind) {
    // A write that finds the file damaged goes again into the fresh database.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!mSet) {
        Log::Error("Store " + mPath + " is not open; \"" + rKey + "\" was not written");
        return;
      }
      int code = sqlite3_bind_text(mSet, 1, rKey.data(), static_cast<int>(rKey.size()), SQLITE_STATIC);
      if (code == SQLITE_OK) code = bind(mSet);
      if (code == SQLITE_OK) code = sqlite3_step(mSet);
      sqlite3_reset(mSet);
      if (code == SQLITE_DONE) return;
      std::string message = sqlite3_errmsg(mDb);
      if (!IsDamage(code)) {
        Log::Error("Store " + mPath + " could not write \"" + rKey + "\": " + message);
        return;
      }
      Recover(message);
    }
  }

  std::optional<StoredValue> Read(const std::string& rKey) {
    if (!mGet) return std::nullopt;
    int code = sqlite3_bind_text(mGet, 1, rKey.data(), static_cast<int>(rKey.size()), SQLITE_STATIC);
    if (code == SQLITE_OK) code = sqlite3_step(mGet);
    std::optional<StoredValue> value;
    if (code == SQLITE_ROW) {
      value = StoredValue{sqlite3_column_type(mGet, 0)};
      if (value->Type == SQLITE_INTEGER) value->Int = sqlite3_column_int64(mGet, 0);
      if (value->Type == SQLITE_FLOAT) value->Real = sqlite3_column_double(mGet, 0);
      if (value->Type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mGet, 0));
        value->Text.assign(text, static_cast<size_t>(sqlite3_column_bytes(mGet, 0)));
      }
    }
    sqlite3_reset(mGet);
    if (code == SQLITE_ROW || code == SQLITE_DONE) return value;
    std::string message = sqlite3_errmsg(mDb);
    if (IsDamage(code))
      Recover(message);  // the fresh database holds nothing, so the read stays absent
    else
      Log::Error("Store " + mPath + " could not read \"" + rKey + "\": " + message);
    return std::nullopt;
  }

 private:
  enum class Opened { Ok, Damaged, Failed };

  Opened Open(std::string& rReason) {
    std::error_code error;
    fs::path parent = fs::path(mPath).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);
    int code = sqlite3_open_v2(mPath.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // WAL with a full sync per commit: each autocommitted write is on disk
    // when its call returns.
    if (code == SQLITE_OK) code = Execute("PRAGMA journal_mode=WAL", rReason);
    if (code == SQLITE_OK) code = Execute("PRAGMA synchronous=FULL", rReason);
    if (code == SQLITE_OK) code = QuickCheck(rReason);
    if (code == SQLITE_OK)
      code = Execute("CREATE TABLE IF NOT EXISTS Store (Key TEXT PRIMARY KEY NOT NULL, Value) WITHOUT ROWID",
                     rReason);
    if (code == SQLITE_OK) code = Prepare("INSERT OR REPLACE INTO Store (Key, Value) VALUES (?1, ?2)", &mSet);
    if (code == SQLITE_OK) code = Prepare("SELECT Value FROM Store WHERE Key = ?1", &mGet);
    if (code == SQLITE_OK) return Opened::Ok;
    if (rReason.empty()) rReason = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(code);
    if (IsDamage(code)) return Opened::Damaged;
    Close(false);
    return Opened::Failed;
  }

  int Execute(const char* pSql, std::string& rReason) {
    char* message = nullptr;
    int code = sqlite3_exec(mDb, pSql, nullptr, nullptr, &message);
    if (message) {
      rReason = message;
      sqlite3_free(message);
    }
    return code;
  }

  int Prepare(const char* pSql, sqlite3_stmt** ppStatement) {
    return sqlite3_prepare_v3(mDb, pSql, -1, SQLITE_PREPARE_PERSISTENT, ppStatement, nullptr);
  }

  // A damaged page may only show here, long before a read would touch it.
  int QuickCheck(std::string& rReason) {
    sqlite3_stmt* check = nullptr;
    int code = Prepare("PRAGMA quick_check", &check);
    if (code == SQLITE_OK) code = sqlite3_step(check);
    if (code == SQLITE_ROW) {
      std::string result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      code = result == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
      if (code != SQLITE_OK) rReason = "quick_check: " + result;
    }
    sqlite3_finalize(check);
    return code;
  }

  // A damaged file keeps its write-ahead log: no checkpoint on close, so
  // nothing is folded into it or deleted.
  void Close(bool bKeepWal) {
    sqlite3_finalize(mSet);
    sqlite3_finalize(mGet);
    mSet = mGet = nullptr;
    if (!mDb) return;
    if (bKeepWal) sqlite3_db_config(mDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(mDb);
    mDb = nullptr;
  }

  // Moves the damaged file (with its -wal and -shm) aside and opens a fresh one.
  void Recover(const std::string& rReason) {
    Close(true);
    const std::string base = mPath + ".damaged-" + std::to_string(std::time(nullptr));
    std::string aside = base;
    for (int n = 2; fs::exists(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code error;
    fs::rename(mPath, aside, error);
    if (error) {
      Log::Error("Store " + mPath + " is damaged (" + rReason + ") and could not be moved to " + aside + ": " +
                 error.message());
      return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code sideError;
      if (fs::exists(mPath + suffix, sideError)) fs::rename(mPath + suffix, aside + suffix, sideError);
    }
    Log::Error("Store " + mPath + " is damaged (" + rReason + "); moved it to " + aside + " and started afresh");
    std::string reason;
    if (Open(reason) != Opened::Ok) {
      Close(true);
      Log::Error("Store " + mPath + " cannot be opened afresh: " + reason);
    }
  }

  std::string mPath;
  sqlite3* mDb = nullptr;
  sqlite3_stmt* mSet = nullptr;
  sqlite3_stmt* mGet = nullptr;
};

KeyValueStore::KeyValueStore(const std::string& rPath) : mPath(rPath), mDatabase(std::make_unique<Database>(rPath)) {}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::HasKey(const std::string& rKey) const { return mDatabase->Read(rKey).has_value(); }

void KeyValueStore::SetInt(const std::string& rKey, int32_t nValue) {
  mDatabase->Write(rKey, [nValue](sqlite3_stmt* pStatement) { return sqlite3_bind_int(pStatement, 2, nValue); });
}

void KeyValueStore::SetFloat(const std::string& rKey, float rValue) {
  mDatabase->Write(rKey, [rValue](sqlite3_stmt* pStatement) { return sqlite3_bind_double(pStatement, 2, rValue); });
}

void KeyValueStore::SetString(const std::string& rKey, const std::string& rValue) {
  mDatabase->Write(rKey, [&rValue](sqlite3_stmt* pStatement) {
    return sqlite3_bind_text(pStatement, 2, rValue.data(), static_cast<int>(rValue.size()), SQLITE_STATIC);
  });
}

int32_t KeyValueStore::GetInt(const std::string& rKey) const {
  std::optional<StoredValue> value = mDatabase->Read(rKey);
  return value && value->Type == SQLITE_INTEGER ? static_cast<int32_t>(value->Int) : 0;
}

float KeyValueStore::GetFloat(const std::string& rKey, float rFallback) const {
  std::optional<StoredValue> value = mDatabase->Read(rKey);
  return value && value->Type == SQLITE_FLOAT ? static_cast<float>(value->Real) : rFallback;
}

std::string KeyValueStore::GetString(const std::string& rKey) const {
  std::optional<StoredValue> value = mDatabase->Read(rKey);
  return value && value->Type == SQLITE_TEXT ? value->Text : "";
}

const std::string& KeyValueStore::Path() const { return mPath; }

std::string KeyValueStore::DefaultPath() {
  const char* env = std::getenv("DROPGAME_STORE");
  if (env && *env) return env;
  return Paths::DataFolder() + "/store.db";
}

}  // namespace engine
