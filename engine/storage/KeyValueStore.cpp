#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// How long a write waits for another process holding the file (a second copy
// of the game, whose writes take milliseconds) before it is held in memory
// for the next try. While writes keep failing, each later try waits only
// briefly: a lock held for a minute must not stall every write of start-up.
constexpr int kBusyTimeoutMs = 1000;
constexpr int kRetryBusyTimeoutMs = 10;
constexpr int kBusyRetryPauseMs = 5;  // between tries of an open SQLite did not wait for

// The table as this build makes it. A file of the earlier build (no Sum) is
// brought up to it; a table of any other shape is not ours to write into.
constexpr const char* kTableShape = "Store (Key TEXT PRIMARY KEY NOT NULL, Value, Sum INTEGER) WITHOUT ROWID";
constexpr const char* kEarlierTable = "CREATE TABLE Store (Key TEXT PRIMARY KEY NOT NULL, Value) WITHOUT ROWID";

// What SQLite says when the file is not (or no longer) a usable database.
bool IsDamage(int nCode) {
  int primary = nCode & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Failures that say nothing about the file itself: they pass. A file that
// may only be read (its mode, its owner, a read-only disk) is not damaged.
bool IsPassing(int nCode) {
  int primary = nCode & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM || primary == SQLITE_FULL ||
         primary == SQLITE_INTERRUPT || primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH;
}

int32_t ClampToInt(int64_t nValue) { return static_cast<int32_t>(std::clamp<int64_t>(nValue, INT32_MIN, INT32_MAX)); }

// The file's header says which versions may write it (bytes 18 and 19: 1
// rollback journal, 2 write-ahead log). A larger number makes SQLite refuse
// writes as for a read-only file, though it is a damaged header.
bool HeaderAllowsWrites(const std::string& rPath) {
  std::ifstream in(rPath, std::ios::binary);
  char header[20] = {};
  if (!in.read(header, sizeof header)) return true;  // too short to say: SQLite judges it
  auto known = [](char nVersion) { return nVersion == 1 || nVersion == 2; };
  return known(header[18]) && known(header[19]);
}

struct StoredValue {
  int Type = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, ...
  int64_t Int = 0;
  double Real = 0;
  std::string Text;
};

// A write not yet in the file. It sets Value (everywhere, or as a default
// only where the file holds nothing under the key), then adds Added when it
// is a credit: the addition is made to what the file holds when it is saved,
// so credits another process made meanwhile count too.
struct Held {
  enum class Sets { Nothing, Default, Value };
  Sets What = Sets::Nothing;
  StoredValue Value;
  int64_t Added = 0;
};

// An addition to the stored integer (0 when absent or of another kind),
// kept in the int range, in one statement: read and write cannot be split.
constexpr const char* kAddedValue =
    "max(-2147483648, min(2147483647, iif(typeof(Value) = 'integer', Value, 0) + excluded.Value))";

// FNV-1a over bytes.
uint64_t Mix(uint64_t nHash, const void* pBytes, size_t nCount) {
  const auto* bytes = static_cast<const unsigned char*>(pBytes);
  for (size_t i = 0; i < nCount; ++i) nHash = (nHash ^ bytes[i]) * 1099511628211ull;
  return nHash;
}

// store_sum(Key, Value): each row's checksum over its key and its value,
// with their kinds. SQLite checks its pages' structure, not the values in
// them: a flipped bit in a number would otherwise read back as another
// number without a word.
void StoreSum(sqlite3_context* pContext, int, sqlite3_value** ppArgs) {
  uint64_t hash = 14695981039346656037ull;
  // The kinds count too: a flipped bit in a record's header turns a text key
  // into a blob of the same bytes, which no lookup finds.
  const unsigned char keyType = static_cast<unsigned char>(sqlite3_value_type(ppArgs[0]));
  hash = Mix(hash, &keyType, 1);
  const unsigned char* key = sqlite3_value_text(ppArgs[0]);
  hash = Mix(hash, key, static_cast<size_t>(sqlite3_value_bytes(ppArgs[0])));
  const unsigned char type = static_cast<unsigned char>(sqlite3_value_type(ppArgs[1]));
  hash = Mix(hash, &type, 1);
  if (type == SQLITE_INTEGER) {
    const int64_t value = sqlite3_value_int64(ppArgs[1]);
    hash = Mix(hash, &value, sizeof value);
  } else if (type == SQLITE_FLOAT) {
    const double value = sqlite3_value_double(ppArgs[1]);
    hash = Mix(hash, &value, sizeof value);
  } else if (type != SQLITE_NULL) {
    const void* bytes =
        type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(ppArgs[1])) : sqlite3_value_blob(ppArgs[1]);
    hash = Mix(hash, bytes, static_cast<size_t>(sqlite3_value_bytes(ppArgs[1])));
  }
  sqlite3_result_int64(pContext, static_cast<sqlite3_int64>(hash));
}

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
    static const sqlite3_mem_methods methods{PoolMalloc,  PoolFree, PoolRealloc,  PoolSize,
                                             PoolRoundup, PoolInit, PoolShutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
  }();
  (void)done;
}

}  // namespace

