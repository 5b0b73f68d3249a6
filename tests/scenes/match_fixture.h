#pragma once
// A "GamePlay" match set up as the level select would, played by the autopilot.
#include <functional>
#include <optional>

#include "app/autopilot.h"
#include "common/keys.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "progress/level_choice.h"
#include "scenes/scenes.h"
#include "tests/support/headless.h"
#include "tests/support/pre_fight.h"

namespace grapplore {

struct Match {
  /// `saved`, when given, writes what the save holds before the run reads it.
  explicit Match(int levelIndex, std::uint64_t seed = 7, AutopilotSettings settings = {},
                 const std::function<void(gp::Store&)>& saved = {})
      : h(seed), pilot(seed, Skipping(settings)) {
    if (saved) saved(h.engine().Prefs());
    RegisterScenes(h.engine());
    WriteLevelChoice(h.engine().Prefs(), levelIndex, 3);
    h.engine().LoadScene(scene_names::GamePlay);
    h.StepFrames(1);
    // The partner is drawn by the objective panel; the entrance is skipped on sight.
    test::ReachTheRing(h);
  }
  /// The autopilot skips the entrances of the matches that follow too.
  static AutopilotSettings Skipping(AutopilotSettings s) {
    s.preFight = test::SkippedEntrance();
    return s;
  }
  /// One frame with the autopilot at the controls.
  void Frame() {
    pilot.BeforeFrame(h.engine());
    h.StepFrames(1);
  }
  /// Plays until `done` or `maxRealSeconds` pass; true when it happened.
  bool PlayUntil(const std::function<bool()>& done, double maxRealSeconds) {
    const int frames = static_cast<int>(maxRealSeconds * 60);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  /// A tap on the object at `path`, as a finger would: down at its centre, a frame, up.
  void Tap(std::string_view path) {
    gp::GameObject* o = h.engine().Find(path);
    auto rect = o ? gp::CanvasRectOf(*o) : std::nullopt;
    ASSERT_TRUE(rect) << "nothing to tap at " << path;
    auto& input = h.engine().GetSystem<gp::Input>();
    input.PushPointer(gp::PointerPhase::Down, rect->Center());
    h.StepFrames(1);
    input.PushPointer(gp::PointerPhase::Up, rect->Center());
    h.StepFrames(1);
  }
  static bool KnockedOut() {
    ComboManager* cm = ComboManager::cm_Instance.Get();
    return cm && !cm->winnerPerson.empty();
  }
  /// Plays until the knock-out fires or `maxGameSeconds` pass; the game time it took.
  std::optional<double> PlayToKnockOut(double maxGameSeconds) {
    const double start = h.engine().Time().time();
    while (h.engine().Time().time() - start < maxGameSeconds) {
      Frame();
      if (KnockedOut()) return h.engine().Time().time() - start;
    }
    return std::nullopt;
  }
  gp::test::Headless h;
  Autopilot pilot;
};

inline float HealthOf(gp::GameObject* fighter) {
  auto* s = fighter ? fighter->GetComponent<User_Stats>() : nullptr;
  return s ? s->Health : -1.f;
}

}  // namespace grapplore
