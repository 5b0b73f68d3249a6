#include "tests/support/test_ring.h"

#include <stdexcept>

#include "match/fk_manage.h"
#include "match/hit_reaction.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "moves/defends.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "platform/animation/controller.h"
#include "platform/audio/audio_source.h"
#include "platform/services/network.h"
#include "progress/ui.h"
#include "scenes/gameplay_panels.h"
#include "scenes/loading.h"

namespace grapplore::test {

namespace {

ControllerPtr Parse(const std::string& json, const char* file) {
  std::vector<gp::AssetError> errors;
  auto c = gp::ParseControllerText(json, file, errors);
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  return c;
}

// Where the fighters start: facing each other across the middle of the ring.
const gp::Vec3 kPlayerAt{0.f, 0.f, -1.5f};
const gp::Vec3 kEnemyAt{0.f, 0.f, 1.5f};

}  // namespace

ControllerPtr TinyFighterController() {
  return Parse(R"({
    "name": "tiny_fighter",
    "parameters": [
      { "name": "X", "kind": "float" }, { "name": "Y", "kind": "float" },
      { "name": "Style", "kind": "float" }, { "name": "Busy", "kind": "float" },
      { "name": "Attacking", "kind": "float" }, { "name": "Punch", "kind": "bool" },
      { "name": "Kick", "kind": "bool" }, { "name": "Dodge", "kind": "bool" },
      { "name": "PlayerTaunt", "kind": "int" }, { "name": "EnemyTaunt", "kind": "int" },
      { "name": "Intro", "kind": "trigger" }, { "name": "Intro2", "kind": "trigger" }
    ],
    "defaultState": "Locomotion",
    "states": [ { "name": "Locomotion", "clip": { "length": 1.0, "loop": true } } ]
  })",
               "tiny_fighter.json");
}

TestRing::TestRing(RingOptions options) : h(options.seed, options.frameSeconds), options_(options) {
  ComboManager::comboInPlay = false;
  Defends::isDefend = false;
  fighterController_ = TinyFighterController();
  stillController_ = Parse(R"({"name": "still", "parameters": [], "defaultState": "Idle",
      "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}}]})",
                           "still.json");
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

TestRing::~TestRing() {
  ComboManager::comboInPlay = false;
  Defends::isDefend = false;
}

void TestRing::Open() {
  engine().LoadScene("GamePlay");
  h.StepFrames(2);
}

UI& TestRing::ui() {
  UI* u = UI::ui_Intance.Get();
  if (!u) throw std::runtime_error("no registered panels");
  return *u;
}

gp::GameObject* TestRing::Get(std::string_view path) {
  gp::GameObject* o = engine().Find(path);
  EXPECT_NE(o, nullptr) << "no active object " << path;
  return o;
}

void TestRing::Press(std::string_view path) {
  gp::GameObject* o = Get(path);
  gp::Button* b = o ? o->GetComponent<gp::Button>() : nullptr;
  ASSERT_NE(b, nullptr) << path << " is no button";
  b->Press();
}

gp::AudioSource* TestRing::Source(const ObjRef& o) const {
  return o ? o->GetComponent<gp::AudioSource>() : nullptr;
}

std::vector<std::string> TestRing::EventNames(const std::vector<std::string>& only) {
  std::vector<std::string> out;
  for (const auto& ev : analytics().events())
    for (const auto& name : only)
      if (ev.name == name) out.push_back(ev.name);
  return out;
}

void TestRing::Build(gp::Engine& e) {
  ++builds;
  kit::Kit b(e);
  // The roster, the tuning and the combo manager are registered by hand and stay disabled, so
  // only the code under test acts.
  gp::GameObject* hub = b.Obj("MatchSetup");
  roster = hub->AddComponent<LevelManager>();
  roster->SetEnabled(false);
  tuning = hub->AddComponent<HealthManagerAccordingLevel>();
  tuning->SetEnabled(false);  // its per-level table would overwrite the reward under test
  tuning->coins = options_.reward;
  combos = hub->AddComponent<ComboManager>();
  combos->SetEnabled(false);

  kit::FighterOptions parts;
  parts.controller = fighterController_;
  parts.staminaDrain = false;
  parts.hitReaction = false;
  parts.stateModifier = false;
  parts.ik = false;
  parts.collider = false;
  const auto wrestler = [&](const char* name, bool playerSide, gp::Vec3 at) {
    kit::WrestlerSpec spec;
    spec.name = name;
    spec.playerSide = playerSide;
    spec.fighterAt = at;
    spec.fighterYaw = playerSide ? 0.f : 180.f;
    spec.active[0] = true;
    spec.actorController = stillController_;
    spec.standbyController = stillController_;
    kit::Wrestler w = kit::BuildWrestler(b, spec, parts);
    w.hits->name = playerSide ? "Player" : "Enemy";
    return w;
  };
  player = wrestler(kPlayerName, true, kPlayerAt);
  enemy = wrestler(kEnemyName, false, kEnemyAt);
  playerStats = player.stats;
  playerHits = player.hits;
  enemyHits = enemy.hits;
  roster->players = {player.fighter};
  roster->enemy = {enemy.fighter};
  roster->comboPlayers = {player.actor};
  roster->comboEnemy = {enemy.actor};
  roster->s_Player = {player.standby};
  roster->s_Enemy = {enemy.standby};
  roster->playerSelector = {player.marker};
  roster->enemySelector = {enemy.marker};

  gp::GameObject* settings = b.Obj("GameSettings");
  settings->SetTag("GameSettings");
  fk = settings->AddComponent<FKManage>();
  fk->SetEnabled(false);
  fk->LocalPlayer = player.fighter;
  fk->Enemy = enemy.fighter;

  if (options_.panels) {
    b.Obj("EventSystem")->AddComponent<gp::EventSystem>();
    gp::GameObject* hud = b.Obj("HUD");
    hud->AddComponent<gp::Canvas>();
    panels = BuildInMatchPanels(e, hud);
    if (options_.scrambled) {
      for (gp::GameObject* o : {panels->pausePanel.Get(), panels->winPanel.Get(),
                                panels->failPanel.Get(), panels->ratePanel.Get(),
                                &panels->Counter->gameObject(), panels->Coins_Img_To_Move.Get()})
        o->SetActive(true);
      for (const ObjRef& star : panels->fillStar) star->SetActive(true);
      panels->pauseBtn->SetActive(false);
    }
  }

  LevelManager::level_Manager = roster;
  ComboManager::cm_Instance = combos;
  HealthManagerAccordingLevel::h_Instance = tuning;
}

}  // namespace grapplore::test