// One SQLite connection with its prepared statements, reused for every call.
// Keys and values only ever reach SQLite as bound parameters. Writes go
// through mPending: each is saved at once (in one transaction with any still
// held), and stays there, seen by reads, only while the file cannot take it.
//
// The file is kept open for reading whenever it reads, also when it does not
// take writes (read-only, a full disk, a lock held by another process): the
// game then shows the progress it holds. A run that cannot read the file at
// all knows nothing of it, so its values are saved as defaults only: what
// the file holds when it comes back stays, and the run's credits are added.
class KeyValueStore::Database {
 public:
  explicit Database(const std::string& rPath) : mPath(rPath), mPrivate(rPath == ":memory:") {
    UsePoolForSqlite();
    OpenOrSetAside();
  }
  // What is still held gets one more (brief) try.
  ~Database() {
    if (mBatchDepth == 0) Flush();
    Close(false);
  }

  void Write(const std::string& rKey, StoredValue rValue, bool bDefault) {
    if (bDefault) {
      if (mPending.count(rKey) || (mDb && ReadFile(rKey))) return;
      mPending[rKey] = Held{Held::Sets::Default, std::move(rValue)};
    } else {
      mPending[rKey] = Held{mDb ? Held::Sets::Value : Held::Sets::Default, std::move(rValue)};
    }
    if (mBatchDepth == 0) Flush();
  }

  void Add(const std::string& rKey, int32_t nDelta) {
    Held& held = mPending[rKey];
    held.Added = ClampToInt(held.Added + nDelta);
    if (mBatchDepth == 0) Flush();
  }

  void WriteTogether(const std::function<void()>& rWrites) {
    ++mBatchDepth;
    try {
      rWrites();
    } catch (...) {
      --mBatchDepth;
      throw;
    }
    if (--mBatchDepth == 0) Flush();
  }

  bool Unsaved() const { return mBatchDepth == 0 && !mPending.empty(); }
  bool Writable() const { return !mFailing; }

  std::optional<StoredValue> Read(const std::string& rKey) {
    auto found = mPending.find(rKey);
    if (found == mPending.end()) return ReadFile(rKey);
    const Held held = found->second;
    if (held.What != Held::Sets::Nothing && held.Added == 0) return held.Value;
    const std::optional<StoredValue> base =
        held.What != Held::Sets::Nothing ? std::optional<StoredValue>(held.Value) : ReadFile(rKey);
    StoredValue sum{SQLITE_INTEGER};
    sum.Int = ClampToInt((base && base->Type == SQLITE_INTEGER ? base->Int : 0) + held.Added);
    return sum;
  }

 private:
  enum class Opened { Ok, ReadOnly, Damaged, Failed };

  // A database in memory is this connection's alone and begins empty, so
  // mKnown holds all of it: a read runs no statement (the HUD asks for the
  // coins every few frames, and each statement run writes to SQLite's
  // memory, which a forked run would copy), and a row saved is read back
  // once, as the file holds it.
  std::optional<StoredValue> ReadFile(const std::string& rKey) {
    if (!mPrivate) return ReadRow(rKey);
    auto known = mKnown.find(rKey);
    return known != mKnown.end() ? std::optional<StoredValue>(known->second) : std::nullopt;
  }

