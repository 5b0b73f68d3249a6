#pragma once
// What the wrestlers are called where a person reads about them (the run transcript). The scene
// names its objects by roster position ("W3", "E2"); these are the ring names behind them.
#include <string>
#include <string_view>

namespace grapplore {

/// The ring name of the player-side wrestler `index` (0 to 9), or "wrestler N" outside the roster.
std::string WrestlerName(int index);

/// The ring name of the opponent with key `key` ("E1" to "E5"), or the key itself for any other.
std::string OpponentName(std::string_view key);

/// The ring name behind a fighter object's name: "W<index>" for the player side, an opponent key
/// for the other; any other name is given back as it is.
std::string RingName(std::string_view objectName);

}  // namespace grapplore
