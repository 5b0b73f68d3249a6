#pragma once
// The way into a "GamePlay" match for a whole-scene test: the pre-fight screens tapped through
// as a player would (OK on the objective, a style, the loadout, let's fight), then the entrance
// skipped or watched, until the playable ring has taken over.
#include <cstdint>
#include <string_view>

#include "app/autopilot_prefight.h"
#include "platform/store/store.h"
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

namespace grapplore::test {

/// A "GamePlay" opened as the level select leaves it, for tests that go through its pre-fight
/// screens tap by tap.
class PreFightScreens {
 public:
  /// Ladder level `levelIndex`, with `coins` in the balance; the scene has run its first frame.
  explicit PreFightScreens(int levelIndex, int coins = 0, std::uint64_t seed = 5);

  gp::test::Headless h;
  gp::Engine& engine() { return h.engine(); }
  gp::Store& prefs() { return h.engine().Prefs(); }

  /// Waits (up to `maxSeconds`) until the button at `path` is shown and usable, then taps it as
  /// a finger would; a failed wait fails the test.
  void Tap(std::string_view path, double maxSeconds = 10.0);
  bool Usable(std::string_view path);
  /// OK on the objective once it is typed, then on to the style choice.
  void ToStyles();
  /// From the style choice: `style` (0 dance, 1 car, 2 run-in) previewed and selected, then
  /// let's fight.
  void Fight(int style);
  /// The game time since the scene loaded.
  double Now() { return h.engine().Time().time(); }
};

}  // namespace grapplore::test
