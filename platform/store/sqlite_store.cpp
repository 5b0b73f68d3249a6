#include <spdlog/fmt/fmt.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "platform/store/memory_store.h"
#include "platform/store/store.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileName = "prefs.db";

// The CHECK keeps a key from ever holding both kinds (or neither), even after a hand edit with
// the sqlite3 tool. A database whose schema differs from this text is not ours.
constexpr std::string_view kCreatePrefs =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT, "
    "CHECK ((int_value IS NULL) <> (text_value IS NULL)))";

constexpr std::string_view kUpsertInt =
    "INSERT INTO prefs(key, int_value, text_value) VALUES(?1, ?2, NULL) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL";
constexpr std::string_view kUpsertText =
    "INSERT INTO prefs(key, int_value, text_value) VALUES(?1, NULL, ?2) "
    "ON CONFLICT(key) DO UPDATE SET int_value = NULL, text_value = excluded.text_value";

// Long enough to ride out someone reading the file with the sqlite3 tool, short enough that a
// stuck lock costs the main thread no more than a dropped frame or two.
constexpr int kBusyTimeoutMs = 200;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct OpenFailure {
  std::string reason;
  // Only a file SQLite finds damaged, or one that is not ours, may be moved aside. Anything else
  // (a full disk, an I/O error, a lock, no memory) is trouble around a save that is probably
  // healthy: it must be left exactly as it is.
  bool damaged = false;
  // Another process holds the file.
  bool inUse = false;
};

OpenFailure failureFrom(sqlite3* db, int code) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  const int primary = code & 0xff;
  return OpenFailure{std::move(reason), primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB,
                     primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
}

OpenFailure damage(std::string reason) {
  return OpenFailure{std::move(reason), true, false};
}

Statement prepare(sqlite3* db, std::string_view sql, unsigned flags, int* code) {
  sqlite3_stmt* raw = nullptr;
  *code = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &raw, nullptr);
  return Statement(raw);
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// sqlite3 treats a null pointer as SQL NULL, and an empty string_view may carry one; an empty
// key or value must still be stored as text.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

// Runs a one-off statement, collecting the first column of each row.
bool query(sqlite3* db, std::string_view sql, std::vector<std::string>* rows,
           OpenFailure* failure) {
  int code = SQLITE_OK;
  Statement statement = prepare(db, sql, 0, &code);
  if (code != SQLITE_OK) {
    *failure = failureFrom(db, code);
    return false;
  }
  while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (rows) rows->push_back(columnText(statement.get(), 0));
  }
  if (code != SQLITE_DONE) {
    *failure = failureFrom(db, code);
    return false;
  }
  return true;
}

// A key as a warning quotes it: a hand edit may have made it megabytes long. (The store sits
// below the engine, so it cannot share the engine's helper.)
std::string quotedKey(std::string_view key) {
  constexpr std::size_t kShown = 64;
  if (key.size() <= kShown) return std::string(key);
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("{}... ({} bytes)", key.substr(0, cut), key.size());
}

bool loadValues(sqlite3* db, MemoryStore* values, OpenFailure* failure) {
  int code = SQLITE_OK;
  Statement select = prepare(db, "SELECT key, int_value, text_value FROM prefs", 0, &code);
  if (code != SQLITE_OK) {
    *failure = failureFrom(db, code);
    return false;
  }
  while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
    const std::string key = columnText(select.get(), 0);
    if (sqlite3_column_type(select.get(), 1) == SQLITE_NULL) {
      values->SetString(key, columnText(select.get(), 2));
      continue;
    }
    // Only a hand edit can put a wider number here; saturate rather than wrap so a coin count
    // never turns negative.
    const sqlite3_int64 wide = sqlite3_column_int64(select.get(), 1);
    const int narrow = wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : static_cast<int>(wide);
    if (narrow != wide) {
      spdlog::warn("store: '{}' holds {}, outside the int range; reading it as {}", quotedKey(key),
                   wide, narrow);
    }
    values->SetInt(key, narrow);
  }
  if (code != SQLITE_DONE) {
    *failure = failureFrom(db, code);
    return false;
  }
  return true;
}

