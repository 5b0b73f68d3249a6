#pragma once
// The line an autoplayed match ends with, for people and scripts reading the transcript.
#include <cstdint>
#include <string>

namespace grapplore {

/// "result: winner W, level N, S s, paid P coins, balance B". `levelIndex` is the stored
/// 0-based ladder index; one outside the ladder, which a hand-edited save can hold, is named as
/// the level it was played as, the nearest end of the ladder.
std::string ResultLine(const std::string& winner, int levelIndex, double seconds, std::int64_t paid,
                       int balance);

}  // namespace grapplore
