#include "tests/support/pre_fight.h"

#include <gtest/gtest.h>

#include "common/scene_paths.h"
#include "platform/ui/selectable.h"

namespace grapplore::test {

PreFightSettings SkippedEntrance() {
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