class SqliteStore final : public Store {
 public:
  struct Statements {
    Statement upsertInt, upsertText, deleteKey, deleteAll, begin, commit, rollback;
  };

  SqliteStore(fs::path file, DbHandle db, Statements statements, MemoryStore values)
      : file_(std::move(file)),
        db_(std::move(db)),
        sql_(std::move(statements)),
        values_(std::move(values)) {}

  ~SqliteStore() override {
    if (!flushUnsaved()) {
      spdlog::error("store: {} change(s) could not be written to {} and are lost", unsavedCount(),
                    file_.string());
    }
  }

  int GetInt(std::string_view key, int fallback) override { return values_.GetInt(key, fallback); }

  void SetInt(std::string_view key, int value) override {
    values_.SetInt(key, value);
    settle(key, writeInt(key, value), "save");
  }

  std::string GetString(std::string_view key, std::string_view fallback) override {
    return values_.GetString(key, fallback);
  }

  void SetString(std::string_view key, std::string_view value) override {
    values_.SetString(key, value);
    settle(key, writeText(key, value), "save");
  }

  bool HasKey(std::string_view key) override { return values_.HasKey(key); }

  void DeleteKey(std::string_view key) override {
    values_.DeleteKey(key);
    settle(key, eraseKey(key), "delete");
  }

  void DeleteAll() override {
    values_.DeleteAll();
    unsaved_.clear();
    unsavedDeleteAll_ = !run(sql_.deleteAll.get());
    if (unsavedDeleteAll_) logWriteFailure("delete every key");
  }

  void Save() override {
    if (!flushUnsaved()) return;
    // A passive checkpoint never waits on readers, so this stays cheap on the main thread.
    sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  std::vector<Entry> Entries() override { return values_.Entries(); }

  std::optional<Unsaved> UnsavedChanges() override {
    if (unsavedCount() == 0) return std::nullopt;
    return Unsaved{unsavedCount(), fmt::format("{} refused the writes ({})", file_.string(),
                                               sqlite3_errmsg(db_.get()))};
  }

 private:
  bool run(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    return code == SQLITE_DONE;
  }

  bool writeInt(std::string_view key, int value) {
    sqlite3_stmt* statement = sql_.upsertInt.get();
    bindText(statement, 1, key);
    sqlite3_bind_int(statement, 2, value);
    return run(statement);
  }

  bool writeText(std::string_view key, std::string_view value) {
    sqlite3_stmt* statement = sql_.upsertText.get();
    bindText(statement, 1, key);
    bindText(statement, 2, value);
    return run(statement);
  }

  bool eraseKey(std::string_view key) {
    sqlite3_stmt* statement = sql_.deleteKey.get();
    bindText(statement, 1, key);
    return run(statement);
  }

  bool writeValue(std::string_view key, const MemoryStore::Value& value) {
    if (const int* number = std::get_if<int>(&value)) return writeInt(key, *number);
    return writeText(key, std::get<std::string>(value));
  }

  bool writeCurrent(std::string_view key) {
    const MemoryStore::Value* value = values_.Find(key);
    return value ? writeValue(key, *value) : eraseKey(key);
  }

  // The memory copy already holds the change; remember keys the disk refused so Save can retry.
  void settle(std::string_view key, bool written, std::string_view action) {
    if (written) {
      if (!unsaved_.empty()) {
        auto it = unsaved_.find(key);
        if (it != unsaved_.end()) unsaved_.erase(it);
      }
      return;
    }
    unsaved_.emplace(key);
    logWriteFailure(fmt::format("{} '{}'", action, key));
  }

  void logWriteFailure(std::string_view what) {
    spdlog::error(
        "store: could not {} in {} ({}); memory keeps the change and the next save retries", what,
        file_.string(), sqlite3_errmsg(db_.get()));
  }

  size_t unsavedCount() const {
    return unsavedDeleteAll_ ? values_.Values().size() + 1 : unsaved_.size();
  }

  // Writes every change the disk refused earlier, all or nothing.
  bool flushUnsaved() {
    if (!unsavedDeleteAll_ && unsaved_.empty()) return true;
    bool ok = run(sql_.begin.get());
    if (ok && unsavedDeleteAll_) {
      // Writes that succeeded after the failed DeleteAll sit beside stale rows; rewriting the
      // whole table is the only way to be sure the file matches memory.
      ok = run(sql_.deleteAll.get());
      for (const auto& [key, value] : values_.Values()) ok = ok && writeValue(key, value);
    } else if (ok) {
      for (const auto& key : unsaved_) ok = ok && writeCurrent(key);
    }
    ok = ok && run(sql_.commit.get());
    if (!ok) {
      spdlog::error("store: still cannot write {} change(s) to {} ({})", unsavedCount(),
                    file_.string(), sqlite3_errmsg(db_.get()));
      if (!sqlite3_get_autocommit(db_.get())) run(sql_.rollback.get());
      return false;
    }
    spdlog::info("store: wrote {} change(s) that had failed earlier to {}", unsavedCount(),
                 file_.string());
    unsaved_.clear();
    unsavedDeleteAll_ = false;
    return true;
  }

  fs::path file_;
  DbHandle db_;  // declared before the statements so it is closed after they are finalized
  Statements sql_;
  MemoryStore values_;
  std::set<std::string, std::less<>> unsaved_;
  bool unsavedDeleteAll_ = false;
};

// A store whose changes never reach a disk: the save could not be opened for writing. It counts
// what the session changed so the run can say what was lost.
class SessionOnlyStore final : public Store {
 public:
  SessionOnlyStore(MemoryStore values, std::string reason)
      : values_(std::move(values)), reason_(std::move(reason)) {}

