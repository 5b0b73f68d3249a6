// A disk that fills up or fails under the store: whatever call fails, at whatever point of the
// session, a healthy save is never moved aside, nothing it held is lost, and the session says
// what it could not save.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/store.h"
#include "tests/platform/store/faulty_vfs.h"
#include "tests/platform/store/store_test_util.h"

namespace {

namespace fs = std::filesystem;
using gp::Store;
using store_test::FaultyVfs;
using store_test::intEntry;
using store_test::LogCapture;
using store_test::namesStartingWith;
using store_test::readFile;
using store_test::TempDir;
using store_test::textEntry;
using ::testing::IsEmpty;

using Call = FaultyVfs::Call;
using File = FaultyVfs::File;

fs::path faultWithSuffix(fs::path path, const std::string& suffix) {
  path += suffix;
  return path;
}

// The save the player had when the session began: 1150 coins, the music on, level 4.
void writeSave(Store& s) {
  s.SetInt("Coin", 1150);
  s.SetString("Music", "On");
  s.SetInt("Level", 4);
}
const std::vector<Store::Entry> kSave = {intEntry("Coin", 1150), intEntry("Level", 4),
                                         textEntry("Music", "On")};

// How the last session left the save: closed normally (everything in the database file), or
// killed (the latest writes only in the -wal beside it).
enum class Left { Closed, Killed };

void leaveSave(const fs::path& dataDir, Left left) {
  if (left == Left::Closed) {
    writeSave(*gp::OpenSqliteStore(dataDir));
    return;
  }
  TempDir running;
  auto store = gp::OpenSqliteStore(running.path());
  writeSave(*store);
  // A copy taken while the store is open is what a kill leaves on the disk.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path from = faultWithSuffix(running.dbFile(), suffix);
    if (fs::exists(from)) fs::copy_file(from, faultWithSuffix(dataDir / "prefs.db", suffix));
  }
}

// Where in the session the disk fails.
enum class At {
  Open,        // while the store opens the save
  FirstWrite,  // the session's first write
  MidSession,  // after writes that went through
  Checkpoint,  // when the log is copied into the database (Save, and closing)
};

// What the save holds once the session is over and the disk is well again.
enum class Holds {
  Save,         // what it held before: the session's changes were refused
  BeforeFault,  // the save and the writes made before the disk failed
  Everything,   // every write of the session: it was retried once the disk let it
};

struct FaultCase {
  const char* name;
  At at;
  FaultyVfs::Fault fault;
  Holds holds;
  bool loaded = true;  // the session sees the save's values
};

const FaultCase kFaultCases[] = {
    {"every open fails",
     At::Open,
     {Call::Open, File::Any, 1, SQLITE_IOERR, true},
     Holds::Save,
     false},
    {"opening the database fails once",
     At::Open,
     {Call::Open, File::Main, 1, SQLITE_IOERR},
     Holds::Save},
    {"the -wal cannot be opened",
     At::Open,
     {Call::Open, File::Wal, 1, SQLITE_FULL, true},
     Holds::Save,
     false},
    {"the -shm cannot be made",
     At::Open,
     {Call::Open, File::Shm, 1, SQLITE_FULL, true},
     Holds::Save},
    {"the -shm fails with an I/O error",
     At::Open,
     {Call::Open, File::Shm, 1, SQLITE_IOERR, true},
     Holds::Save},
    {"first write, disk full once",
     At::FirstWrite,
     {Call::Write, File::Any, 1, SQLITE_FULL},
     Holds::Everything},
    {"first write, disk stays full",
     At::FirstWrite,
     {Call::Write, File::Any, 1, SQLITE_FULL, true},
     Holds::Save},
    {"first write, I/O errors from then on",
     At::FirstWrite,
     {Call::Write, File::Wal, 1, SQLITE_IOERR_WRITE, true},
     Holds::Save},
    {"mid-session write, disk full once",
     At::MidSession,
     {Call::Write, File::Wal, 2, SQLITE_FULL},
     Holds::Everything},
    {"mid-session write, disk stays full",
     At::MidSession,
     {Call::Write, File::Any, 1, SQLITE_FULL, true},
     Holds::BeforeFault},
    {"mid-session write, an I/O error once",
     At::MidSession,
     {Call::Write, File::Wal, 3, SQLITE_IOERR_WRITE},
     Holds::Everything},
    {"checkpoint, database writes refused",
     At::Checkpoint,
     {Call::Write, File::Main, 1, SQLITE_FULL, true},
     Holds::Everything},
    {"checkpoint, an I/O error once",
     At::Checkpoint,
     {Call::Write, File::Main, 1, SQLITE_IOERR_WRITE},
     Holds::Everything},
    {"checkpoint, the -wal cannot be synced",
     At::Checkpoint,
     {Call::Sync, File::Wal, 1, SQLITE_IOERR_FSYNC, true},
     Holds::Everything},
    {"checkpoint, the database cannot be synced",
     At::Checkpoint,
     {Call::Sync, File::Main, 1, SQLITE_IOERR_FSYNC, true},
     Holds::Everything},
};

