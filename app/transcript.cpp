/*
 * Prints the game's info log lines to stdout by adding its own sink to spdlog's default logger for
 * the life of a Transcript. While it is there the other sinks are held at warnings. Each line is
 * stamped with the engine's time as it is printed, so the engine must outlive the Transcript.
 */
#include "app/transcript.h"

#include <cstdio>
#include <mutex>

#include <spdlog/sinks/base_sink.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace grapplore {

struct Transcript::Sink : spdlog::sinks::base_sink<std::mutex> {
  explicit Sink(gp::Engine& e) : engine(e) {}
  gp::Engine& engine;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (msg.level != spdlog::level::info) return;
    std::fprintf(stdout, "[%7.2f] %.*s\n", engine.Time().time(),
                 static_cast<int>(msg.payload.size()), msg.payload.data());
  }
  void flush_() override { std::fflush(stdout); }
};

Transcript::Transcript(gp::Engine& engine) : sink_(std::make_shared<Sink>(engine)) {
  auto logger = spdlog::default_logger();
  // Info lines move to stdout; stderr keeps the warnings and errors.
  for (auto& s : logger->sinks()) s->set_level(spdlog::level::warn);
  // Added after the loop above; any earlier and it would be raised to warn too, and drop every
  // info line.
  logger->sinks().push_back(sink_);
}

Transcript::~Transcript() {
  auto logger = spdlog::default_logger();
  std::erase(logger->sinks(), std::static_pointer_cast<spdlog::sinks::sink>(sink_));
  for (auto& s : logger->sinks()) s->set_level(spdlog::level::trace);
  std::fflush(stdout);
}

}  // namespace grapplore