  int GetInt(std::string_view key, int fallback) override { return values_.GetInt(key, fallback); }
  void SetInt(std::string_view key, int value) override {
    changed(key);
    values_.SetInt(key, value);
  }
  std::string GetString(std::string_view key, std::string_view fallback) override {
    return values_.GetString(key, fallback);
  }
  void SetString(std::string_view key, std::string_view value) override {
    changed(key);
    values_.SetString(key, value);
  }
  bool HasKey(std::string_view key) override { return values_.HasKey(key); }
  void DeleteKey(std::string_view key) override {
    if (values_.HasKey(key)) changed(key);
    values_.DeleteKey(key);
  }
  void DeleteAll() override {
    for (const auto& [key, value] : values_.Values()) changed(key);
    values_.DeleteAll();
  }
  void Save() override {}
  std::vector<Entry> Entries() override { return values_.Entries(); }
  std::optional<Unsaved> UnsavedChanges() override {
    if (changedKeys_.empty()) return std::nullopt;
    return Unsaved{changedKeys_.size(), reason_};
  }

 private:
  void changed(std::string_view key) {
    if (changedKeys_.find(key) == changedKeys_.end()) changedKeys_.emplace(key);
  }

  MemoryStore values_;
  std::string reason_;
  std::set<std::string, std::less<>> changedKeys_;
};

std::variant<std::unique_ptr<Store>, OpenFailure> openDatabase(const fs::path& file) {
  sqlite3* raw = nullptr;
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  int code = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  DbHandle db(raw);
  if (code != SQLITE_OK) return failureFrom(db.get(), code);
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // Closing after a failed open must not write the save: a checkpoint on close would copy the
  // log into a file we are about to leave alone. Turned back on once the store is ours.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Inspect before writing anything: even switching the journal mode writes to the file.
  OpenFailure failure;
  std::vector<std::string> rows;
  if (!query(db.get(), "PRAGMA quick_check", &rows, &failure)) return failure;
  if (rows.size() != 1 || rows.front() != "ok") {
    return damage("integrity check failed: " + (rows.empty() ? "no result" : rows.front()));
  }
  rows.clear();
  if (!query(db.get(),
             "SELECT coalesce(sql, '') FROM sqlite_master WHERE name NOT LIKE 'sqlite^_%' "
             "ESCAPE '^'",
             &rows, &failure)) {
    return failure;
  }
  const bool fresh = rows.empty();
  if (!fresh && (rows.size() != 1 || rows.front() != kCreatePrefs)) {
    return damage("not a preferences database (unexpected schema)");
  }

  // WAL with synchronous=NORMAL: a commit is in the OS once it returns, so killing the process
  // loses nothing, and no fsync sits on the path of every write.
  rows.clear();
  if (!query(db.get(), "PRAGMA journal_mode=WAL", &rows, &failure)) return failure;
  if (rows.size() != 1 || rows.front() != "wal") {
    return OpenFailure{"cannot switch to WAL journal mode"};
  }
  if (!query(db.get(), "PRAGMA synchronous=NORMAL", nullptr, &failure)) return failure;
  if (fresh && !query(db.get(), kCreatePrefs, nullptr, &failure)) return failure;

  MemoryStore values;
  if (!loadValues(db.get(), &values, &failure)) return failure;

  SqliteStore::Statements sql;
  const std::pair<Statement*, std::string_view> cached[] = {
      {&sql.upsertInt, kUpsertInt},
      {&sql.upsertText, kUpsertText},
      {&sql.deleteKey, "DELETE FROM prefs WHERE key = ?1"},
      {&sql.deleteAll, "DELETE FROM prefs"},
      {&sql.begin, "BEGIN IMMEDIATE"},
      {&sql.commit, "COMMIT"},
      {&sql.rollback, "ROLLBACK"},
  };
  for (const auto& [slot, text] : cached) {
    *slot = prepare(db.get(), text, SQLITE_PREPARE_PERSISTENT, &code);
    if (code != SQLITE_OK) return failureFrom(db.get(), code);
  }
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return std::make_unique<SqliteStore>(file, std::move(db), std::move(sql), std::move(values));
}

bool pathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

fs::path withSuffix(fs::path path, std::string_view suffix) {
  path += std::string(suffix);
  return path;
}

std::string timestampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The -shm file is only an index of the -wal, rebuilt by the next open. One this user cannot
// write is a leftover of a session that read the save without write access (any process using it
// now would hold it writable), and left in place it makes every write of ours fail.
void removeStrayIndex(const fs::path& file) {
  const fs::path shm = withSuffix(file, "-shm");
  if (!pathExists(shm) || ::access(shm.c_str(), R_OK | W_OK) == 0) return;
  std::error_code ec;
  fs::remove(shm, ec);
  if (ec)
    spdlog::warn("store: cannot remove the stale {} ({})", shm.string(), ec.message());
  else
    spdlog::warn("store: removed a stale {} this user could not write", shm.string());
}

// Keeps the unusable file (someone may want to rescue it) under a name nothing else uses.
std::optional<fs::path> moveAside(const fs::path& file) {
  const fs::path base = withSuffix(file, ".corrupt-" + timestampNow());
  fs::path aside = base;
  for (int n = 1; pathExists(aside) || pathExists(withSuffix(aside, "-wal")); ++n) {
    aside = withSuffix(base, "-" + std::to_string(n));
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    spdlog::error("store: {} is unusable and cannot be moved aside ({})", file.string(),
                  ec.message());
    return std::nullopt;
  }
  // A leftover log or journal would be replayed into the fresh database.
  for (std::string_view companion : {"-wal", "-journal"}) {
    const fs::path from = withSuffix(file, companion);
    if (!pathExists(from)) continue;
    // An empty one (left by our own failed open) holds nothing to rescue.
    if (fs::file_size(from, ec) == 0 && !ec) {
      fs::remove(from, ec);
      continue;
    }
    fs::rename(from, withSuffix(aside, companion), ec);
    if (ec) fs::remove_all(from, ec);
  }
  fs::remove(withSuffix(file, "-shm"), ec);
  return aside;
}

std::unique_ptr<Store> inMemoryFor(const fs::path& file, std::string_view why) {
  spdlog::error("store: {}: {}; settings are kept in memory and will not survive this session",
                file.string(), why);
  return std::make_unique<SessionOnlyStore>(MemoryStore{},
                                            fmt::format("{}: {}", file.string(), why));
}

// Why this user cannot write the save, or nothing when they can. Opening a database that cannot
// be written would still create its -wal and -shm beside it, read-only, where they break the next
// run that may write; so such a save is never opened in place.
std::optional<std::string> readOnlyReason(const fs::path& dataDir, const fs::path& file) {
  const auto denied = [](const fs::path& p, int mode) -> std::optional<std::string> {
    if (::access(p.c_str(), mode) == 0) return std::nullopt;
    return std::string(std::strerror(errno));
  };
  if (auto why = denied(file, R_OK | W_OK))
    return fmt::format("{} cannot be written ({})", file.filename().string(), *why);
  if (auto why = denied(dataDir, W_OK | X_OK))
    return fmt::format("its directory {} cannot be written ({})", dataDir.string(), *why);
  for (std::string_view companion : {"-wal", "-journal"}) {
    const fs::path p = withSuffix(file, companion);
    if (!pathExists(p)) continue;
    if (auto why = denied(p, R_OK | W_OK))
      return fmt::format("{} cannot be written ({})", p.filename().string(), *why);
  }
  return std::nullopt;
}

// The values of a save this session may not write: read from a private copy, so the WAL is
// replayed like any open would and nothing is left beside the original.
std::unique_ptr<Store> openReadOnly(const fs::path& file, const std::string& why) {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "grapplore-readonly-XXXXXX").string();
  const char* made = ec ? nullptr : ::mkdtemp(pattern.data());
  if (!made) {
    return inMemoryFor(file, fmt::format("{}, and no private copy could be made to read it ({})",
                                         why, std::strerror(errno)));
  }
  const fs::path copyDir(made);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } cleanup{copyDir};
  const fs::path copy = copyDir / kFileName;
  fs::copy_file(file, copy, ec);
  const fs::path wal = withSuffix(file, "-wal");
  if (!ec && pathExists(wal)) fs::copy_file(wal, withSuffix(copy, "-wal"), ec);
  if (ec) {
    return inMemoryFor(file, fmt::format("{}, and it cannot be read ({})", why, ec.message()));
  }
  // The copy is ours to write, so the usual checks (integrity, schema, WAL replay) run on it.
  auto opened = openDatabase(copy);
  if (auto* failure = std::get_if<OpenFailure>(&opened)) {
    return inMemoryFor(file, fmt::format("{}, and it is unusable ({})", why, failure->reason));
  }
  MemoryStore values;
  for (const Store::Entry& entry : std::get<std::unique_ptr<Store>>(opened)->Entries()) {
    if (entry.intValue) values.SetInt(entry.key, *entry.intValue);
    if (entry.textValue) values.SetString(entry.key, *entry.textValue);
  }
  spdlog::error(
      "store: {} is read-only ({}); progress is loaded from it, but nothing this session changes "
      "will be saved",
      file.string(), why);
  return std::make_unique<SessionOnlyStore>(
      std::move(values), fmt::format("{} is read-only ({})", file.string(), why));
}

