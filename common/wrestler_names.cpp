/*
 * Turns roster positions and object names into display names from two fixed tables, falling back
 * to text built from the input when no entry matches. RingName sorts a name by its first letter
 * and passes it to one of the other two lookups.
 */
#include "common/wrestler_names.h"

#include <array>
#include <charconv>

namespace grapplore {

namespace {

// Player-side names follow the roster's price keys where those read as a name.
constexpr std::array<std::string_view, 10> kWrestlers = {
    "Ace Kincaid", "Big Bruno",  "Gus Garrow",  "Pax Parrish", "Pete Pollard",
    "Gil Granger", "Brix Boone", "Slab Sutter", "Vexor",       "Dusko Drago"};
constexpr std::array<std::string_view, 5> kOpponents = {
    "Rex Ramsey", "Tank Tolliver", "Moose Malone", "Viper Vance", "Brick Bradley"};

// The number after `prefix` in `name`, or -1.
int NumberAfter(std::string_view name, char prefix) {
  if (name.size() < 2 || name.front() != prefix) return -1;
  int n = -1;
  const char* end = name.data() + name.size();
  auto [stop, ec] = std::from_chars(name.data() + 1, end, n);
  // The number must fill the rest of the name: "W3" gives 3, while "W3b" and a value too large for
  // int give -1.
  return ec == std::errc() && stop == end ? n : -1;
}

}  // namespace

std::string WrestlerName(int index) {
  if (index >= 0 && index < static_cast<int>(kWrestlers.size()))
    return std::string(kWrestlers[static_cast<std::size_t>(index)]);
  return "wrestler " + std::to_string(index);
}

std::string OpponentName(std::string_view key) {
  const int n = NumberAfter(key, 'E');
  // Keys count from 1 and the table from 0, so "E2" reads entry 1; "E0" and "E6" come back
  // unchanged.
  if (n >= 1 && n <= static_cast<int>(kOpponents.size()))
    return std::string(kOpponents[static_cast<std::size_t>(n - 1)]);
  return std::string(key);
}

std::string RingName(std::string_view objectName) {
  if (const int w = NumberAfter(objectName, 'W'); w >= 0) return WrestlerName(w);
  if (NumberAfter(objectName, 'E') >= 0) return OpponentName(objectName);
  return std::string(objectName);
}

}  // namespace grapplore
