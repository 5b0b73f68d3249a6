#include "app/result_line.h"

#include <algorithm>

#include <spdlog/fmt/fmt.h>

#include "common/keys.h"

namespace grapplore {

std::string ResultLine(const std::string& winner, int levelIndex, double seconds, std::int64_t paid,
                       int balance) {
  // As the match played and paid it: a hand-edited index off the ladder is its nearest end.
  const int level = std::clamp(levelIndex, 0, values::LadderLevels - 1) + 1;
  return fmt::format("result: winner {}, level {}, {:.1f} s, paid {} coins, balance {}", winner,
                     level, seconds, paid, balance);
}

}  // namespace grapplore