// The values of a save that cannot be opened for writing now, read where it lies without
// changing a byte of it: exclusive locking keeps the log's index in memory (no -shm is made), the
// connection only reads, and it does not checkpoint when it closes.
std::variant<MemoryStore, OpenFailure> readInPlace(const fs::path& file) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  const int code = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  DbHandle db(raw);
  if (code != SQLITE_OK) return failureFrom(db.get(), code);
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  OpenFailure failure;
  if (!query(db.get(), "PRAGMA query_only=1", nullptr, &failure)) return failure;
  if (!query(db.get(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, &failure)) return failure;
  MemoryStore values;
  if (!loadValues(db.get(), &values, &failure)) return failure;
  return values;
}

// A save that is probably healthy but cannot be used for writing now (a full disk, an I/O error,
// a lock): it is left untouched and the session runs on in memory, from its values when they can
// still be read.
std::unique_ptr<Store> keepUntouched(const fs::path& file, const OpenFailure& failure) {
  const std::string trouble = failure.inUse
                                  ? "in use by another process (" + failure.reason + ")"
                                  : "cannot be opened for writing (" + failure.reason + ")";
  auto read = readInPlace(file);
  if (auto* values = std::get_if<MemoryStore>(&read)) {
    spdlog::error(
        "store: {} {}; it is left as it is and progress is loaded from it into memory, but "
        "nothing this session changes will be saved",
        file.string(), trouble);
    return std::make_unique<SessionOnlyStore>(std::move(*values),
                                              fmt::format("{} {}", file.string(), trouble));
  }
  return inMemoryFor(file, fmt::format("{}, and it cannot be read ({}); it is left as it is",
                                       trouble, std::get<OpenFailure>(read).reason));
}

