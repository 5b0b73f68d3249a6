// The SQLite store's file, and how it copes when the file or the disk lets it down.

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/store.h"
#include "tests/platform/store/store_test_util.h"

namespace {

namespace fs = std::filesystem;
using gp::Store;
using store_test::FileSizeLimit;
using store_test::intEntry;
using store_test::LogCapture;
using store_test::namesStartingWith;
using store_test::RawDb;
using store_test::readFile;
using store_test::TempDir;
using store_test::textEntry;
using store_test::writeFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Rows = std::vector<RawDb::Row>;

// Appends to the name itself rather than adding a path component, so "prefs.db" with "-wal" gives
// "prefs.db-wal", the name SQLite uses for the log beside a database.
fs::path withSuffix(fs::path path, const std::string& suffix) {
  path += suffix;
  return path;
}

// Runs SQL on the file directly through SQLite, bypassing the store, so a test can build schemas
// the store would not make. A file that already exists is opened and added to. The ASSERT macros
// need a void function, and a failed one returns from here without stopping the caller.
void makeDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Deterministic bytes that are nothing like a database header.
std::string garbage(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // 977 is odd, so two different small seeds give different bytes at every position, and two
  // garbage files of one size cannot be mistaken for each other. Seed 1 starts with (977 + 7) &
  // 0xff = 216, not the 'S' that opens a SQLite header.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 977 + 7) & 0xff);
  return bytes;
}

// Local time in the same form as the stamp in a moved-aside file's name. The fields are
// zero-padded and run from year to second, so comparing two stamps as strings compares them as
// times.
std::string localStamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Each test gets its own directory and log capture, while the store is opened by the test itself,
// as often as it needs, on that same directory.
class SqliteStoreTest : public ::testing::Test {
 protected:
  // The caller owns the result. In a statement such as open()->SetInt("Coin", 1) the store is a
  // temporary, closed again by the end of that line, so what follows finds the file at rest.
  std::unique_ptr<Store> open() { return gp::OpenSqliteStore(dir_.path()); }

