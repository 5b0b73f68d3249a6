/*
 * Formats the closing line of an autoplayed match.
 */
#include "app/result_line.h"

#include <spdlog/fmt/fmt.h>

#include "common/keys.h"

namespace grapplore {

std::string ResultLine(const std::string& winner, int levelIndex, double seconds, std::int64_t paid,
                       int balance) {
  // Index 0 reads as "level 1"; an index below 0 or from LadderLevels up is quoted as stored,
  // without adding one.
  const std::string level =
      levelIndex >= 0 && levelIndex < values::LadderLevels
          ? fmt::format("level {}", levelIndex + 1)
          : fmt::format("a level off the ladder (stored index {})", levelIndex);
  return fmt::format("result: winner {}, {}, {:.1f} s, paid {} coins, balance {}", winner, level,
                     seconds, paid, balance);
}

}  // namespace grapplore
