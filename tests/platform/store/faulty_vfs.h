#pragma once
// A SQLite VFS of our own, laid over the system's default one, that makes chosen calls fail the
// way a full or failing disk does: the Nth open, write or sync (counted from when it is armed,
// optionally only on one of the database's files) returns SQLITE_FULL or SQLITE_IOERR, once or
// from then on. Registered as the default VFS while it lives, so the store under test uses it
// without knowing.
#include <sqlite3.h>

#include <string>

namespace store_test {

class FaultyVfs {
 public:
  enum class Call { Open, Write, Sync };
  enum class File { Any, Main, Wal, Shm, Journal };

  struct Fault {
    Call call = Call::Write;
    File file = File::Any;
    int nth = 1;  // the first matching call after Arm is 1
    int code = SQLITE_FULL;
    bool sticky = false;  // every matching call from the nth on fails, as a disk that stays full
  };

  FaultyVfs();
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  void Arm(const Fault& fault);
  void Disarm();
  // How many calls the fault has failed since it was armed.
  int Failed() const;
  // The matching calls seen since the fault was armed, failed or not.
  int Seen() const;
};

std::string DescribeFault(const FaultyVfs::Fault& fault);

}  // namespace store_test
