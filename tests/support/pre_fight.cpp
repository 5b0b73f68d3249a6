/*
 * Brings a whole-scene test from an opened match to its fight in one of two ways. ReachTheRing
 * leaves the taps to a pilot that gets a turn before each frame, while PreFightScreens lets the
 * test make every tap itself. Failures are reported without stopping the test, so callers should
 * look at the result.
 */
#include "tests/support/pre_fight.h"

#include <gtest/gtest.h>

#include "common/keys.h"
#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "progress/level_choice.h"
#include "scenes/scenes.h"

namespace grapplore::test {

PreFightSettings SkippedEntrance() {
  // A gap of 0.05 s is three frames at the fixture's usual 60 a second.
  PreFightSettings taps;
  taps.skipAfterSeconds = 0.0;
  taps.tapGapSeconds = 0.05;
  return taps;
}

bool ReachTheRing(gp::test::Headless& h, PreFightSettings taps, double maxSeconds) {
  PreFightPilot pilot(std::move(taps));
  gp::Engine& e = h.engine();
  const bool reached = h.StepUntil(
      [&] {
        // Looked at before the pilot's turn, so no tap is made once the ring is there.
        if (e.Find(paths::kGameplay)) return true;
        pilot.BeforeFrame(e);
        return false;
      },
      maxSeconds);
  if (!reached) {
    std::string shown;
    for (gp::Selectable* w : e.FindObjectsOfType<gp::Selectable>())
      if (w->isActiveAndEnabled()) shown += " " + w->gameObject().Path();
    ADD_FAILURE() << "the pre-fight screens never handed over to the ring; buttons shown:" << shown;
  }
  if (reached) h.StepFrames(1);
  return reached;
}

}  // namespace grapplore::test

namespace grapplore::test {

PreFightScreens::PreFightScreens(int levelIndex, int coins, std::uint64_t seed) : h(seed) {
  RegisterScenes(engine());
  // The level and the coins are stored before the load, so the scene finds them as it is built.
  WriteLevelChoice(prefs(), levelIndex, 0);
  keys::Coin.Set(prefs(), coins);
  engine().LoadScene(scene_names::GamePlay);
  h.StepFrames(1);
}

bool PreFightScreens::Usable(std::string_view path) {
  gp::GameObject* o = engine().Find(path);
  auto* button = o ? o->GetComponent<gp::Button>() : nullptr;
  return button && button->IsInteractable();
}

void PreFightScreens::Tap(std::string_view path, double maxSeconds) {
  if (!h.StepUntil([&] { return Usable(path); }, maxSeconds)) {
    ADD_FAILURE() << "no usable button at " << path;
    return;
  }
  const auto rect = gp::CanvasRectOf(*engine().Find(path));
  auto& input = engine().GetSystem<gp::Input>();
  // Press and release go in separate frames, as MenuFlow's taps do.
  input.PushPointer(gp::PointerPhase::Down, rect->Center());
  h.StepFrames(1);
  input.PushPointer(gp::PointerPhase::Up, rect->Center());
  h.StepFrames(1);
}

void PreFightScreens::ToStyles() {
  Tap(paths::kObjectiveOk);
  Tap(paths::kEntrancesStep);
}

// Expects the style choice to be open, so ToStyles goes first. `style` indexes the path table
// unchecked and must be 0 to 2.
void PreFightScreens::Fight(int style) {
  Tap(paths::kStyles[static_cast<std::size_t>(style)]);
  Tap(paths::kStyleSelect);
  Tap(paths::kLetsFight);
}

}  // namespace grapplore::test
