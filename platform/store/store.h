#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

// Everything the game remembers between runs. A key holds an int or a string, never both:
// writing the other kind replaces the old value. Methods never throw; when the disk lets us down
// the value stays in memory so the session carries on. Used from the main thread only.
class Store {
 public:
  virtual ~Store() = default;

  // A missing key, or one holding a string, reads as the fallback.
  virtual int GetInt(std::string_view key, int fallback = 0) = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  // A missing key, or one holding an int, reads as the fallback.
  virtual std::string GetString(std::string_view key, std::string_view fallback = "") = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Every write is durable once it returns; Save is only a good moment to checkpoint and to retry
  // writes the disk refused earlier.
  virtual void Save() = 0;

  struct Entry {
    std::string key;
    std::optional<int> intValue;
    std::optional<std::string> textValue;
  };
  // Every key in byte order, for the automation dump.
  virtual std::vector<Entry> Entries() = 0;

  struct Unsaved {
    std::size_t changes = 0;
    std::string reason;
  };
  // The changes of this session that the disk does not hold, and why; empty when everything is
  // saved, or when the store was only ever meant to live in memory (tests).
  virtual std::optional<Unsaved> UnsavedChanges() { return std::nullopt; }
};

std::unique_ptr<Store> MakeMemoryStore();

// Opens <dataDir>/prefs.db, creating the directory and the database as needed. Only a database
// SQLite reports corrupt or not a database, or one not ours, is moved aside and a fresh one
// started. One that cannot be opened for writing now (a full disk, an I/O error, a lock), or that
// the user may not write (a read-only file or directory), is loaded where it can be and left
// untouched: the session's changes stay in memory and UnsavedChanges says so. A save or side file
// that is not a regular file is refused the same way, unread. Never fails.
std::unique_ptr<Store> OpenSqliteStore(const std::filesystem::path& dataDir);

}  // namespace gp
