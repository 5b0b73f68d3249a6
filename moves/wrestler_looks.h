#pragma once
// How each wrestler of the roster looks: colours and build, one row per wrestler, so that the
// two in the ring are told apart at a glance. The bodies of the match scene carry the row's key
// as their name ("W0".."W9" on the player's side, "E1".."E5" for the opponents).
#include <span>
#include <string_view>

#include "platform/engine/math.h"

namespace grapplore {

struct WrestlerLook {
  const char* key;
  gp::Vec3 skin, hair, trunks, boots, accent;
  float height;  // metres
  float bulk;    // 1 athletic, above 1 heavier
};

std::span<const WrestlerLook> WrestlerLooks();

/// The row of a body name or portrait sprite ("W3", "wrestler_3", "E2"); null when none.
const WrestlerLook* FindWrestlerLook(std::string_view keyOrSprite);

}  // namespace grapplore
