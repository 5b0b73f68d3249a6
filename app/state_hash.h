#pragma once
// One number for everything that decides how a run goes on from here: the clock and time scale,
// the random generator, the store, and every object with its transform and its components'
// fields (the fight state, animator states and their times among them). Two runs that agree on
// it frame after frame played the same game.
#include <cstdint>
#include <string>

namespace gp {
class Engine;
}

namespace grapplore {

std::uint64_t StateHash(gp::Engine& engine);

/// Sixteen lower-case hex digits, the form the hash lines print.
std::string HashText(std::uint64_t hash);

/// The line `--hash-every` prints after a frame, "hash frame F H", and the last line of such a
/// run, "final hash frame F H".
std::string HashLine(gp::Engine& engine, bool final);

}  // namespace grapplore