  TempDir dir_;
  LogCapture log_;
};

// Takes one key through both kinds, the empty string and deletion, reading the raw row over a
// second connection after each step.
TEST_F(SqliteStoreTest, EachWriteIsCommittedAsARowWithExactlyOneValue) {
  auto store = open();
  RawDb raw(dir_.dbFile());
  struct Step {
    const char* name;
    std::function<void(Store&)> write;
    Rows row;  // typeof(int_value), typeof(text_value), int_value, text_value
  };
  // The order matters: each step starts from the row the one before it left, so a replacement that
  // failed to clear the old column would show. An expected nullopt is SQL NULL, and an empty Rows
  // means the row is gone.
  const Step steps[] = {
      {"int", [](Store& s) { s.SetInt("Music", 1); }, {{"integer", "null", "1", std::nullopt}}},
      {"string replaces int",
       [](Store& s) { s.SetString("Music", "On"); },
       {{"null", "text", std::nullopt, "On"}}},
      {"empty string is text, not NULL",
       [](Store& s) { s.SetString("Music", ""); },
       {{"null", "text", std::nullopt, ""}}},
      {"int replaces string",
       [](Store& s) { s.SetInt("Music", INT_MIN); },
       {{"integer", "null", "-2147483648", std::nullopt}}},
      {"delete", [](Store& s) { s.DeleteKey("Music"); }, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.write(*store);
    // Another connection sees the write as soon as the call returns: it is committed, not queued.
    EXPECT_EQ(raw.rows("SELECT typeof(int_value), typeof(text_value), int_value, text_value "
                       "FROM prefs WHERE key = ?1",
                       {"Music"}),
              step.row);
  }
  EXPECT_THAT(log_.errors(), IsEmpty());
}

TEST_F(SqliteStoreTest, FileIsOneCheckedPrefsTableInWalMode) {
  // The store closes at the end of this statement, so the checks below describe what stays in the
  // file, not the state of a live connection.
  open()->SetInt("Coin", 1);

  RawDb raw(dir_.dbFile());
  // The filter hides SQLite's own objects, such as sqlite_autoindex_prefs_1, the index behind the
  // text primary key.
  EXPECT_EQ(raw.rows("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"),
            (Rows{{"table", "prefs"}}));
  EXPECT_EQ(
      raw.rows("SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid"),
      (Rows{{"key", "TEXT", "1"}, {"int_value", "INTEGER", "0"}, {"text_value", "TEXT", "0"}}));
  // WAL mode is recorded in the database file, so a new connection that never asked for it still
  // reports it.
  EXPECT_EQ(raw.rows("PRAGMA journal_mode"), (Rows{{"wal"}}));

  struct Bad {
    const char* name;
    const char* sql;
  };
  // The table itself must refuse a row with two values or none, whoever writes it. The update hits
  // the Coin row, which already holds the integer 1, so adding a text would give it both.
  for (const Bad& bad : {Bad{"both kinds", "INSERT INTO prefs VALUES('x', 1, 'one')"},
                         Bad{"no value", "INSERT INTO prefs VALUES('y', NULL, NULL)"},
                         Bad{"both kinds by update", "UPDATE prefs SET text_value = 'one'"}}) {
    SCOPED_TRACE(bad.name);
    // This is the extended result code for a CHECK; a refusal by the primary key would give
    // another code and fail here.
    EXPECT_EQ(raw.exec(bad.sql), SQLITE_CONSTRAINT_CHECK);
  }
}

TEST_F(SqliteStoreTest, HandEditedIntsOutsideTheRangeSaturate) {
  open()->SetInt("Coin", 1);
  {
    RawDb raw(dir_.dbFile());
    // 1099511627776 is 2^40, whose low 32 bits are zero: a plain cut to int would read 0, which
    // cannot be confused with the INT_MAX expected below. The text row shows that a neighbour is
    // unaffected.
    ASSERT_EQ(raw.exec("UPDATE prefs SET int_value = 1099511627776 WHERE key = 'Coin';"
                       "INSERT INTO prefs VALUES('Debt', -1099511627776, NULL);"
                       "INSERT INTO prefs VALUES('Name', NULL, 'Ace');"),
              SQLITE_OK);
  }
  auto store = open();
  EXPECT_THAT(store->Entries(), ElementsAre(intEntry("Coin", INT_MAX), intEntry("Debt", INT_MIN),
                                            textEntry("Name", "Ace")));
  // One warning each for Coin and Debt. They are not errors, since the save stays in use.
  EXPECT_EQ(log_.at(spdlog::level::warn).size(), 2u);
  EXPECT_THAT(log_.errors(), IsEmpty());
}

// A way to spoil the save. `make` gets the path of the database file in a new directory and leaves
// there what the store will find.
struct Unusable {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

// The cases run from bytes that are no database, through sound databases with the wrong schema, to
// our own database with damaged pages.
const Unusable kUnusable[] = {
    {"garbage bytes", [](const fs::path& file) { writeFile(file, garbage(5000, 1)); }},
    {"garbage with a leftover log and index",
     [](const fs::path& file) {
       // Both companions begin with "old ", the marker the test later looks for to tell leftovers
       // from files the fresh database made.
       writeFile(file, garbage(5000, 2));
       writeFile(withSuffix(file, "-wal"), "old log");
       writeFile(withSuffix(file, "-shm"), "old index");
     }},
    {"another program's database",
     [](const fs::path& file) {
       // A perfectly readable database, but not ours: it must be kept as a copy, not have a prefs
       // table added to it.
       makeDatabase(file, "CREATE TABLE scores(name TEXT, points INT)");
     }},
    {"a prefs table of another shape",
     [](const fs::path& file) {
       // The table's name matches but its columns do not, so finding a table called prefs is not
       // enough to accept the file.
       makeDatabase(file,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                    "INSERT INTO prefs VALUES('Coin', 5)");
     }},
    {"our table beside another one",
     [](const fs::path& file) {
       // The store takes the directory and not the file, hence parent_path(). It is closed again
       // before the extra table is added.
       gp::OpenSqliteStore(file.parent_path())->SetInt("Coin", 5);
       makeDatabase(file, "CREATE TABLE extra(x)");
     }},
    {"a truncated database",
     [](const fs::path& file) {
       {
         // The store must close before the file is cut, so that the rows are in the database file
         // and not still in the log.
         auto store = gp::OpenSqliteStore(file.parent_path());
         for (int i = 0; i < 2000; ++i) {
           store->SetString("k" + std::to_string(i), std::string(200, 'x'));
         }
       }
       // 2000 values of 200 bytes need at least 400000 bytes, so this cut loses nearly all of them
       // while the header at the start of the file stays valid.
       fs::resize_file(file, 8192);
     }},
    {"a damaged key index beside an intact table",
     [](const fs::path& file) {
       {
         auto store = gp::OpenSqliteStore(file.parent_path());
         for (int i = 0; i < 500; ++i) store->SetInt("k" + std::to_string(i), i);
       }
       long rootPage = 0;
       long pageSize = 0;
       {
         RawDb raw(file);
         // SQLite makes this index for the key column's PRIMARY KEY; its root page is the one to
         // damage.
         rootPage =
             std::stol(*raw.rows("SELECT rootpage FROM sqlite_master "
                                 "WHERE name = 'sqlite_autoindex_prefs_1'")[0][0]);
         pageSize = std::stol(*raw.rows("PRAGMA page_size")[0][0]);
       }
       // Reading every row still works; only a check of the whole file notices.
       std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
       // SQLite numbers pages from 1, so page N starts at (N - 1) * pageSize: page 3 of 4096-byte
       // pages starts at byte 8192. Opening the stream for both reading and writing keeps the rest
       // of the file, and exactly one page is overwritten.
       out.seekp((rootPage - 1) * pageSize);
       const std::string scribble = garbage(static_cast<size_t>(pageSize), 6);
       out.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
     }},
};

TEST(SqliteStoreRecovery, UnusableDatabaseIsMovedAsideAndAFreshOneStarted) {
  // regex_match needs the whole name to fit, so a name with "-wal" or a counter after the stamp
  // does not pass for the database copy.
  const std::regex asideName(R"(prefs\.db\.corrupt-([0-9]{8}-[0-9]{6}))");
  for (const Unusable& c : kUnusable) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.dbFile();
    c.make(file);
    // Read before the store opens, to prove below that the copy is the old file byte for byte.
    const std::string original = readFile(file);
    const bool hadLog = fs::exists(withSuffix(file, "-wal"));
    const std::string oldLog = hadLog ? readFile(withSuffix(file, "-wal")) : "";

    LogCapture log;
    // The two clock readings bracket the recovery, so the stamp in the copy's name must fall
    // between them, both ends included.
    const std::time_t before = std::time(nullptr);
    auto store = gp::OpenSqliteStore(dir.path());
    const std::time_t after = std::time(nullptr);
    ASSERT_NE(store, nullptr);

    const auto asides = namesStartingWith(dir.path(), "prefs.db.corrupt-");
    // The database copy, plus the old log if there was one and it was kept. The copy's name is a
    // prefix of the log's, so in sorted order it comes first.
    ASSERT_TRUE(asides.size() == 1 || (hadLog && asides.size() == 2))
        << ::testing::PrintToString(asides);
    const std::string& aside = asides.front();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(aside, match, asideName)) << aside;
    EXPECT_GE(match[1].str(), localStamp(before));
    EXPECT_LE(match[1].str(), localStamp(after));
    EXPECT_EQ(readFile(dir.path() / aside), original);
    // A leftover log may be kept beside the copy or dropped, but it must never be replayed into
    // the fresh database.
    if (asides.size() == 2) {
      EXPECT_EQ(asides.back(), aside + "-wal");
      EXPECT_EQ(readFile(dir.path() / asides.back()), oldLog);
    }
    // The store is still open, so companions may exist here, but they must belong to the fresh
    // database.
    for (const char* companion : {"-wal", "-shm"}) {
      const fs::path path = withSuffix(file, companion);
      if (fs::exists(path)) {
        EXPECT_THAT(readFile(path), ::testing::Not(::testing::HasSubstr("old ")));
      }
    }
    // The message has to name both the save and the copy, so that a player or maintainer can find
    // the old data.
    EXPECT_TRUE(log.errorMentions({file.string(), aside}))
        << ::testing::PrintToString(log.errors());

    EXPECT_THAT(store->Entries(), IsEmpty());
    store->SetInt("Coin", 500);
    // Close before reopening, and drop the recovery's own errors, so the checks below judge just
    // the second opening: it must find the new save healthy and move nothing else aside.
    store.reset();
    log.clear();
    store = gp::OpenSqliteStore(dir.path());
    EXPECT_EQ(store->GetInt("Coin"), 500);
    EXPECT_THAT(log.errors(), IsEmpty());
    EXPECT_EQ(namesStartingWith(dir.path(), "prefs.db.corrupt-"), asides);
  }
}

// What lies at the save's place, or beside it, that is not a plain file of the data directory.
struct NotPlain {
  const char* name;
  // Makes it, with `outside` a directory beyond the data directory that links may point into.
  std::function<void(const fs::path& file, const fs::path& outside)> make;
};

const NotPlain kNotPlain[] = {
    {"the save is a directory",
     [](const fs::path& file, const fs::path&) {
       // The file inside makes the directory non-empty, and the later listing shows whether it
       // survived.
       fs::create_directory(file);
       writeFile(file / "inside", "x");
     }},
    {"the save links to a character device",
     [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/null", file); }},
    {"the save links to a database elsewhere",
     [](const fs::path& file, const fs::path& outside) {
       // The target is a healthy save holding Coin 9, so the link alone is the reason to refuse
       // it; an empty store afterwards shows that it was not read.
       gp::OpenSqliteStore(outside)->SetInt("Coin", 9);
       fs::create_symlink(outside / "prefs.db", file);
     }},
    {"the save is a named pipe",
     [](const fs::path& file, const fs::path&) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
    {"the log links elsewhere",
     [](const fs::path& file, const fs::path& outside) {
       // Here the save itself is sound. The store has closed by the end of this statement, and a
       // clean close removes the log, which leaves its name free for the link.
       gp::OpenSqliteStore(file.parent_path())->SetInt("Coin", 9);
       writeFile(outside / "log", "not ours");
       fs::create_symlink(outside / "log", withSuffix(file, "-wal"));
     }},
    {"the index is a directory",
     [](const fs::path& file, const fs::path&) {
       // The save is sound again, but SQLite could not create its shared-memory index where a
       // directory stands.
       gp::OpenSqliteStore(file.parent_path())->SetInt("Coin", 9);
       fs::create_directory(withSuffix(file, "-shm"));
     }},
};

// Every name under `dir` with its size (0 for what is not a regular file), for comparing.
std::map<std::string, std::uintmax_t> listing(const fs::path& dir) {
  std::map<std::string, std::uintmax_t> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::error_code ec;
    // is_regular_file follows links, so a link to a regular file would pass it; the is_symlink
    // test makes such a link count as 0, whatever its target's size. The error_code forms report
    // failure without throwing.
    names[fs::relative(e.path(), dir).string()] =
        e.is_regular_file(ec) && !e.is_symlink(ec) ? e.file_size(ec) : 0;
  }
  return names;
}

TEST(SqliteStoreRecovery, WhatIsNotAPlainFileIsRefusedAndNothingIsWrittenThroughIt) {
  for (const NotPlain& c : kNotPlain) {
    SCOPED_TRACE(c.name);
    TempDir dir, outside;
    c.make(dir.dbFile(), outside.path());
    // Both directories are recorded after the case is set up and before the store opens, so any
    // difference at the end is the store's doing.
    const auto dataBefore = listing(dir.path());
    const auto outsideBefore = listing(outside.path());
    // SQLite names a journal after the file it opens, so working through the link to /dev/null
    // would create this one. Its earlier state is noted in case the machine already has such a
    // file.
    const bool devNullJournal = fs::exists("/dev/null-journal");
    LogCapture log;
    auto store = gp::OpenSqliteStore(dir.path());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log.errorMentions({dir.dbFile().string(), "not a regular file", "memory"}))
        << ::testing::PrintToString(log.errors());
    EXPECT_THAT(store->Entries(), IsEmpty());
    // The session must still work from memory, and must say through UnsavedChanges that this value
    // is not on disk.
    store->SetInt("Coin", 5);
    EXPECT_EQ(store->GetInt("Coin"), 5);
    ASSERT_TRUE(store->UnsavedChanges().has_value());
    EXPECT_THAT(store->UnsavedChanges()->reason, ::testing::HasSubstr("not a regular file"));
    // Closing is the last moment at which the store could write, so the directories are compared
    // after it.
    store.reset();
    EXPECT_EQ(listing(dir.path()), dataBefore);
    EXPECT_EQ(listing(outside.path()), outsideBefore);
    EXPECT_EQ(fs::exists("/dev/null-journal"), devNullJournal);
  }
}

TEST(SqliteStoreRecovery, SecondRecoveryKeepsTheFirstCopy) {
  TempDir dir;
  LogCapture log;
  const std::string first = garbage(3000, 3);
  const std::string second = garbage(3000, 4);
  writeFile(dir.dbFile(), first);
  // The unnamed store closes at once and leaves a fresh database in place, which the second
  // garbage file then replaces.
  gp::OpenSqliteStore(dir.path());
  writeFile(dir.dbFile(), second);
  gp::OpenSqliteStore(dir.path());

  // Both recoveries may fall in the same second; the second copy must still get its own name.
  const auto asides = namesStartingWith(dir.path(), "prefs.db.corrupt-");
  ASSERT_EQ(asides.size(), 2u);
  // Both files are 3000 bytes, so the contents tell them apart. The sorted names must also follow
  // the order of the recoveries, even within one second.
  EXPECT_EQ(readFile(dir.path() / asides[0]), first);
  EXPECT_EQ(readFile(dir.path() / asides[1]), second);
}

TEST(SqliteStoreRecovery, FallsBackToMemoryWhenNoDatabaseCanBeHad) {
  struct Case {
    const char* name;
    // Prepares the situation under `root` and returns the data directory to open.
    std::function<fs::path(const fs::path& root)> prepare;
    // Whether the file size limit is in force while the store opens.
    bool diskFull;
    bool expectAside;
  };
  const Case cases[] = {
      {"data directory is a file",
       [](const fs::path& root) {
         // A file stands where the data directory should be, so no database can be created under
         // it, and the file must not be touched either.
         writeFile(root / "data", "keep me");
         return root / "data";
       },
       false, false},
      {"data directory inside a file",
       [](const fs::path& root) {
         writeFile(root / "data", "keep me");
         return root / "data" / "grapplore";
       },
       false, false},
      {"disk full before the first database", [](const fs::path& root) { return root / "data"; },
       true, false},
      {"disk full after moving a corrupt database aside",
       [](const fs::path& root) {
         // A rename makes no file grow, so the corrupt save can still be moved aside under the
         // limit; creating its replacement is what fails.
         fs::create_directory(root / "data");
         writeFile(root / "data" / "prefs.db", garbage(2000, 5));
         return root / "data";
       },
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    const fs::path dataDir = c.prepare(root.path());
    LogCapture log;
    std::unique_ptr<Store> store;
    {
      // The optional applies the limit just to the cases that ask for it, and the block lifts it
      // right after the opening, before the test's own file reads.
      std::optional<FileSizeLimit> full;
      if (c.diskFull) full.emplace(1);
      store = gp::OpenSqliteStore(dataDir);
    }
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log.errorMentions({(dataDir / "prefs.db").string(), "memory"}))
        << ::testing::PrintToString(log.errors());

    store->SetInt("Coin", 5);
    store->SetString("Music", "On");
    EXPECT_THAT(store->Entries(), ElementsAre(intEntry("Coin", 5), textEntry("Music", "On")));
    // True for the first two cases, where "data" is the file in the way; it must come through
    // unchanged.
    if (fs::is_regular_file(root.path() / "data")) {
      EXPECT_EQ(readFile(root.path() / "data"), "keep me");
    }
    if (c.expectAside) {
      EXPECT_THAT(namesStartingWith(dataDir, "prefs.db.corrupt-"), ::testing::SizeIs(1));
    }
  }
}

TEST_F(SqliteStoreTest, DatabaseHeldByAnotherProcessIsLeftInPlace) {
  open()->SetInt("Coin", 500);
  {
    // An exclusive-mode connection keeps its lock until it closes, as another running copy of
    // the game would if it used the file that way.
    RawDb holder(dir_.dbFile());
    ASSERT_EQ(holder.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;"), SQLITE_OK);

    // Declared after the holder and so destroyed before it: the store closes while the file is
    // still locked, and its Coin of 1 cannot reach the disk. The save must still read 500
    // afterwards.
    auto store = open();
    EXPECT_TRUE(log_.errorMentions({dir_.dbFile().string(), "in use"}))
        << ::testing::PrintToString(log_.errors());
    EXPECT_THAT(namesStartingWith(dir_.path(), "prefs.db.corrupt-"), IsEmpty());
    store->SetInt("Coin", 1);
    EXPECT_EQ(store->GetInt("Coin"), 1);
  }
  EXPECT_EQ(open()->GetInt("Coin"), 500);
}

TEST(SqliteStoreWriteFailure, RefusedWritesStayInMemoryAndReachTheDiskLater) {
  struct Case {
    const char* name;
    // Run on the store while the disk refuses writes, and on a memory store that serves as the
    // model of what the session should see.
    std::function<void(Store&)> refusedWrite;
    std::function<void(Store&)> afterDiskRecovers;
    bool flushByClosing;  // rather than by Save
    std::vector<Store::Entry> onDisk;
  };
  const auto nothing = [](Store&) {};
  // Each case starts from Coin 1 and Music "On". In the DeleteAll case the refused deletion must
  // still reach the disk along with the later write, leaving Fresh alone; in the rewritten case
  // the later 3 must win over the refused 2.
  const Case cases[] = {
      {"SetInt",
       [](Store& s) { s.SetInt("Coin", 2); },
       nothing,
       false,
       {intEntry("Coin", 2), textEntry("Music", "On")}},
      {"SetString of a new key",
       [](Store& s) { s.SetString("Name", "Ace"); },
       nothing,
       false,
       {intEntry("Coin", 1), textEntry("Music", "On"), textEntry("Name", "Ace")}},
      {"kind replacement",
       [](Store& s) { s.SetString("Coin", "lots"); },
       nothing,
       false,
       {textEntry("Coin", "lots"), textEntry("Music", "On")}},
      {"DeleteKey",
       [](Store& s) { s.DeleteKey("Coin"); },
       nothing,
       false,
       {textEntry("Music", "On")}},
      {"DeleteAll, then a write that succeeds",
       [](Store& s) { s.DeleteAll(); },
       [](Store& s) { s.SetInt("Fresh", 1); },
       false,
       {intEntry("Fresh", 1)}},
      {"refused write rewritten later",
       [](Store& s) { s.SetInt("Coin", 2); },
       [](Store& s) { s.SetInt("Coin", 3); },
       false,
       {intEntry("Coin", 3), textEntry("Music", "On")}},
      {"saved when the store closes",
       [](Store& s) { s.SetInt("Coin", 2); },
       nothing,
       true,
       {intEntry("Coin", 2), textEntry("Music", "On")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    LogCapture log;
    auto store = gp::OpenSqliteStore(dir.path());
    auto expected = gp::MakeMemoryStore();
    for (Store* s : {store.get(), expected.get()}) {
      s->SetInt("Coin", 1);
      s->SetString("Music", "On");
    }
    ASSERT_THAT(log.errors(), IsEmpty());
    {
      // The starting values are already written, so what the limit refuses is the change under
      // test. It is lifted at the end of this block.
      FileSizeLimit full(1);
      c.refusedWrite(*store);
      c.refusedWrite(*expected);
      EXPECT_TRUE(log.errorMentions({dir.dbFile().string()}));
      EXPECT_EQ(store->Entries(), expected->Entries());

      // The refused write has already logged errors, so the Save must add to that count rather
      // than merely find it above zero.
      const size_t errorsBefore = log.errors().size();
      store->Save();
      EXPECT_GT(log.errors().size(), errorsBefore) << "a Save the disk refuses is reported";
      EXPECT_EQ(store->Entries(), expected->Entries());
    }
    c.afterDiskRecovers(*store);
    // With flushByClosing set, nothing but the reset below can bring the change to disk.
    if (!c.flushByClosing) store->Save();
    store.reset();

    log.clear();
    store = gp::OpenSqliteStore(dir.path());
    EXPECT_EQ(store->Entries(), c.onDisk);
    EXPECT_THAT(log.errors(), IsEmpty());
  }
}

}  // namespace
