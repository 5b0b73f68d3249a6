#pragma once
// The way into a "GamePlay" match for a whole-scene test: the pre-fight screens tapped through
// as a player would (OK on the objective, a style, the loadout, let's fight), then the entrance
// skipped or watched, until the playable ring has taken over.
#include "app/autopilot_prefight.h"
#include "tests/support/headless.h"

namespace grapplore::test {

/// The taps of a player who wants the fight at once: the dance picked and skipped on sight.
PreFightSettings SkippedEntrance();

/// Taps through the pre-fight screens with `taps` (by default: the dance, no combo picked, the
/// entrance skipped at once) until the playable ring is active, then runs one more frame so its
/// objects have started; the round then waits for its bell as usual. False (with a test
/// failure) when the ring is not reached within `maxSeconds` of real time.
bool ReachTheRing(gp::test::Headless& h, PreFightSettings taps = SkippedEntrance(),
                  double maxSeconds = 120.0);

}  // namespace grapplore::test
