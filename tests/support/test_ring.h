#pragma once
// One ring for the game's tests, built from the scene kit: wrestlers with the game's shape and
// names, a tiny fighter controller (or the game's), and the parts a test asks for. The ring is
// registered as "GamePlay", so whatever reloads the match (a restart, the next level) builds it
// again; "Loading" is the real builder, and the menus the panels leave for are empty stand-ins
// whose loads a test can watch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/keys.h"
#include "common/types.h"
#include "match/fk_manage.h"
#include "match/hit_reaction.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/services/analytics.h"
#include "platform/services/network.h"
#include "platform/ui/ui.h"
#include "progress/ui.h"
#include "scenes/gameplay_panels.h"
#include "scenes/kit.h"
#include "scenes/loading.h"
#include "tests/support/headless.h"

namespace grapplore::test {

/// The fighter parameters the match code reads and writes, in one looping state.
ControllerPtr TinyFighterController();

struct RingOptions {
  std::uint64_t seed = 1;
  double frameSeconds = 1.0 / 60.0;
  /// The in-match panels on the HUD, with the match manager (disabled) pointing at the fighters.
  bool panels = true;
  int reward = 300;        // the level tuning's coins
  bool online = true;      // the device's reachability
  bool menuScenes = true;  // register the stand-ins of the menus the panels go to
  int mode = values::ModeEasy;
  /// The scene as an editor might have left it: every panel and the count showing, the pause
  /// button hidden, the stars lit, the flying coins on. The match start must put it right.
  bool scrambled = false;
};

class TestRing {
 public:
  static constexpr int kGamePlayIndex = 6;
  static constexpr int kLoadingIndex = 7;
  // The wrestlers' names, by side.
  static constexpr const char* kPlayerName = "Ann";
  static constexpr const char* kEnemyName = "Bob";

  explicit TestRing(RingOptions options = {});
  ~TestRing();

  /// Loads "GamePlay" with the store as the test left it and runs its first frame.
  void Open();

  gp::Engine& engine() { return h.engine(); }
  gp::Store& store() { return engine().Prefs(); }
  gp::Clock& clock() { return engine().Time(); }
  /// The registered panels; a test that has none fails with an exception.
  UI& ui();
  gp::AnalyticsRecorder& analytics() { return *engine().GetSystem<gp::Analytics>().recorder(); }
  gp::RecordingAudioBackend& audio() { return *engine().GetSystem<gp::AudioSystem>().recorder(); }
  const std::string& scene() { return engine().activeSceneName(); }

  /// An active object by path, failing the test when there is none.
  gp::GameObject* Get(std::string_view path);
  bool Shown(gp::GameObject* o) const { return o && o->activeInHierarchy(); }
  /// Presses the button at `path` the way a tap would fire it.
  void Press(std::string_view path);
  std::string Text(const gp::Ref<gp::Text>& t) const { return t ? t->text : "<none>"; }
  gp::AudioSource* Source(const ObjRef& o) const;
  /// Event names of both channels, in the order sent, keeping only those listed.
  std::vector<std::string> EventNames(const std::vector<std::string>& only);

  gp::test::Headless h;
  // The scene's parts, refreshed each time it is built.
  kit::Wrestler player, enemy;
  User_Stats* playerStats = nullptr;
  HitReaction* playerHits = nullptr;
  HitReaction* enemyHits = nullptr;
  LevelManager* roster = nullptr;
  ComboManager* combos = nullptr;
  HealthManagerAccordingLevel* tuning = nullptr;
  FKManage* fk = nullptr;
  UI* panels = nullptr;
  int builds = 0;

 private:
  void Build(gp::Engine& e);

  RingOptions options_;
  ControllerPtr fighterController_, stillController_;
};

}  // namespace grapplore::test
