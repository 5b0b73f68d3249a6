#pragma once
// A small match scene around the in-match panels: a roster of two fighters with their stats
// and a tiny animator, the match manager pointing at the player, the combo manager and the
// level tuning (registered by hand, left disabled so only the panels act), a HUD canvas with
// an event system, and BuildInMatchPanels on top. It is registered as "GamePlay", so the
// panels' "next level" reloads it; "Loading" is the real builder, and the menu scenes the
// panels leave for are empty stand-ins whose loads the tests watch.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "match/fk_manage.h"
#include "match/hit_reaction.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "moves/level_manager.h"
#include "moves/health_manager_according_level.h"
#include "platform/animation/controller.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/services/analytics.h"
#include "platform/services/network.h"
#include "platform/ui/ui.h"
#include "common/keys.h"
#include "progress/ui.h"
#include "scenes/gameplay_panels.h"
#include "scenes/loading.h"
#include "tests/support/headless.h"

namespace grapplore::test {

inline ControllerPtr PanelsFighterController() {
  static const std::string json = R"({
    "name": "panels_fighter",
    "parameters": [
      { "name": "X", "kind": "float" }, { "name": "Y", "kind": "float" },
      { "name": "Style", "kind": "float" }, { "name": "Attacking", "kind": "float" },
      { "name": "Punch", "kind": "bool" }, { "name": "Kick", "kind": "bool" },
      { "name": "Dodge", "kind": "bool" }
    ],
    "defaultState": "Locomotion",
    "states": [ { "name": "Locomotion", "clip": { "length": 1.0, "loop": true } } ]
  })";
  std::vector<gp::AssetError> errors;
  auto c = gp::ParseControllerText(json, "panels_fighter.json", errors);
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  return c;
}

struct PanelsOptions {
  int reward = 300;        // the level tuning's coins
  bool online = true;      // the device's reachability
  bool menuScenes = true;  // register the stand-ins of the menus the panels go to
  int mode = values::ModeEasy;
  // The scene as an editor might have left it: every panel and the count showing, the pause
  // button hidden, the stars lit, the flying coins on. The match start must put it right.
  bool scrambled = false;
};

class PanelsMatch {
 public:
  static constexpr int kGamePlayIndex = 6;
  static constexpr int kLoadingIndex = 7;

  explicit PanelsMatch(PanelsOptions options = {}) : options_(options) {
    gp::Engine& e = engine();
    e.GetSystem<gp::Analytics>();
    e.GetSystem<gp::Network>().SetOverride(options.online ? gp::NetworkReachability::Online
                                                          : gp::NetworkReachability::None);
    keys::Mode.Set(store(), options.mode);
    keys::Music.Set(store(), "On");
    keys::Sound.Set(store(), "On");
    keys::E_UnlockLevel.Set(store(), 1);
    e.RegisterScene("GamePlay", kGamePlayIndex, [this](gp::Engine& en) { Build(en); });
    e.RegisterScene("Loading", kLoadingIndex, BuildLoading);
    if (options.menuScenes) {
      int index = 2;
      for (const char* scene : {"MainMenu", "Level Selection", "Modes Selection"})
        e.RegisterScene(scene, index++, [](gp::Engine& en) { en.CreateObject("Menu"); });
    }
  }

  /// Loads "GamePlay" with the store as the test left it and runs its first frame.
  void Open() {
    engine().LoadScene("GamePlay");
    h.StepFrames(2);
  }

  gp::Engine& engine() { return h.engine(); }
  gp::Store& store() { return engine().Prefs(); }
  gp::Clock& clock() { return engine().Time(); }
  UI& ui() {
    UI* u = UI::ui_Intance.Get();
    if (!u) throw std::runtime_error("no registered panels");
    return *u;
  }
  gp::AnalyticsRecorder& analytics() { return *engine().GetSystem<gp::Analytics>().recorder(); }
  gp::RecordingAudioBackend& audio() { return *engine().GetSystem<gp::AudioSystem>().recorder(); }
  const std::string& scene() { return engine().activeSceneName(); }