  std::optional<StoredValue> ReadRow(const std::string& rKey) {
    if (!mGet) return std::nullopt;
    int code = sqlite3_bind_text(mGet, 1, rKey.data(), static_cast<int>(rKey.size()), SQLITE_STATIC);
    if (code == SQLITE_OK) code = sqlite3_step(mGet);
    std::optional<StoredValue> value;
    std::string message;
    if (code == SQLITE_ROW && sqlite3_column_int(mGet, 1) != 1) {
      code = SQLITE_CORRUPT;
      message = "the row of \"" + rKey + "\" fails its checksum";
    } else if (code == SQLITE_ROW) {
      value = StoredValue{sqlite3_column_type(mGet, 0)};
      if (value->Type == SQLITE_INTEGER) value->Int = sqlite3_column_int64(mGet, 0);
      if (value->Type == SQLITE_FLOAT) value->Real = sqlite3_column_double(mGet, 0);
      if (value->Type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mGet, 0));
        value->Text.assign(text, static_cast<size_t>(sqlite3_column_bytes(mGet, 0)));
      }
    } else if (code != SQLITE_DONE) {
      message = sqlite3_errmsg(mDb);
    }
    sqlite3_reset(mGet);
    if (code == SQLITE_ROW || code == SQLITE_DONE) return value;
    if (IsDamage(code))
      SetAside(message);  // the fresh database holds nothing, so the read stays absent
    else
      Log::Error("Store " + mPath + " could not read \"" + rKey + "\": " + message);
    return std::nullopt;
  }

  // Saves everything held, in one transaction. A file found damaged is set
  // aside and the held writes go into the fresh one.
  void Flush() {
    if (mPending.empty()) return;
    for (int attempt = 0; attempt < 2; ++attempt) {
      // Opened for reading only (by the system: its mode, a read-only disk;
      // or by a failed probe, before its settings for writing were all
      // made): opened again, it may take writes now, and safely.
      if (mDb && (mReadOnly || sqlite3_db_readonly(mDb, "main") == 1)) Close(false);
      if (!mDb) OpenOrSetAside();
      if (!mDb) {
        Failing("cannot be opened: " + mOpenFailure);
        return;
      }
      std::string reason;
      sqlite3_busy_timeout(mDb, BusyTimeoutMs());
      int code = SavePending(reason);
      if (code == SQLITE_OK) {
        if (mPrivate) Learn();
        mPending.clear();
        if (mFailing) Log::Info("Store " + mPath + " saves again");
        mFailing = false;
        return;
      }
      if (!IsDamage(code)) {
        Failing("could not write \"" + mPending.begin()->first + "\": " + reason);
        return;
      }
      SetAside(reason);
    }
  }

  // The rows just saved, as the file holds them now (mPrivate).
  void Learn() {
    for (const auto& saved : mPending) {
      std::optional<StoredValue> row = ReadRow(saved.first);
      if (row)
        mKnown[saved.first] = std::move(*row);
      else
        mKnown.erase(saved.first);
    }
  }

  int SavePending(std::string& rReason) {
    int code = Step(mBegin);
    for (const auto& [key, held] : mPending) {
      if (code == SQLITE_OK && held.What != Held::Sets::Nothing)
        code = Save(held.What == Held::Sets::Value ? mSet : mSetDefault, key, held.Value);
      if (code == SQLITE_OK && (held.What == Held::Sets::Nothing || held.Added != 0)) {
        StoredValue added{SQLITE_INTEGER};
        added.Int = held.Added;
        code = Save(mAdd, key, added);
      }
    }
    if (code == SQLITE_OK) code = Step(mCommit);
    if (code != SQLITE_OK) {
      rReason = sqlite3_errmsg(mDb);
      if (!sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return code;
  }

  int Save(sqlite3_stmt* pStatement, const std::string& rKey, const StoredValue& rValue) {
    int code = sqlite3_bind_text(pStatement, 1, rKey.data(), static_cast<int>(rKey.size()), SQLITE_STATIC);
    if (code == SQLITE_OK) code = Bind(pStatement, 2, rValue);
    if (code == SQLITE_OK) code = Step(pStatement);
    return code;
  }

  static int Bind(sqlite3_stmt* pStatement, int nIndex, const StoredValue& rValue) {
    switch (rValue.Type) {
      case SQLITE_INTEGER:
        return sqlite3_bind_int64(pStatement, nIndex, rValue.Int);
      case SQLITE_FLOAT:
        return sqlite3_bind_double(pStatement, nIndex, rValue.Real);
      case SQLITE_TEXT:
        return sqlite3_bind_text(pStatement, nIndex, rValue.Text.data(), static_cast<int>(rValue.Text.size()),
                                 SQLITE_STATIC);
      default:
        return sqlite3_bind_null(pStatement, nIndex);
    }
  }

  int BusyTimeoutMs() const { return mFailing ? kRetryBusyTimeoutMs : kBusyTimeoutMs; }

  // A run of failures is logged once, at its start, and once when it ends.
  void Failing(const std::string& rWhat) {
    if (!mFailing) Log::Error("Store " + mPath + " " + rWhat + "; kept in memory, saving again at the next write");
    mFailing = true;
  }

  void OpenOrSetAside() {
    std::string reason;
    int code = SQLITE_OK;
    Opened opened = Open(reason, code);
    if (opened == Opened::Failed && FileIsAtFault(code)) opened = Opened::Damaged;
    if (opened == Opened::Damaged) {
      SetAside(reason);
    } else if (opened != Opened::Ok) {
      mOpenFailure = reason;
      if (!mFailing)
        Log::Error("Store " + mPath +
                   (opened == Opened::ReadOnly ? " can be read but not written: " : " cannot be opened: ") + reason);
      mFailing = true;
    }
  }

  // Another copy opening the same file at the same moment holds it for a
  // few milliseconds now and then, and SQLite does not wait for every such
  // lock by itself: turning a file it has read over to the log fails at once
  // while the other copy writes. Nothing an open does is harmed by doing it
  // again (the table is made only where missing, the probe is undone), so a
  // busy open is tried again for as long as a write would wait.
  Opened Open(std::string& rReason, int& rCode) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs());
    for (;;) {
      rReason.clear();
      const Opened opened = OpenOnce(rReason, rCode);
      const int primary = rCode & 0xff;
      if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline)
        return opened;
      Close(false);
      sqlite3_sleep(kBusyRetryPauseMs);
    }
  }

  Opened OpenOnce(std::string& rReason, int& rCode) {
    mReadOnly = false;
    std::error_code error;
    fs::path parent = fs::path(mPath).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);
    int code = Connect(mPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rReason);
    // In a folder that takes no new file (a read-only disk) SQLite cannot
    // make the log's shared index, without which it reads no WAL file: the
    // file is read as it stands, unless a log beside it holds commits that
    // reading so would miss.
    if ((code & 0xff) == SQLITE_READONLY && fs::is_regular_file(mPath, error) &&
        (!fs::exists(mPath + "-wal", error) || fs::file_size(mPath + "-wal", error) == 0)) {
      Close(false);
      rReason.clear();
      code = Connect(UnchangingUri(mPath), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rReason);
    }
    if (code == SQLITE_OK)
      code = Prepare("SELECT Value, Sum IS store_sum(Key, Value) FROM Store WHERE Key = ?1", &mGet);
    if (code == SQLITE_OK) code = Prepare("INSERT OR REPLACE INTO Store VALUES (?1, ?2, store_sum(?1, ?2))", &mSet);
    if (code == SQLITE_OK)
      code = Prepare("INSERT OR IGNORE INTO Store VALUES (?1, ?2, store_sum(?1, ?2))", &mSetDefault);
    if (code == SQLITE_OK)
      code = Prepare(
          (std::string("INSERT INTO Store VALUES (?1, ?2, store_sum(?1, ?2)) ON CONFLICT (Key) DO UPDATE SET ") +
           "Value = " + kAddedValue + ", Sum = store_sum(Key, " + kAddedValue + ")")
              .c_str(),
          &mAdd);
    if (code == SQLITE_OK) code = Prepare("BEGIN IMMEDIATE", &mBegin);
    if (code == SQLITE_OK) code = Prepare("COMMIT", &mCommit);
    if (code == SQLITE_OK) {
      // It reads. WAL with a full sync per commit: each write is on disk
      // when its call returns. And each commit is folded into the file
      // before it returns (a checkpoint at every page): SQLite cannot tell a
      // damaged log from one cut short by a crash and reads a damaged one
      // as ending before the damage, so a log left by a kill must hold
      // nothing but a write still under way.
      code = Execute("PRAGMA journal_mode=WAL", rReason);
      if (code == SQLITE_OK) code = Execute("PRAGMA synchronous=FULL", rReason);
      if (code == SQLITE_OK) code = Execute("PRAGMA wal_autocheckpoint=1", rReason);
      if (code == SQLITE_OK) code = ProbeWrite(rReason);
      rCode = code;
      if (code == SQLITE_OK) return Opened::Ok;
      if (rReason.empty()) rReason = sqlite3_errmsg(mDb);
      if ((code & 0xff) == SQLITE_READONLY && !HeaderAllowsWrites(mPath)) {
        rReason = "its header lets no version write it";
        code = SQLITE_CORRUPT;
      }
      // Kept for reading: what it holds is the player's, shown though not
      // saved. It read whole, so no failure to write is the file's own.
      if (!IsDamage(code)) {
        mReadOnly = true;
        return Opened::ReadOnly;
      }
    }
    rCode = code;
    if (rReason.empty()) rReason = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(code);
    Close(false);
    return IsDamage(code) ? Opened::Damaged : Opened::Failed;
  }

  // Opens the connection and checks the file whole: the database's own
  // integrity check, the table's shape, each row's checksum. The file is a
  // few pages, so the full check costs next to nothing, and a damaged page
  // may only show here, long before a read would touch it. Checked before
  // anything is written, so a file set aside is as found.
  int Connect(const std::string& rName, int nFlags, std::string& rReason) {
    int code = sqlite3_open_v2(rName.c_str(), &mDb, nFlags, nullptr);
    if (code == SQLITE_OK) code = sqlite3_busy_timeout(mDb, BusyTimeoutMs());
    if (code == SQLITE_OK)
      code = sqlite3_create_function(mDb, "store_sum", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, StoreSum,
                                     nullptr, nullptr);
    if (code == SQLITE_OK) code = Execute("PRAGMA cell_size_check=ON", rReason);
    if (code == SQLITE_OK) code = CheckIntegrity(rReason);
    if (code == SQLITE_OK) code = CheckShape(rReason);
    if (code == SQLITE_OK) code = CheckSums(rReason);
    return code;
  }

  // The file as an SQLite URI that reads it without locks or index, as a
  // file nobody changes.
  static std::string UnchangingUri(const std::string& rPath) {
    std::string uri = "file:";
    for (char c : rPath) {
      if (c == '%' || c == '?' || c == '#') {
        static const char kHex[] = "0123456789ABCDEF";
        uri += '%';
        uri += kHex[static_cast<unsigned char>(c) >> 4];
        uri += kHex[c & 0xf];
      } else {
        uri += c;
      }
    }
    return uri + "?immutable=1";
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

  int Step(sqlite3_stmt* pStatement) {
    int code = sqlite3_step(pStatement);
    sqlite3_reset(pStatement);
    return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
  }

  // Runs a query of one text column; rRows gets its rows.
  int Query(const char* pSql, std::vector<std::string>& rRows) {
    sqlite3_stmt* query = nullptr;
    int code = sqlite3_prepare_v2(mDb, pSql, -1, &query, nullptr);
    while (code == SQLITE_OK && (code = sqlite3_step(query)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
      rRows.emplace_back(text ? text : "");
      code = SQLITE_OK;
    }
    sqlite3_finalize(query);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  }

  int CheckIntegrity(std::string& rReason) {
    std::vector<std::string> rows;
    int code = Query("PRAGMA integrity_check", rows);
    if (code == SQLITE_OK && (rows.size() != 1 || rows[0] != "ok")) {
      rReason = "integrity_check: " + (rows.empty() ? std::string("no answer") : rows[0]);
      code = SQLITE_CORRUPT;
    }
    return code;
  }

  // The file holds our one table and nothing else (no trigger, no index, no
  // view that would change what a write does). A new file gets the table;
  // another copy of the game may be making it at the same moment, so it is
  // made only if it is still missing, and the shape is looked at again.
  int CheckShape(std::string& rReason) {
    std::vector<std::string> schema;
    int code = Query("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_schema", schema);
    if (code == SQLITE_OK && schema.empty()) {
      code = Execute((std::string("CREATE TABLE IF NOT EXISTS ") + kTableShape).c_str(), rReason);
      if (code == SQLITE_OK)
        code = Query("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_schema", schema);
    }
    if (code != SQLITE_OK) return code;
    const std::string ours = std::string("table Store: CREATE TABLE ") + kTableShape;
    if (schema.size() == 1 && schema[0] == ours) return SQLITE_OK;
    if (schema.size() == 1 && schema[0] == std::string("table Store: ") + kEarlierTable)
      return Execute(
          "BEGIN IMMEDIATE; ALTER TABLE Store ADD COLUMN Sum INTEGER; "
          "UPDATE Store SET Sum = store_sum(Key, Value); COMMIT",
          rReason);
    rReason = "it holds other tables than the store's (" + schema[0] + (schema.size() > 1 ? ", ..." : "") + ")";
    return SQLITE_CORRUPT;
  }

  int CheckSums(std::string& rReason) {
    std::vector<std::string> bad;
    int code = Query("SELECT Key FROM Store WHERE Sum IS NOT store_sum(Key, Value) LIMIT 1", bad);
    if (code == SQLITE_OK && !bad.empty()) {
      rReason = "the row of \"" + bad[0] + "\" fails its checksum";
      code = SQLITE_CORRUPT;
    }
    return code;
  }

  // A file can open and read and still refuse writes (a version it may only
  // read, a read-only file): a write is tried and read back, then undone.
  int ProbeWrite(std::string& rReason) {
    static const std::string kKey = "\x01probe";
    int code = Step(mBegin);
    if (code == SQLITE_OK) code = sqlite3_bind_text(mSet, 1, kKey.data(), static_cast<int>(kKey.size()), SQLITE_STATIC);
    if (code == SQLITE_OK) code = sqlite3_bind_int(mSet, 2, 1);
    if (code == SQLITE_OK) code = Step(mSet);
    if (code == SQLITE_OK) code = sqlite3_bind_text(mGet, 1, kKey.data(), static_cast<int>(kKey.size()), SQLITE_STATIC);
    if (code == SQLITE_OK) {
      code = sqlite3_step(mGet);
      const bool back = code == SQLITE_ROW && sqlite3_column_int(mGet, 0) == 1 && sqlite3_column_int(mGet, 1) == 1;
      sqlite3_reset(mGet);
      if (code == SQLITE_ROW || code == SQLITE_DONE) code = back ? SQLITE_OK : SQLITE_CORRUPT;
      if (!back && code == SQLITE_CORRUPT) rReason = "a write did not read back";
    }
    if (code != SQLITE_OK && rReason.empty()) rReason = sqlite3_errmsg(mDb);
    if (!sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
  }

  // A file that opens but cannot be used is at fault when a fresh store in
  // the same folder can be (not for a full disk, a read-only folder or a
  // lock, where moving the file would not help and may lose it).
  bool FileIsAtFault(int nCode) const {
    std::error_code error;
    if (IsPassing(nCode) || !fs::is_regular_file(mPath, error)) return false;
    const std::string scratch = mPath + ".probe-" + std::to_string(getpid());
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK)
      code = sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE Probe (Value); INSERT INTO Probe VALUES (1)",
                          nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(scratch + suffix, error);
    return code == SQLITE_OK;
  }

  // A damaged file keeps its write-ahead log: no checkpoint on close, so
  // nothing is folded into it or deleted.
  void Close(bool bKeepWal) {
    mKnown.clear();  // a database in memory is gone with its connection
    for (sqlite3_stmt** statement : {&mSet, &mSetDefault, &mAdd, &mGet, &mBegin, &mCommit}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    if (!mDb) return;
    if (bKeepWal) sqlite3_db_config(mDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(mDb);
    mDb = nullptr;
  }

  // Moves the damaged file (with its -wal and -shm) aside and opens a fresh one.
  void SetAside(const std::string& rReason) {
    Close(true);
    const std::string base = mPath + ".damaged-" + std::to_string(std::time(nullptr));
    std::string aside = base;
    for (int n = 2; fs::exists(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code error;
    fs::rename(mPath, aside, error);
    if (error) {
      mOpenFailure = "it is damaged (" + rReason + ") and could not be moved to " + aside + ": " + error.message();
      if (!mFailing) Log::Error("Store " + mPath + " " + mOpenFailure);
      mFailing = true;
      return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code sideError;
      if (fs::exists(mPath + suffix, sideError)) fs::rename(mPath + suffix, aside + suffix, sideError);
    }
    Log::Error("Store " + mPath + " is damaged (" + rReason + "); moved it to " + aside + " and started afresh");
    std::string reason;
    int code = SQLITE_OK;
    const Opened opened = Open(reason, code);
    if (opened != Opened::Ok) {
      mOpenFailure = (opened == Opened::ReadOnly ? "cannot be written afresh: " : "cannot be opened afresh: ") + reason;
      if (!mFailing) Log::Error("Store " + mPath + " " + mOpenFailure);
      mFailing = true;
    }
  }

  std::string mPath;
  const bool mPrivate;                        // in memory: no one else writes it
  std::map<std::string, StoredValue> mKnown;  // every row of the file (mPrivate)
  sqlite3* mDb = nullptr;
  sqlite3_stmt* mSet = nullptr;
  sqlite3_stmt* mSetDefault = nullptr;
  sqlite3_stmt* mAdd = nullptr;
  sqlite3_stmt* mGet = nullptr;
  sqlite3_stmt* mBegin = nullptr;
  sqlite3_stmt* mCommit = nullptr;
  std::map<std::string, Held> mPending;  // written, not yet in the file
  int mBatchDepth = 0;
  bool mFailing = false;   // the last try to open or save failed
  bool mReadOnly = false;  // opened for reading only, see OpenOnce
  std::string mOpenFailure;
};

KeyValueStore::KeyValueStore(const std::string& rPath) : mPath(rPath), mDatabase(std::make_unique<Database>(rPath)) {}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::HasKey(const std::string& rKey) const { return mDatabase->Read(rKey).has_value(); }

namespace {

StoredValue IntValue(int32_t nValue) {
  StoredValue value{SQLITE_INTEGER};
  value.Int = nValue;
  return value;
}

// SQLite keeps a NaN as NULL (read as the fallback); held in memory it is the same.
StoredValue FloatValue(float rValue) {
  StoredValue value{std::isnan(rValue) ? SQLITE_NULL : SQLITE_FLOAT};
  value.Real = rValue;
  return value;
}

StoredValue TextValue(const std::string& rValue) {
  StoredValue value{SQLITE_TEXT};
  value.Text = rValue;
  return value;
}

}  // namespace

void KeyValueStore::SetInt(const std::string& rKey, int32_t nValue) { mDatabase->Write(rKey, IntValue(nValue), false); }

void KeyValueStore::SetFloat(const std::string& rKey, float rValue) {
  mDatabase->Write(rKey, FloatValue(rValue), false);
}

void KeyValueStore::SetString(const std::string& rKey, const std::string& rValue) {
  mDatabase->Write(rKey, TextValue(rValue), false);
}

void KeyValueStore::SetIntIfAbsent(const std::string& rKey, int32_t nValue) {
  mDatabase->Write(rKey, IntValue(nValue), true);
}

void KeyValueStore::SetFloatIfAbsent(const std::string& rKey, float rValue) {
  mDatabase->Write(rKey, FloatValue(rValue), true);
}

void KeyValueStore::SetStringIfAbsent(const std::string& rKey, const std::string& rValue) {
  mDatabase->Write(rKey, TextValue(rValue), true);
}

void KeyValueStore::AddInt(const std::string& rKey, int32_t nDelta) { mDatabase->Add(rKey, nDelta); }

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

void KeyValueStore::WriteTogether(const std::function<void()>& rWrites) { mDatabase->WriteTogether(rWrites); }

bool KeyValueStore::Unsaved() const { return mDatabase->Unsaved(); }

bool KeyValueStore::Writable() const { return mDatabase->Writable(); }

const std::string& KeyValueStore::Path() const { return mPath; }

std::string KeyValueStore::DefaultPath() {
  const char* env = std::getenv("DROPGAME_STORE");
  if (env && *env) return env;
  return Paths::DataFolder() + "/store.db";
}

}  // namespace engine