// Writes of the session before the disk fails (mid-session) and after it (every case).
void writeBefore(Store& s) {
  s.SetInt("Level", 5);
}
void writeAfter(Store& s) {
  s.SetInt("Coin", 1450);
  s.SetString("Music", "Off");
  s.SetInt("Wins", 3);
}

std::vector<Store::Entry> expectedOnDisk(Holds holds, At at) {
  auto expected = gp::MakeMemoryStore();
  writeSave(*expected);
  if (holds != Holds::Save && at == At::MidSession) writeBefore(*expected);
  if (holds == Holds::Everything) {
    if (at != At::MidSession) writeBefore(*expected);
    writeAfter(*expected);
  }
  return expected->Entries();
}

TEST(SqliteStoreFaults, AHealthySaveSurvivesEveryDiskFault) {
  for (const FaultCase& c : kFaultCases) {
    for (const Left left : {Left::Closed, Left::Killed}) {
      SCOPED_TRACE(std::string(c.name) + ", " + DescribeFault(c.fault) +
                   (left == Left::Killed ? ", the last session was killed" : ""));
      TempDir dir;
      leaveSave(dir.path(), left);
      const std::string databaseBefore = readFile(dir.dbFile());
      LogCapture log;
      {
        FaultyVfs vfs;
        if (c.at == At::Open) vfs.Arm(c.fault);
        auto store = gp::OpenSqliteStore(dir.path());
        ASSERT_NE(store, nullptr);
        if (c.at == At::Open) {
          EXPECT_GT(vfs.Failed(), 0) << "the fault never struck";
          EXPECT_EQ(readFile(dir.dbFile()), databaseBefore) << "the save was written";
          EXPECT_TRUE(log.errorMentions({dir.dbFile().string(), "left as it is"}))
              << ::testing::PrintToString(log.errors());
          EXPECT_EQ(store->Entries().empty(), !c.loaded);
          if (c.loaded) {
            EXPECT_EQ(store->Entries(), kSave);
          }
        } else {
          ASSERT_EQ(store->Entries(), kSave);
          ASSERT_THAT(log.errors(), IsEmpty());
        }

        if (c.at == At::MidSession) writeBefore(*store);
        if (c.at == At::FirstWrite || c.at == At::MidSession) vfs.Arm(c.fault);
        if (c.at != At::MidSession) writeBefore(*store);
        writeAfter(*store);
        if (c.at == At::Checkpoint) vfs.Arm(c.fault);
        store->Save();
        EXPECT_GT(vfs.Failed(), 0) << "the fault never struck";

        // The session itself never loses a change, whatever the disk did.
        auto session = gp::MakeMemoryStore();
        for (const auto& e : store->Entries()) {
          if (e.intValue) session->SetInt(e.key, *e.intValue);
          if (e.textValue) session->SetString(e.key, *e.textValue);
        }
        if (c.loaded) {
          EXPECT_EQ(session->Entries(), expectedOnDisk(Holds::Everything, c.at));
        }

        const auto unsaved = store->UnsavedChanges();
        EXPECT_EQ(unsaved.has_value(), c.holds != Holds::Everything);
        if (unsaved) {
          EXPECT_GT(unsaved->changes, 0u);
          EXPECT_THAT(unsaved->reason, ::testing::HasSubstr(dir.dbFile().string()));
        }
        // The disk stays as bad until the session is over.
        store.reset();
      }

      log.clear();
      EXPECT_THAT(namesStartingWith(dir.path(), "prefs.db.corrupt-"), IsEmpty());
      auto next = gp::OpenSqliteStore(dir.path());
      EXPECT_EQ(next->Entries(), expectedOnDisk(c.holds, c.at));
      EXPECT_THAT(log.errors(), IsEmpty());
    }
  }
}

}  // namespace
