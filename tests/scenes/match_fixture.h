#pragma once
// A "GamePlay" match set up as the level select would, played by the autopilot.
#include <functional>
#include <optional>

#include "app/autopilot.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "common/keys.h"
#include "scenes/scenes.h"
#include "tests/support/headless.h"

namespace grapplore {

struct Match {
  explicit Match(int levelIndex, std::uint64_t seed = 7, AutopilotSettings settings = {})
      : h(seed), pilot(seed, settings) {
    RegisterScenes(h.engine());
    gp::Store& s = h.engine().Prefs();
    keys::Mode.Set(s, values::ModeEasy);
    keys::E_LevelNumber.Set(s, levelIndex);
    keys::E_UnlockLevel.Set(s, levelIndex + 1);
    keys::GamePlay.Set(s, values::SinglePlayer);
    keys::tovik.Set(s, 0);
    keys::S_Player.Set(s, 3);  // the tag-team partner, as the objective panel draws it
    h.engine().LoadScene(std::string(scene_names::GamePlay));
    h.StepFrames(2);  // the load, then the first frame: the roster is set up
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