  /// An active object by path, failing the test when there is none.
  gp::GameObject* Get(std::string_view path) {
    gp::GameObject* o = engine().Find(path);
    EXPECT_NE(o, nullptr) << "no active object " << path;
    return o;
  }
  bool Shown(gp::GameObject* o) const { return o && o->activeInHierarchy(); }
  /// Presses the button at `path` the way a tap would fire it.
  void Press(std::string_view path) {
    gp::GameObject* o = Get(path);
    gp::Button* b = o ? o->GetComponent<gp::Button>() : nullptr;
    ASSERT_NE(b, nullptr) << path << " is no button";
    b->Press();
  }
  std::string Text(const gp::Ref<gp::Text>& t) const { return t ? t->text : "<none>"; }
  gp::AudioSource* Source(const ObjRef& o) const {
    return o ? o->GetComponent<gp::AudioSource>() : nullptr;
  }

  /// Event names of both channels, in the order sent, keeping only those listed.
  std::vector<std::string> EventNames(const std::vector<std::string>& only) {
    std::vector<std::string> out;
    for (const auto& ev : analytics().events())
      for (const auto& name : only)
        if (ev.name == name) out.push_back(ev.name);
    return out;
  }

  gp::test::Headless h;
  // The scene's parts, refreshed each time it is built.
  gp::GameObject* player = nullptr;
  gp::GameObject* enemy = nullptr;
  User_Stats* playerStats = nullptr;
  HitReaction* enemyHits = nullptr;
  HitReaction* playerHits = nullptr;
  ComboManager* combos = nullptr;
  HealthManagerAccordingLevel* tuning = nullptr;
  int builds = 0;

 private:
  gp::GameObject* Fighter(gp::Engine& e, const char* name, const char* tag, gp::Vec3 at) {
    gp::GameObject* f = e.CreateObject(name);
    f->SetTag(tag);
    f->transform().SetPosition(at);
    f->AddComponent<gp::Animator>()->SetController(PanelsFighterController());
    auto* stats = f->AddComponent<User_Stats>();
    stats->SetStamina = false;
    auto* hits = f->AddComponent<HitReaction>();
    hits->SetEnabled(false);
    hits->name = tag;
    return f;
  }

  void Build(gp::Engine& e) {
    ++builds;
    gp::GameObject* hub = e.CreateObject("MatchSetup");
    auto* roster = hub->AddComponent<LevelManager>();
    roster->SetEnabled(false);
    tuning = hub->AddComponent<HealthManagerAccordingLevel>();
    tuning->SetEnabled(false);  // its per-level table would overwrite the reward under test
    tuning->coins = options_.reward;
    combos = hub->AddComponent<ComboManager>();
    combos->SetEnabled(false);

    player = Fighter(e, "PlayerFighter", "Player", {0.f, 0.f, -1.5f});
    enemy = Fighter(e, "EnemyFighter", "Enemy", {0.f, 0.f, 1.5f});
    playerStats = player->GetComponent<User_Stats>();
    playerHits = player->GetComponent<HitReaction>();
    enemyHits = enemy->GetComponent<HitReaction>();
    roster->players = {player};
    roster->enemy = {enemy};

    gp::GameObject* settings = e.CreateObject("GameSettings");
    settings->SetTag("GameSettings");
    auto* fk = settings->AddComponent<FKManage>();
    fk->SetEnabled(false);
    fk->LocalPlayer = player;
    fk->Enemy = enemy;

    e.CreateObject("EventSystem")->AddComponent<gp::EventSystem>();
    gp::GameObject* hud = e.CreateObject("HUD");
    hud->AddComponent<gp::Canvas>();
    UI* panels = BuildInMatchPanels(e, hud);
    if (options_.scrambled) {
      for (gp::GameObject* o : {panels->pausePanel.Get(), panels->winPanel.Get(),
                                panels->failPanel.Get(), panels->ratePanel.Get(),
                                &panels->Counter->gameObject(), panels->Coins_Img_To_Move.Get()})
        o->SetActive(true);
      for (const ObjRef& star : panels->fillStar) star->SetActive(true);
      panels->pauseBtn->SetActive(false);
    }

    LevelManager::level_Manager = roster;
    ComboManager::cm_Instance = combos;
    HealthManagerAccordingLevel::h_Instance = tuning;
  }

  PanelsOptions options_;
};

}  // namespace grapplore::test
