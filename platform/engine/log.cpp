/*
 * Builds the process-wide spdlog logger and lets a scope listen in on it. InitLogging installs the
 * logger as default; a LogCapture adds its own sink to that logger and removes it on destruction.
 * The same default logger must therefore stay installed for a capture's whole life.
 */
#include "platform/engine/log.h"

#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace gp {

void InitLogging(spdlog::level::level_enum level, const std::string& file) {
  std::vector<spdlog::sink_ptr> sinks;
  sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  if (!file.empty()) {
    try {
      // False appends to an existing file instead of truncating it.
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file, false));
    } catch (const spdlog::spdlog_ex& e) {
      // A log file we cannot open must not stop the game.
      fprintf(stderr, "log file %s not opened: %s\n", file.c_str(), e.what());
    }
  }
  auto logger = std::make_shared<spdlog::logger>("grapplore", sinks.begin(), sinks.end());
  logger->set_level(level);
  logger->set_pattern("[%l] %v");
  spdlog::set_default_logger(logger);
}

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<LogLine> lines;
  std::mutex readMutex;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::lock_guard lock(readMutex);
    // The payload is the text before pattern formatting, so captured lines carry no level prefix.
    // It is a view into the message, hence the copy.
    lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
  auto logger = spdlog::default_logger();
  previousLevel_ = logger->level();
  // The logger filters by level before its sinks see a line; without this, lines below the
  // configured level would not reach the capture.
  logger->set_level(spdlog::level::trace);
  logger->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
  auto logger = spdlog::default_logger();
  auto& sinks = logger->sinks();
  std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(sink_));
  // Nested captures must end in reverse order for the levels to be restored correctly.
  logger->set_level(previousLevel_);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(sink_->readMutex);
  return sink_->lines;
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : Lines())
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

int LogCapture::Count(std::string_view text, spdlog::level::level_enum level) const {
  int n = 0;
  for (const auto& l : Lines())
    if (l.level == level && l.text.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(sink_->readMutex);
  sink_->lines.clear();
}

}  // namespace gp
