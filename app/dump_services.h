#pragma once
// The services' part of the automation dump.
#include <nlohmann/json.hpp>

namespace gp {
class Engine;
}

namespace grapplore {

/// "services": the device's reachability and the requests under way, the connectivity guard
/// (checks, the panel, the game held, the last probe's answer), the ad network (initialised,
/// each format's units loaded, loading and shown, the ad up now and the last one shown, the
/// manager's pacing), the remote configuration (fetches, how the last one ended and was
/// answered, the values the game took), the analytics events sent, the rating prompt, whether
/// push messaging may start and the ad impressions reported for attribution.
/// Never a key, an id or a token: those stay with the services.
nlohmann::ordered_json ServicesDump(gp::Engine& engine);

}  // namespace grapplore
