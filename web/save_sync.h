#pragma once
// When the browser's copy of the save goes to IndexedDB. The save lives in memory (the page's
// file system) and only lasts a reload once it is synced, which the browser does on its own
// time, one sync at a time. After every frame the front end says how the data directory stands
// (its files, sizes and times); whatever a frame wrote is synced at once, a change made while a
// sync runs is synced when it ends, and a failed sync is tried again.
#include <filesystem>
#include <string>

namespace web {

/// The data directory's files as one text: each file's path, size and time of last write.
/// Empty for a directory that is not there.
std::string DirectorySignature(const std::filesystem::path& dir);

class SaveSync {
 public:
  /// The directory as it stands after a frame; true: start a sync now.
  bool Changed(const std::string& signature);
  /// A sync whatever changed (the page hides); true: start it now, false: one runs already and
  /// another follows it.
  bool Flush();
  /// The sync started last has ended; true: start another now (something changed meanwhile).
  /// A failed one is started again by the next report.
  bool Done(bool ok);

  bool inFlight() const { return inFlight_; }
  int started() const { return started_; }
  int failed() const { return failed_; }

 private:
  bool Start();

  std::string current_;  // the directory as last reported
  std::string synced_;   // as it stood when the last good (or running) sync started
  bool known_ = false;   // a first report came: the state loaded from IndexedDB
  bool inFlight_ = false;
  bool again_ = false;  // a change (or a flush) came while a sync ran
  int started_ = 0, failed_ = 0;
};

}  // namespace web
