/*
 * Gives store tests a private directory, a record of logged lines, an independent view of the
 * database file and a way to make writes fail. The guards work by lifetime: the constructor
 * changes something and the destructor puts it back. The default logger and the file size limit
 * belong to the whole process, so a guard on either also affects code outside the store under
 * test. A store opened in a TempDir's path can be examined from outside with RawDb or the file
 * helpers.
 */
#pragma once

#include <signal.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store.h"

namespace gp {

// Lives in gp so that lookup by argument type finds it from inside GoogleTest and std::vector.
// Both optionals count: an entry holding 0 differs from one with no int.
inline bool operator==(const Store::Entry& a, const Store::Entry& b) {
  return a.key == b.key && a.intValue == b.intValue && a.textValue == b.textValue;
}

// GoogleTest calls this for its failure messages, which then read "Coin" = 500. An entry should
// hold exactly one kind, so the two cases that break this rule are spelled out.
inline void PrintTo(const Store::Entry& entry, std::ostream* out) {
  *out << '"' << entry.key << "\" = ";
  if (entry.intValue) *out << *entry.intValue;
  if (entry.textValue) *out << '"' << *entry.textValue << '"';
  if (entry.intValue && entry.textValue) *out << " (both kinds!)";
  if (!entry.intValue && !entry.textValue) *out << "(no value!)";
}

}  // namespace gp

namespace store_test {

namespace fs = std::filesystem;

inline gp::Store::Entry intEntry(std::string key, int value) {
  return {std::move(key), value, {}};
}
inline gp::Store::Entry textEntry(std::string key, std::string value) {
  return {std::move(key), {}, std::move(value)};
}

// A fresh directory per test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "grapplore-store-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable buffer and leaves the final name
    // in pattern.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    // With an error code, a directory that cannot be removed does not throw out of the destructor,
    // which would end the process.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path dbFile() const { return path_ / "prefs.db"; }

 private:
  fs::path path_;
};

// Collects what reaches the default logger while it lives.
class LogCapture {
 public:
  struct Line {
    spdlog::level::level_enum level;
    std::string text;
  };

  LogCapture() : sink_(std::make_shared<Sink>()) {
    // spdlog does not lock its list of sinks, so no other thread may log while a capture is
    // created or destroyed. The default logger must also be the same one at both moments.
    spdlog::default_logger()->sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> at(spdlog::level::level_enum level) const {
    std::lock_guard lock(sink_->linesMutex);
    std::vector<std::string> texts;
    for (const auto& line : sink_->lines) {
      if (line.level == level) texts.push_back(line.text);
    }
    return texts;
  }
  // Matches the level exactly: a critical line is not in this list.
  std::vector<std::string> errors() const { return at(spdlog::level::err); }

  // True when one error line mentions every one of the parts.
  bool errorMentions(std::initializer_list<std::string_view> parts) const {
    for (const auto& text : errors()) {
      if (std::all_of(parts.begin(), parts.end(), [&](std::string_view part) {
            return text.find(part) != std::string::npos;
          })) {
        return true;
      }
    }
    return false;
  }

  void clear() {
    std::lock_guard lock(sink_->linesMutex);
    sink_->lines.clear();
  }

 private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    std::mutex linesMutex;
    std::vector<Line> lines;

   protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
      std::lock_guard lock(linesMutex);
      lines.push_back({message.level, std::string(message.payload.begin(), message.payload.end())});
    }
    void flush_() override {}
  };

  std::shared_ptr<Sink> sink_;
};

// A second connection to the same file, as the sqlite3 tool would make: it sees only what the
// store has committed.
class RawDb {
 public:
  using Row = std::vector<std::optional<std::string>>;

  explicit RawDb(const fs::path& file) {
    // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new, empty database.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      // The message belongs to the handle, so it is copied before the close. A failed open
      // normally still yields a handle to release, and the destructor does not run when the
      // constructor throws.
      std::string reason = sqlite3_errmsg(db_);
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + file.string() + ": " + reason);
    }
    sqlite3_extended_result_codes(db_, 1);
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Returns the result code of the last statement run.
  int exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }

  std::vector<Row> rows(const std::string& sql, const std::vector<std::string>& params = {}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLite counts parameters from 1, so params[0] fills ?1. The explicit length keeps NUL
      // bytes.
      sqlite3_bind_text(statement, static_cast<int>(i + 1), params[i].data(),
                        static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
    }
    std::vector<Row> result;
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        // Columns are read as text, so an integer 500 arrives as "500", while SQL NULL becomes
        // nullopt and stays distinct from an empty string. The byte count is asked for after the
        // conversion to text, which can change it.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        if (text) {
          row.emplace_back(std::string(text, sqlite3_column_bytes(statement, c)));
        } else {
          row.emplace_back(std::nullopt);
        }
      }
      result.push_back(std::move(row));
    }
    // Finalized before the throw, so that the statement does not leak and the connection can
    // close.
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Makes every file write past `bytes` fail with EFBIG, the way a full disk refuses writes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ kills the process. When it is ignored, the write returns EFBIG instead.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  void lift() {
    if (lifted_) return;
    // The limit goes back before the handler, so no write can meet the signal's default action
    // while still limited.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
    lifted_ = true;
  }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
  bool lifted_ = false;
};

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names in `dir` starting with `prefix`, sorted.
inline std::vector<std::string> namesStartingWith(const fs::path& dir, std::string_view prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(std::move(name));
  }
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace store_test
