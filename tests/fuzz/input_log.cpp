// The input log a replay reads (`--replay FILE`) on arbitrary bytes: a bad log is refused with
// its line and reason, a good one is checked against this build's seed and frame time, and
// nothing crashes, hangs or grows without bound.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <variant>

#include "app/replay.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gp::fuzz::QuietLog();
  const std::filesystem::path file = gp::fuzz::InputAsFile("input-log", data, size);
  auto read = grapplore::ReadInputLog(file);
  if (auto* log = std::get_if<grapplore::InputLog>(&read))
    (void)grapplore::CheckReplayable(*log, log->seed, log->frameTime);
  return 0;
}
