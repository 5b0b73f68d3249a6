#pragma once
// The log is spdlog's default logger; game texts are written exactly as given.
// Tests capture lines with LogCapture.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/spdlog.h>

namespace gp {

/// Sets up the default logger: stderr, plus a file when `file` is not empty.
void InitLogging(spdlog::level::level_enum level, const std::string& file = "");

struct LogLine {
  spdlog::level::level_enum level;
  std::string text;
};

/// Records every line logged while it lives (all levels).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  /// Lines containing `text` (at `level`, when given).
  int Count(std::string_view text) const;
  int Count(std::string_view text, spdlog::level::level_enum level) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  void Clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
  spdlog::level::level_enum previousLevel_;
};

}  // namespace gp