const char* kindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory:
      return "a directory";
    case fs::file_type::symlink:
      return "a symbolic link";
    case fs::file_type::block:
      return "a block device";
    case fs::file_type::character:
      return "a character device";
    case fs::file_type::fifo:
      return "a named pipe";
    case fs::file_type::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

// The save and the files SQLite keeps beside it must be plain files of the data directory: a
// link or a device there would have SQLite write through it, or create its side files next to
// whatever it points at.
std::optional<std::string> notPlainFile(const fs::path& file) {
  for (std::string_view suffix : {"", "-wal", "-shm", "-journal"}) {
    const fs::path p = withSuffix(file, suffix);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(p, ec);
    if (ec || status.type() == fs::file_type::not_found ||
        status.type() == fs::file_type::regular) {
      continue;
    }
    return fmt::format("{} is {}, not a regular file", p.filename().string(),
                       kindOf(status.type()));
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const fs::path& dataDir) {
  const fs::path file = dataDir / kFileName;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) return inMemoryFor(file, "cannot create the data directory (" + ec.message() + ")");

  if (auto why = notPlainFile(file)) {
    return inMemoryFor(file, *why + "; it is left as it is and nothing is written beside it");
  }
  const bool existed = pathExists(file);
  if (existed) {
    if (auto why = readOnlyReason(dataDir, file)) return openReadOnly(file, *why);
    removeStrayIndex(file);
  }
  auto opened = openDatabase(file);
  if (auto* store = std::get_if<std::unique_ptr<Store>>(&opened)) return std::move(*store);
  const OpenFailure& failure = std::get<OpenFailure>(opened);
  if (!existed) return inMemoryFor(file, "cannot create the database (" + failure.reason + ")");
  if (!failure.damaged) return keepUntouched(file, failure);

  const std::optional<fs::path> aside = moveAside(file);
  if (!aside) return inMemoryFor(file, "cannot replace the unusable database");
  spdlog::error("store: {} is unusable ({}); moved it aside to {} and started a fresh database",
                file.string(), failure.reason, aside->string());

  auto fresh = openDatabase(file);
  if (auto* store = std::get_if<std::unique_ptr<Store>>(&fresh)) return std::move(*store);
  return inMemoryFor(
      file, "cannot create a fresh database (" + std::get<OpenFailure>(fresh).reason + ")");
}

}  // namespace gp
