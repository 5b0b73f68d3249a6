// The match roster and its scenario: which level plays which scenario, the opponents drawn, the
// forced wrestlers, the wrestlers standing in the ring, the tag-team HUD, the opponent's partner
// call and the per-level tuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/keys.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "moves/level_selection.h"
#include "platform/animation/animator.h"
#include "platform/animation/controller.h"
#include "platform/engine/log.h"
#include "platform/services/analytics.h"
#include "platform/ui/image.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

// Length of each player list BuildRing creates, so valid wrestler indices run from 0 to 9. The
// highest forced wrestler, 9 at level 19, still fits, while a stored 42 lies outside.
constexpr int kWrestlers = 10;
// Deliberately not in numeric order, so an index can never be mistaken for the key's number.
const std::vector<std::string> kOpponentKeys = {"E3", "E1", "E5", "E2", "E4"};
// Lets a test compare the opponents it has collected from many draws in one step: equality means
// that each key came up at least once and nothing else did.
const std::set<std::string> kOpponentSet(kOpponentKeys.begin(), kOpponentKeys.end());

// Parses a minimal controller with a single looping state. Only its name matters to these tests,
// since ControllerOf reads it back to tell which controller a fighter was given. A parse failure
// is reported with the first error and the null result is still returned.
ControllerPtr TestController(const std::string& name) {
  // The name is spliced into the JSON without escaping, so it must contain no quotes or
  // backslashes.
  const std::string text = R"({"name": ")" + name + R"(", "parameters": [],
    "defaultState": "Idle", "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}}]})";
  std::vector<gp::AssetError> errors;
  auto c = gp::ParseControllerText(text, name + ".json", errors);
  EXPECT_TRUE(c) << (errors.empty() ? "" : errors.front().text());
  return c;
}

// Gives the position of a key in kOpponentKeys, which is also its index in each opponent list of
// Ring: "E5" gives 2, "E2" gives 3. An unknown key gives -1, so callers that cast the result to an
// unsigned index must pass a known one.
int OpponentIndex(const std::string& key) {
  const auto it = std::find(kOpponentKeys.begin(), kOpponentKeys.end(), key);
  return it == kOpponentKeys.end() ? -1 : static_cast<int>(it - kOpponentKeys.begin());
}

// Builds both the portrait names handed to LevelSelection and the names the HUD tests expect, so
// the two cannot drift apart.
std::string PlayerSprite(int i) {
  return "portrait" + std::to_string(i);
}

struct SetupRingOptions {
  bool selectionFirst = true;  // LevelSelection's object created before LevelManager's
  // When false, Ring::cm stays null and a test can add its own manager later.
  bool comboManager = true;
};

// The match scene reduced to what the roster and the scenario touch.
struct Ring {
  // Borrowed pointers to objects that belong to the engine. BuildRing replaces them at each scene
  // load, so a pointer a test copied before a second Play still refers to the earlier scene.
  LevelManager* lm = nullptr;
  LevelSelection* ls = nullptr;
  HealthManagerAccordingLevel* hm = nullptr;
  ComboManager* cm = nullptr;
  // These four lists run in parallel: index i is the same wrestler as fighter, combo actor, marker
  // and standby object.
  std::vector<gp::GameObject*> players, comboPlayers, playerSelector, sPlayer;
  // Parallel in the same way, but ordered as kOpponentKeys, so index 0 is "E3" and not "E1".
  std::vector<gp::GameObject*> enemy, comboEnemy, enemySelector, sEnemy;
  std::vector<gp::GameObject*> levels, extra;
  gp::GameObject *mobile = nullptr, *dummy = nullptr, *fade = nullptr;
  gp::GameObject *_P1 = nullptr, *_P2 = nullptr, *_E1 = nullptr, *_E2 = nullptr;
  gp::Image *p1 = nullptr, *p2 = nullptr, *E1 = nullptr, *E2 = nullptr;
  gp::Image *P1Fill = nullptr, *P2Fill = nullptr, *E1Fill = nullptr, *E2Fill = nullptr;
  // Each fighter starts with base; single and two are handed to LevelSelection. A fighter still on
  // base after the first frame was therefore not given another controller, which is what the
  // one-against-two case expects.
  ControllerPtr base, single, two;

  static User_Stats* Stats(gp::GameObject* o) { return o->GetComponent<User_Stats>(); }
  // Needs an object with an Animator, which here means the entries of players and enemy; the
  // standby and actor objects are created without one.
  static std::string ControllerOf(gp::GameObject* o) {
    return o->GetComponent<gp::Animator>()->controllerName();
  }
};

// Creates the scene objects first, then adds the components and wires their fields, all inside the
// scene load. Everything is in place before the first frame that Play steps.
void BuildRing(gp::Engine& e, const SetupRingOptions& o, Ring& r) {
  // The fixture reuses one Ring for every load, and the lists below are filled with push_back.
  // Without this reset a second Play would append to the previous scene's objects and shift every
  // index.
  r = Ring{};
  r.base = TestController("base");
  r.single = TestController("fighter_single");
  r.two = TestController("fighter_tag");

  auto fighter = [&](const std::string& name, gp::Vec3 at) {
    gp::GameObject* f = e.CreateObject(name);
    f->transform().SetPosition(at);
    f->AddComponent<gp::Animator>()->SetController(r.base);
    // Only the health field is read here; the fighter's own behaviour stays out of the way.
    f->AddComponent<User_Stats>()->SetEnabled(false);
    return f;
  };
  auto plain = [&](const std::string& name) { return e.CreateObject(name); };
  auto image = [&](const std::string& name, gp::GameObject* parent = nullptr) {
    return e.CreateObject(name, parent)->AddComponent<gp::Image>();
  };

  gp::GameObject* selectionObject = nullptr;
  gp::GameObject* rosterObject = nullptr;
  // Only the creation order of the two objects changes. In both branches the components are added
  // further down in the same order, LevelSelection before LevelManager.
  if (o.selectionFirst) {
    selectionObject = plain("Setup");
    rosterObject = plain("Roster");
  } else {
    rosterObject = plain("Roster");
    selectionObject = plain("Setup");
  }

  for (int i = 0; i < kWrestlers; ++i) {
    const std::string n = std::to_string(i);
    r.players.push_back(fighter("Player" + n, {0.f, 0.f, -1.f}));
    r.comboPlayers.push_back(plain("PlayerActor" + n));
    r.playerSelector.push_back(plain("PlayerMarker" + n));
    r.sPlayer.push_back(plain("PlayerStandby" + n));
  }
  for (std::size_t i = 0; i < kOpponentKeys.size(); ++i) {
    const std::string& key = kOpponentKeys[i];
    // The opponents stand on the centre line at z 1 to 5, while the extra positions lie at x -2
    // and 2. A fighter found on an extra position must therefore have been moved there.
    r.enemy.push_back(fighter("Opponent" + key, {0.f, 0.f, 1.f + static_cast<float>(i)}));
    r.comboEnemy.push_back(plain("OpponentActor" + key));
    // Markers and standby objects carry the bare key as their name, while fighters and actors have
    // a prefix. An exact lookup of a stored key such as "E2" can thus match only in these two
    // opponent lists.
    r.enemySelector.push_back(plain(key));
    r.sEnemy.push_back(plain(key));
  }
  r.extra.push_back(plain("ExtraLeft"));
  r.extra.push_back(plain("ExtraRight"));
  r.extra[0]->transform().SetPosition({-2.f, 0.f, 1.5f});
  r.extra[1]->transform().SetPosition({2.f, 0.f, 1.5f});
  for (int i = 0; i < 3; ++i) r.levels.push_back(plain("Arena" + std::to_string(i)));
  // Starts in the opposite state to the dummy and the fade, so the scene-start test sees all three
  // change: this one comes on and the other two go off.
  r.mobile = e.CreateObject("MobileController", nullptr, false);
  r.dummy = plain("MobileControllerDummy");
  r.fade = plain("Fade");

  r.p1 = image("P1Portrait");
  r.p2 = image("P2Portrait");
  r.E1 = image("E1Portrait");
  r.E2 = image("E2Portrait");
  r._P1 = plain("P1Bar");
  r._P2 = plain("P2Bar");
  r._E1 = plain("E1Bar");
  r._E2 = plain("E2Bar");
  r.P1Fill = image("Fill", r._P1);
  r.P2Fill = image("Fill", r._P2);
  r.E1Fill = image("Fill", r._E1);
  r.E2Fill = image("Fill", r._E2);
  // Starts the bars at neither empty nor full, so the 1.0 expected after scene start can only come
  // from the set-up.
  for (gp::Image* bar : {r.P1Fill, r.P2Fill, r.E1Fill, r.E2Fill}) bar->SetFillAmount(0.3f);

  r.ls = selectionObject->AddComponent<LevelSelection>();
  r.ls->singlePlayerAnimator = r.single;
  r.ls->twoPlayerAnimator = r.two;
  for (auto* l : r.levels) r.ls->levels.push_back(l);
  r.ls->mobileController = r.mobile;
  r.ls->mobileControllerDummy = r.dummy;
  r.ls->fade = r.fade;
  r.ls->p1 = r.p1;
  r.ls->p2 = r.p2;
  r.ls->E1 = r.E1;
  r.ls->E2 = r.E2;
  r.ls->_P1 = r._P1;
  r.ls->_P2 = r._P2;
  r.ls->_E1 = r._E1;
  r.ls->_E2 = r._E2;
  r.ls->P1Fill = r.P1Fill;
  r.ls->P2Fill = r.P2Fill;
  r.ls->E1Fill = r.E1Fill;
  r.ls->E2Fill = r.E2Fill;
  // The portrait index equals the wrestler index, and there are exactly kWrestlers entries, so a
  // stored index of 42 finds no portrait.
  for (int i = 0; i < kWrestlers; ++i) r.ls->playerImages.push_back(PlayerSprite(i));
  // The opponents' sprite names are the keys themselves, which is why the HUD tests expect a
  // portrait called "E5" for opponent "E5".
  r.ls->enemyImages = kOpponentKeys;

  r.hm = selectionObject->AddComponent<HealthManagerAccordingLevel>();
  // The delay, combo and coin values appear nowhere in the easy table, so a scene left untuned is
  // recognisable. The tuning test repeats them as its expected "scene" values; change both
  // together.
  r.hm->delayTime = 4.5f;
  r.hm->comboPowerLess = 9.f;
  r.hm->hammerPowerLess = 12.f;
  // Differs from the 5 which the tuning test expects in each mode, so that expectation only holds
  // if the value was overwritten.
  r.hm->chairPowerLess = 7.f;
  r.hm->coins = 999;

  r.lm = rosterObject->AddComponent<LevelManager>();
  // Appends in the given order, which keeps the indices of the manager's lists equal to those in
  // Ring.
  auto fill = [](ObjList& to, const std::vector<gp::GameObject*>& from) {
    for (auto* x : from) to.push_back(x);
  };
  fill(r.lm->players, r.players);
  fill(r.lm->comboPlayers, r.comboPlayers);
  fill(r.lm->playerSelector, r.playerSelector);
  fill(r.lm->s_Player, r.sPlayer);
  fill(r.lm->enemy, r.enemy);
  fill(r.lm->comboEnemy, r.comboEnemy);
  fill(r.lm->enemySelector, r.enemySelector);
  fill(r.lm->s_Enemy, r.sEnemy);
  fill(r.lm->ExtraPositions, r.extra);

  // Without the option the static cm_Instance is not touched here; it is neither set nor cleared.
  if (o.comboManager) {
    // Registered by hand and left disabled: only the fields and the partner call are used.
    r.cm = plain("ComboManager")->AddComponent<ComboManager>();
    r.cm->SetEnabled(false);
    ComboManager::cm_Instance = r.cm;
  }
}

// What the player's saved choices hold when the match scene opens. The defaults describe an
// easy-mode match on level 0 with wrestler 1 and partner 3; each test names only the fields it
// depends on.
struct Preset {
  int level = 0;
  int mode = 1;
  std::string gamePlay = "SinglePlayer";
  int playerId = 1;
  int partner = 3;
  // With 1 the set-up keeps the stored opponents, so a test can name them; with 0 it draws new
  // ones and overwrites the stored keys.
  int tovik = 0;
  // An unset optional writes nothing, so a value left by an earlier Play in the same test remains
  // in the store. Tests for which that matters call DeleteAll first.
  std::optional<std::string> enemy1 = std::nullopt, enemy2 = std::nullopt;
  std::optional<int> players = std::nullopt;
};

class LevelSetup : public ::testing::Test {
 protected:
  // TEST_F creates the fixture without arguments, so each of these tests runs with seed 7.
  explicit LevelSetup(std::uint64_t seed = 7) : h_(seed) {}

  gp::Store& prefs() { return h_.engine().Prefs(); }

  void Store(const Preset& p) {
    keys::E_LevelNumber.Set(prefs(), p.level);
    keys::Mode.Set(prefs(), p.mode);
    keys::GamePlay.Set(prefs(), p.gamePlay);
    keys::PlayerID.Set(prefs(), p.playerId);
    keys::S_Player.Set(prefs(), p.partner);
    keys::tovik.Set(prefs(), p.tovik);
    if (p.enemy1) keys::Enemy1.Set(prefs(), *p.enemy1);
    if (p.enemy2) keys::Enemy2.Set(prefs(), *p.enemy2);
    if (p.players) keys::Players.Set(prefs(), *p.players);
  }

  /// Stores the preset, opens the match scene and runs its first frame.
  void Play(const Preset& p, SetupRingOptions o = {}) {
    // The keys must be stored before the load, because the scenario set-up and the roster read
    // them at scene start.
    Store(p);
    h_.engine().Time().SetTimeScale(0.f);  // a held game from the previous scene
    // The counter gives each load its own scene name: GamePlay0, GamePlay1 and so on. The options
    // are captured by value, so the builder does not depend on this function's parameter staying
    // alive.
    h_.LoadScene("GamePlay" + std::to_string(loads_++),
                 [this, o](gp::Engine& e) { BuildRing(e, o, ring_); });
    h_.StepFrames(1);
  }

  /// Past the 1 s after which the HUD begins its per-frame work.
  void UntilHud() {
    // The scene-start test finds the HUD still off after 0.9 s, so 1.1 s is just past the switch.
    h_.StepSeconds(1.1);
    // A failed ASSERT leaves only this helper; the calling test carries on and will report further
    // failures.
    ASSERT_TRUE(ring_.ls->enableUpdate);
  }

  // Returns the indices in ascending order, so expected lists must be sorted too. It looks at each
  // object's own flag and not at its parents.
  std::vector<int> Active(const std::vector<gp::GameObject*>& list) const {
    std::vector<int> on;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i]->activeSelf()) on.push_back(static_cast<int>(i));
    return on;
  }

  gp::test::Headless h_;
  Ring ring_;
  int loads_ = 0;
};

// ---------------------------------------------------------------- the scenario of each level

TEST_F(LevelSetup, EachLevelIndexPlaysItsScenarioAndForcedWrestler) {
  struct Case {
    int level;
    int players;  // the scenario it plays; 0 keeps what the level screen stored
    int forced;   // -1: the stored choice
  };
  std::vector<Case> cases;
  const int cycle[] = {1, 2, 3};
  // Runs six levels past the last one, 24, to cover indices that no scenario claims. For 25 to 30
  // the players value stays 0.
  for (int level = 0; level <= 30; ++level) {
    int players = 0;
    // Three blocks of five levels play scenarios 1, 2 and 3; from 15 to 24 they alternate. Level
    // 16 gives (16 - 15) % 3 = 1 and so cycle[1] = 2; level 24 gives 9 % 3 = 0 and so scenario 1.
    if (level < 5)
      players = 1;
    else if (level < 10)
      players = 2;
    else if (level < 15)
      players = 3;
    else if (level < 25)
      players = cycle[(level - 15) % 3];
    cases.push_back({level, players, -1});
  }
  for (auto [level, wrestler] :
       std::vector<std::pair<int, int>>{{3, 4}, {7, 2}, {11, 6}, {15, 7}, {19, 9}, {24, 8}})
    cases[static_cast<std::size_t>(level)].forced = wrestler;
  // Checks the table built above before it is used as the expectation. Level 24 matters most,
  // since the levels past the end are expected to play as it does.
  ASSERT_EQ(cases[24].players, 1);
  ASSERT_EQ(cases[16].players, 2);

  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The static lookups do not clamp: for level 25 they answer 0 and -1. The correction to level
    // 24 happens only at scene start, which the checks after Play cover.
    EXPECT_EQ(LevelSelection::ScenarioOf(c.level), c.players);
    EXPECT_EQ(LevelSelection::ForcedWrestler(c.level), c.forced);

    // A level past the ladder (a hand-edited save) is played as the last one.
    Play({.level = c.level, .playerId = 1, .enemy1 = "E4", .enemy2 = "E2", .players = 2});
    // Past the end, the stored scenario 2 must become 1, the level must be written back as 24 and
    // the wrestler must be 8, all taken from level 24.
    const bool past = c.players == 0;
    EXPECT_EQ(keys::Players.Get(prefs()), past ? 1 : c.players);
    EXPECT_EQ(keys::E_LevelNumber.Get(prefs()), past ? 24 : c.level);
    const int forced = past ? 8 : c.forced;
    // Without a forced wrestler the stored choice, 1, stands. No forced wrestler is 1, so the two
    // outcomes cannot be confused.
    const int wrestler = forced >= 0 ? forced : 1;
    EXPECT_EQ(keys::PlayerID.Get(prefs()), wrestler);
    EXPECT_EQ(ring_.lm->playerRand, wrestler);
    EXPECT_EQ(Active(ring_.players), std::vector<int>{wrestler});
  }
}

TEST_F(LevelSetup, TheOtherModesPlayTheScenarioOfTheStoredEasyIndex) {
  // Index 12 lies in the one-against-two block. The preset stores scenario 1 and no second
  // opponent, so both keys have to be rewritten for the checks to pass.
  for (int mode : {2, 3}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Play({.level = 12, .mode = mode, .enemy1 = "E1", .enemy2 = "No_Enemy", .players = 1});
    EXPECT_EQ(keys::Players.Get(prefs()), 3);
    EXPECT_NE(keys::Enemy2.Get(prefs()), "No_Enemy");
    EXPECT_TRUE(ring_.lm->isTwoEnemy);
  }
}

// ---------------------------------------------------------------- the draws

TEST_F(LevelSetup, ScenarioOneNeverReplaysTheStoredOpponent) {
  // The draw at scene start must already avoid the stored "E2"; the loop then checks each further
  // draw against the one before it.
  Play({.level = 0, .enemy1 = "E2"});
  std::set<std::string> seen;
  std::string previous = keys::Enemy1.Get(prefs());
  ASSERT_NE(previous, "E2");
  for (int i = 0; i < 300; ++i) {
    // Called directly, without reloading the scene. Only the stored Enemy1 key links one draw to
    // the next: after "E3" the result must be one of the other four.
    ring_.ls->Scenario01();
    const std::string drawn = keys::Enemy1.Get(prefs());
    ASSERT_NE(drawn, previous) << "draw " << i;
    ASSERT_TRUE(kOpponentSet.count(drawn)) << drawn;
    EXPECT_EQ(keys::Enemy2.Get(prefs()), "No_Enemy");
    EXPECT_EQ(keys::Players.Get(prefs()), 1);
    seen.insert(drawn);
    previous = drawn;
  }
  // Excluding the previous opponent must not shut anyone out for good: over the 300 draws all five
  // have to appear.
  EXPECT_EQ(seen, kOpponentSet);
}

TEST_F(LevelSetup, ScenariosTwoAndThreeDrawTwoDifferentOpponentsTheFirstOneFreely) {
  struct Case {
    std::string label;
    std::function<void(LevelSelection&)> draw;
    int players;
  };
  const std::vector<Case> cases = {
      {"tag team", [](LevelSelection& s) { s.Scenario02(); }, 2},
      {"one against two", [](LevelSelection& s) { s.Scenario03(); }, 3}};
  // The level only serves to get a live LevelSelection. Each case calls its own draw, which also
  // stores the number of its scenario.
  Play({.level = 5});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::set<std::string> firsts, seconds;
    int repeats = 0;
    std::string previous = keys::Enemy1.Get(prefs());
    for (int i = 0; i < 300; ++i) {
      c.draw(*ring_.ls);
      const std::string a = keys::Enemy1.Get(prefs()), b = keys::Enemy2.Get(prefs());
      ASSERT_NE(a, b) << "draw " << i;
      ASSERT_TRUE(kOpponentSet.count(a) && kOpponentSet.count(b)) << a << " " << b;
      EXPECT_EQ(keys::Players.Get(prefs()), c.players);
      // Counts how often the first opponent equals the previous one, the comparison adding 0 or 1.
      // An even draw among five would give about 60 repeats in 300, so zero would mean that
      // repeats are being excluded.
      repeats += a == previous;
      firsts.insert(a);
      seconds.insert(b);
      previous = a;
    }
    EXPECT_GT(repeats, 0) << "the first opponent may come again";
    EXPECT_EQ(firsts, kOpponentSet);
    EXPECT_EQ(seconds, kOpponentSet);
  }
}

TEST_F(LevelSetup, ARestartKeepsTheStoredOpponents) {
  struct Case {
    int level;
    int players;
    std::string enemy2After;
  };
  // A restart keeps the first opponent in each scenario, but one against one has no place for a
  // second, so the stored "E5" is replaced there by "No_Enemy".
  const std::vector<Case> cases = {{2, 1, "No_Enemy"}, {6, 2, "E5"}, {13, 3, "E5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Play({.level = c.level, .tovik = 1, .enemy1 = "E3", .enemy2 = "E5"});
    EXPECT_EQ(keys::Enemy1.Get(prefs()), "E3");
    EXPECT_EQ(keys::Enemy2.Get(prefs()), c.enemy2After);
    EXPECT_EQ(keys::Players.Get(prefs()), c.players);
    EXPECT_EQ(ring_.lm->enemyRand_1, OpponentIndex("E3"));
  }
}

TEST_F(LevelSetup, ARestartedTagTeamWithoutASecondOpponentWaitsWithTheFirstOpponentObject) {
  // "No_Enemy" matches no standby object, so the lookup falls back to index 0, which is the object
  // for "E3". The first opponent is still found normally, at index 3.
  Play({.level = 6, .tovik = 1, .enemy1 = "E2", .enemy2 = "No_Enemy"});
  EXPECT_EQ(keys::Enemy2.Get(prefs()), "No_Enemy");
  EXPECT_EQ(ring_.lm->enemyRand_1, OpponentIndex("E2"));
  EXPECT_EQ(ring_.lm->s_enemyRand, 0);
  EXPECT_EQ(Active(ring_.sEnemy), std::vector<int>{0});
}

// ---------------------------------------------------------------- who stands in the ring

TEST_F(LevelSetup, TheRosterActivatesTheWrestlersOfEachScenario) {
  struct Case {
    std::string label;
    Preset preset;
    std::vector<int> players, playerMarkers, playerStandby;
    std::vector<std::string> enemies, enemyStandby;
    std::string controller;
    bool twoEnemies;
  };
  // Levels 0, 5 and 10 force no wrestler, so playerId decides who plays, and tovik = 1 keeps the
  // named opponents instead of drawing others.
  const std::vector<Case> cases = {
      {"one against one",
       {.level = 0, .playerId = 6, .tovik = 1, .enemy1 = "E5"},
       {6},
       {6},
       {},
       {"E5"},
       {},
       "fighter_single",
       false},
      {"tag team",
       {.level = 5, .playerId = 2, .partner = 7, .tovik = 1, .enemy1 = "E1", .enemy2 = "E4"},
       {2},
       {2},
       {7},
       {"E1"},
       {"E4"},
       "fighter_tag",
       false},
      {"tag team chosen from the level screen: no partners outside",
       {.level = 5,
        .gamePlay = "Level",
        .playerId = 2,
        .partner = 7,
        .tovik = 1,
        .enemy1 = "E1",
        .enemy2 = "E4"},
       {2},
       {2},
       {},
       {"E1"},
       {},
       "fighter_tag",
       false},
      {"one against two",
       {.level = 10, .playerId = 5, .tovik = 1, .enemy1 = "E2", .enemy2 = "E3"},
       {5},
       {5},
       {},
       {"E2", "E3"},
       {},
       "base",
       true},
      {"an opponent key that names no object: the first opponent",
       {.level = 0, .playerId = 0, .tovik = 1, .enemy1 = "E9"},
       {0},
       {0},
       {},
       {"E3"},
       {},
       "fighter_single",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Presets without a second opponent do not write that key, so the previous case's value would
    // otherwise carry over.
    prefs().DeleteAll();
    Play(c.preset);
    std::vector<int> enemies, enemyStandby;
    for (const auto& k : c.enemies) enemies.push_back(OpponentIndex(k));
    for (const auto& k : c.enemyStandby) enemyStandby.push_back(OpponentIndex(k));
    // Active lists indices in ascending order while a case names its opponents in playing order.
    // "E2" and "E3" give 3 and 0, which must become 0 and 3 before the comparison. c.enemies stays
    // unsorted, as its front is the main opponent.
    std::sort(enemies.begin(), enemies.end());

    EXPECT_EQ(Active(ring_.players), c.players);
    EXPECT_EQ(Active(ring_.playerSelector), c.playerMarkers);
    EXPECT_EQ(Active(ring_.sPlayer), c.playerStandby);
    EXPECT_EQ(Active(ring_.enemy), enemies);
    EXPECT_EQ(Active(ring_.enemySelector), enemies);
    EXPECT_EQ(Active(ring_.sEnemy), enemyStandby);
    EXPECT_TRUE(Active(ring_.comboPlayers).empty());
    EXPECT_TRUE(Active(ring_.comboEnemy).empty());
    EXPECT_EQ(ring_.lm->isTwoEnemy, c.twoEnemies);
    EXPECT_EQ(ring_.lm->enemyRand_1, OpponentIndex(c.enemies.front()));
    // The controller is given to every wrestler on the player's side, including the inactive ones,
    // and not just to the one who plays.
    for (auto* p : ring_.players) EXPECT_EQ(Ring::ControllerOf(p), c.controller) << p->name();
    EXPECT_EQ(LevelManager::CurrentPlayer(), ring_.players[static_cast<std::size_t>(c.players[0])]);
    EXPECT_EQ(LevelManager::CurrentEnemy(),
              ring_.enemy[static_cast<std::size_t>(OpponentIndex(c.enemies.front()))]);
  }
}

TEST_F(LevelSetup, TwoOpponentsStartOnTheExtraPositions) {
  Play({.level = 10, .enemy1 = "E1"});
  // The opponents are drawn here, so the test reads the chosen indices back from the roster and
  // then checks that they agree with the stored keys.
  const int first = ring_.lm->enemyRand_1, second = ring_.lm->enemyRand_2;
  ASSERT_NE(first, second);
  EXPECT_EQ(OpponentIndex(keys::Enemy1.Get(prefs())), first);
  EXPECT_EQ(OpponentIndex(keys::Enemy2.Get(prefs())), second);
  const auto at = [&](int i) {
    return ring_.enemy[static_cast<std::size_t>(i)]->transform().position();
  };
  // The first opponent takes the left position, x = -2, and the second the right one, x = 2. Exact
  // equality is fine because the coordinates are taken over without arithmetic.
  EXPECT_EQ(at(first), ring_.extra[0]->transform().position());
  EXPECT_EQ(at(second), ring_.extra[1]->transform().position());
}

TEST_F(LevelSetup, AStoredWrestlerPastTheRosterPlaysTheFirstWithAWarning) {
  Play({.level = 0, .playerId = 42, .tovik = 1, .enemy1 = "E1"});
  EXPECT_EQ(ring_.lm->playerRand, 0);
  EXPECT_EQ(Active(ring_.players), std::vector<int>{0});
  // The roster and the HUD each warn about the index on their own. At least one of each is
  // required, so repeated warnings do not fail the test.
  EXPECT_GE(h_.log().Count("\"PlayerID\" = 42", spdlog::level::warn), 1);
  EXPECT_GE(h_.log().Count("no portrait for index 42", spdlog::level::warn), 1);
  // The roster falls back to wrestler 0, but the portrait does not follow it: no sprite is set for
  // index 42.
  EXPECT_EQ(ring_.p1->sprite, "");
}

TEST_F(LevelSetup, NameLookupsLetTheLastMatchWinAndKeepTheIndexWithoutOne) {
  gp::test::Headless h;
  auto* a = h.engine().CreateObject("E2");
  auto* b = h.engine().CreateObject("E3");
  auto* c = h.engine().CreateObject("E2");
  auto* gone = h.engine().CreateObject("E4");
  // Built while all four objects are alive, so entry 3 refers to a destroyed object by the time of
  // the lookups, next to a plain null at entry 4.
  const ObjList list = {a, b, c, gone, nullptr};
  h.engine().Destroy(gone);
  // Steps a frame so that the destruction has taken effect before the lookups run.
  h.StepFrames(1);
  struct Case {
    std::string name;
    int fallback, expected;
  };
  // "E2" stands at 0 and 2, and the later one wins whatever the fallback. "E4" belongs to the
  // destroyed object, so its fallback 3 is kept. "e2" shows that case matters.
  for (const auto& k : std::vector<Case>{
           {"E2", 0, 2}, {"E2", 4, 2}, {"E3", 4, 1}, {"E4", 3, 3}, {"", 1, 1}, {"e2", 0, 0}}) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(LevelManager::IndexByName(list, k.name, k.fallback), k.expected);
  }
  EXPECT_EQ(LevelManager::IndexByName({}, "E2", 3), 3);
}

TEST_F(LevelSetup, TheOrderHoldsWhicheverObjectTheSceneCreatesFirst) {
  std::vector<std::vector<int>> rosters;
  for (bool selectionFirst : {true, false}) {
    SCOPED_TRACE(selectionFirst ? "setup first" : "roster first");
    prefs().DeleteAll();
    // A fresh install on a tag-team level: the roster can only be right with the keys the
    // scenario set-up writes at the same scene start.
    Play({.level = 8, .playerId = 2, .partner = 5}, {.selectionFirst = selectionFirst});
    EXPECT_EQ(keys::Players.Get(prefs()), 2);
    EXPECT_EQ(ring_.lm->enemyRand_1, OpponentIndex(keys::Enemy1.Get(prefs())));
    EXPECT_EQ(ring_.lm->s_enemyRand, OpponentIndex(keys::Enemy2.Get(prefs())));
    EXPECT_EQ(Ring::ControllerOf(ring_.players[0]), "fighter_tag");
    EXPECT_EQ(Active(ring_.sPlayer), std::vector<int>{5});
    // Only the player's side is compared between the two runs, since the opponents are drawn
    // afresh in each and may differ.
    rosters.push_back({ring_.lm->playerRand, ring_.lm->s_playerRand});
  }
  EXPECT_EQ(rosters[0], rosters[1]);
}

// ---------------------------------------------------------------- scene start of the set-up

TEST_F(LevelSetup, SceneStartReleasesTheGameShowsTheFirstArenaAndFillsTheBars) {
  // A leftover value that scene start must reset to 0, so that the first arena is shown and not
  // the third.
  keys::levelNumber.Set(prefs(), 2);
  Play({.level = 1});
  // Play sets the time scale to 0 before the load, so a value of 1 here shows that the set-up
  // released the game.
  EXPECT_EQ(h_.engine().Time().timeScale(), 1.f);
  EXPECT_TRUE(ring_.mobile->activeSelf());
  EXPECT_FALSE(ring_.dummy->activeSelf());
  EXPECT_FALSE(ring_.fade->activeSelf());
  EXPECT_EQ(Active(ring_.levels), std::vector<int>{0});
  EXPECT_EQ(keys::levelNumber.Get(prefs()), 0);
  for (gp::Image* bar : {ring_.P1Fill, ring_.P2Fill, ring_.E1Fill, ring_.E2Fill})
    EXPECT_EQ(bar->fillAmount(), 1.f);
  EXPECT_EQ(LevelSelection::levelSelection_Instance.Get(), ring_.ls);
  EXPECT_EQ(LevelManager::level_Manager.Get(), ring_.lm);

  h_.StepSeconds(0.9);
  EXPECT_FALSE(ring_.ls->enableUpdate);
  h_.StepSeconds(0.2);
  EXPECT_TRUE(ring_.ls->enableUpdate);
  // Switches the fade back on once the per-frame work runs; a single frame must be enough to hide
  // it again.
  ring_.fade->SetActive(true);
  h_.StepFrames(1);
  EXPECT_FALSE(ring_.fade->activeSelf());
}

TEST_F(LevelSetup, TheLevelStartIsReportedOnlyInEasyMode) {
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    auto* recorder = h_.engine().GetSystem<gp::Analytics>().recorder();
    ASSERT_NE(recorder, nullptr);
    // Drops the events of the previous round, which would otherwise be counted with this one's.
    recorder->Clear();
    Play({.level = 7, .mode = mode});
    const auto events = recorder->Named("E_LevelStart");
    ASSERT_EQ(events.size(), mode == 1 ? 1u : 0u);
    // In the other modes the list is empty, so events[0] must not be read.
    if (mode != 1) continue;
    EXPECT_EQ(events[0]->channel, gp::AnalyticsChannel::Engine);
    ASSERT_EQ(events[0]->parameters.size(), 1u);
    EXPECT_EQ(events[0]->parameters[0].name, "GamePlay");
    EXPECT_EQ(events[0]->parameters[0].value, gp::AnalyticsValue(std::int64_t{7}));
  }
}

// ---------------------------------------------------------------- the HUD

TEST_F(LevelSetup, ThePortraitsShowTheWrestlersOfTheScenario) {
  struct Case {
    std::string label;
    Preset preset;
    std::string p1, p2, e1, e2;
    bool partnersShown;
  };
  // One against two shows no second portrait even though "E1" is in the ring: the second slots
  // belong to the tag team's partners only.
  const std::vector<Case> cases = {
      {"one against one",
       {.level = 0, .playerId = 6, .partner = 2, .tovik = 1, .enemy1 = "E5"},
       PlayerSprite(6),
       "",
       "E5",
       "",
       false},
      {"tag team",
       {.level = 5, .playerId = 6, .partner = 2, .tovik = 1, .enemy1 = "E5", .enemy2 = "E1"},
       PlayerSprite(6),
       PlayerSprite(2),
       "E5",
       "E1",
       true},
      {"one against two",
       {.level = 10, .playerId = 6, .partner = 2, .tovik = 1, .enemy1 = "E5", .enemy2 = "E1"},
       PlayerSprite(6),
       "",
       "E5",
       "",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Play(c.preset);
    EXPECT_EQ(ring_.p1->sprite, c.p1);
    EXPECT_EQ(ring_.p2->sprite, c.p2);
    EXPECT_EQ(ring_.E1->sprite, c.e1);
    EXPECT_EQ(ring_.E2->sprite, c.e2);
    EXPECT_EQ(ring_.p2->enabled(), c.partnersShown);
    EXPECT_EQ(ring_.E2->enabled(), c.partnersShown);
  }
}

TEST_F(LevelSetup, TheTagTeamBarShowsTheWaitingPartnerAndSwapsWithTheTagIn) {
  Play({.level = 5, .playerId = 2, .partner = 7});
  UntilHud();
  ComboManager& cm = *ring_.cm;
  // Called by hand because the manager is disabled in this scene. The snapshot fixes who started
  // and who waits, and the HUD is then checked against those indices.
  cm.TrueForUpdate();  // the team snapshot the combo manager takes after its start
  const int a = cm.TempValue1st, b = cm.TempValuse2nd;
  const int aE = cm.TempValue1st_E, bE = cm.TempValuse2nd_E;
  ASSERT_EQ(a, 2);
  ASSERT_EQ(b, 7);
  ASSERT_NE(aE, bE);
  const auto player = [&](int i) {
    return Ring::Stats(ring_.players[static_cast<std::size_t>(i)]);
  };
  const auto opponent = [&](int i) {
    return Ring::Stats(ring_.enemy[static_cast<std::size_t>(i)]);
  };
  // Four different values, so a bar that reads the wrong fighter is noticed. Health is out of 100,
  // so 90 has to appear as a fill of 0.9.
  player(a)->Health = 90.f;
  player(b)->Health = 70.f;
  opponent(aE)->Health = 80.f;
  opponent(bE)->Health = 60.f;

  // One side of the HUD with the flag that swaps it, so the same checks run for player and
  // opponent. A is the starter and B the partner; the health values are the expected fills.
  struct Side {
    std::string label;
    bool* changed;
    gp::Image *first, *second, *firstFill, *secondFill;
    gp::GameObject *firstHolder, *secondHolder;
    std::string spriteA, spriteB;
    float healthA, healthB;
  };
  const std::vector<Side> sides = {
      {"player", &cm.isPlayerChange, ring_.p1, ring_.p2, ring_.P1Fill, ring_.P2Fill, ring_._P1,
       ring_._P2, PlayerSprite(a), PlayerSprite(b), 0.9f, 0.7f},
      {"opponent", &cm.isEnemyChange, ring_.E1, ring_.E2, ring_.E1Fill, ring_.E2Fill, ring_._E1,
       ring_._E2, kOpponentKeys[static_cast<std::size_t>(aE)],
       kOpponentKeys[static_cast<std::size_t>(bE)], 0.8f, 0.6f},
  };
  for (const auto& s : sides) {
    SCOPED_TRACE(s.label);
    *s.changed = false;
    h_.StepFrames(1);
    // Before the tag the starter has the first portrait and the partner the second, and only the
    // second bar is shown, with the partner's health.
    EXPECT_EQ(s.first->sprite, s.spriteA);
    EXPECT_EQ(s.second->sprite, s.spriteB);
    EXPECT_FALSE(s.firstHolder->activeSelf());
    EXPECT_TRUE(s.secondHolder->activeSelf());
    EXPECT_FLOAT_EQ(s.secondFill->fillAmount(), s.healthB);

    *s.changed = true;  // the partner is in; the first wrestler waits outside
    h_.StepFrames(1);
    // After the tag the portraits trade places and the first bar replaces the second. It now shows
    // the starter, who waits outside: 0.9 for the player's side and 0.8 for the opponent's.
    EXPECT_EQ(s.first->sprite, s.spriteB);
    EXPECT_EQ(s.second->sprite, s.spriteA);
    EXPECT_TRUE(s.firstHolder->activeSelf());
    EXPECT_FALSE(s.secondHolder->activeSelf());
    EXPECT_FLOAT_EQ(s.firstFill->fillAmount(), s.healthA);
    *s.changed = false;
  }
}

TEST_F(LevelSetup, OutsideTheTagTeamThePartnerHudStaysHidden) {
  // Each preset rules out the partner HUD in its own way: level 1 is one against one, level 11 is
  // one against two, and level 6 is a tag team started with "Level", which has no partners.
  for (const Preset& p :
       {Preset{.level = 1}, Preset{.level = 11}, Preset{.level = 6, .gamePlay = "Level"}}) {
    SCOPED_TRACE("level " + std::to_string(p.level) + " " + p.gamePlay);
    Play(p);
    UntilHud();
    EXPECT_FALSE(ring_.p2->enabled());
    EXPECT_FALSE(ring_.E2->enabled());
    for (gp::GameObject* holder : {ring_._P1, ring_._P2, ring_._E1, ring_._E2})
      EXPECT_FALSE(holder->activeSelf()) << holder->Path();
    for (gp::Image* portrait : {ring_.p1, ring_.p2, ring_.E1, ring_.E2})
      EXPECT_FALSE(portrait->raycastTarget);
  }
}

TEST_F(LevelSetup, ThePortraitsTakeTouchesOnlyWhileBothFightersFightWithoutActors) {
  Play({.level = 5, .playerId = 2, .partner = 7});
  UntilHud();
  const auto touchable = [&] {
    // Both start true and are narrowed by each portrait. If some accept touches and others do not,
    // both end up false and the expectation fails.
    bool all = true, none = true;
    for (gp::Image* portrait : {ring_.p1, ring_.p2, ring_.E1, ring_.E2}) {
      all = all && portrait->raycastTarget;
      none = none && !portrait->raycastTarget;
    }
    EXPECT_TRUE(all || none) << "the four portraits go together";
    return all;
  };
  EXPECT_TRUE(touchable());

  const auto idx = [](int i) { return static_cast<std::size_t>(i); };
  struct Case {
    std::string label;
    gp::GameObject* object;
    bool active;  // the state that makes the portraits untouchable
  };
  // The actors start inactive and the fighters active, so each case moves one object out of its
  // normal state.
  const std::vector<Case> cases = {
      {"player combo actor on stage", ring_.comboPlayers[idx(ring_.lm->playerRand)], true},
      {"opponent combo actor on stage", ring_.comboEnemy[idx(ring_.lm->enemyRand_1)], true},
      {"player fighter off stage", ring_.players[idx(ring_.lm->playerRand)], false},
      {"opponent fighter off stage", ring_.enemy[idx(ring_.lm->enemyRand_1)], false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.object->SetActive(c.active);
    h_.StepFrames(1);
    EXPECT_FALSE(touchable());
    // Puts the object back, so that the next case starts from touchable portraits and tests its
    // own object alone.
    c.object->SetActive(!c.active);
    h_.StepFrames(1);
    EXPECT_TRUE(touchable());
  }
}

// ---------------------------------------------------------------- the opponent's partner

TEST_F(LevelSetup, TheOpponentsPartnerIsCalledBelowHalfHealthOnlyOnce) {
  struct Case {
    float health;
    bool called;
  };
  // The limit is strict: exactly 50 does not call the partner, 49.9 does. Each case loads a new
  // scene, so the called flag starts afresh.
  for (const auto& c : std::vector<Case>{{50.f, false}, {49.9f, true}}) {
    SCOPED_TRACE(c.health);
    Play({.level = 5});
    UntilHud();
    ring_.cm->TrueForUpdate();
    gp::GameObject* opponent = LevelManager::CurrentEnemy();
    ASSERT_NE(opponent, nullptr);
    Ring::Stats(opponent)->Health = c.health;
    h_.StepFrames(1);
    EXPECT_EQ(ring_.ls->enemyIsCalled, c.called);
    EXPECT_EQ(ring_.cm->isSecondCallForEnemy, c.called);
    if (!c.called) continue;

    // Put the fighters back as after the tag-in, worn down again: no second call.
    ring_.cm->FighterRestore();
    // Cleared by hand so that a second call would be visible. Health is then far below half again,
    // and only enemyIsCalled, which stays set, can hold the call back.
    ring_.cm->isSecondCallForEnemy = false;
    // The opponent is looked up anew rather than reusing the earlier pointer, because the call may
    // have changed who is fighting.
    Ring::Stats(LevelManager::CurrentEnemy())->Health = 10.f;
    h_.StepFrames(30);
    EXPECT_FALSE(ring_.cm->isSecondCallForEnemy);
    EXPECT_TRUE(ring_.ls->enemyIsCalled);
  }
}

TEST_F(LevelSetup, TheOpponentsPartnerIsNotCalledOutsideATagTeamOrWhileItsFighterIsOut) {
  struct Case {
    std::string label;
    Preset preset;
    bool fighterOut;
  };
  // In each case health is well below half and exactly one other condition is missing, so the
  // partner must stay out because of that condition.
  const std::vector<Case> cases = {
      {"one against one", {.level = 1}, false},
      {"one against two", {.level = 12}, false},
      {"tag team from the level screen", {.level = 6, .gamePlay = "Level"}, false},
      {"opponent fighter swapped out", {.level = 6}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Play(c.preset);
    UntilHud();
    gp::GameObject* opponent = LevelManager::CurrentEnemy();
    Ring::Stats(opponent)->Health = 20.f;
    if (c.fighterOut) opponent->SetActive(false);
    h_.StepFrames(5);
    EXPECT_FALSE(ring_.ls->enemyIsCalled);
    EXPECT_FALSE(ring_.cm->isSecondCallForEnemy);
  }
}

TEST_F(LevelSetup, WithoutAComboManagerThePartnerCallWaitsForOne) {
  Play({.level = 5}, {.comboManager = false});
  UntilHud();
  Ring::Stats(LevelManager::CurrentEnemy())->Health = 30.f;
  // With nobody to take the call, enemyIsCalled must remain false. If it were set now, the manager
  // that arrives later would never be asked.
  h_.StepFrames(3);
  EXPECT_FALSE(ring_.ls->enemyIsCalled);

  auto* cm = h_.engine().CreateObject("LateComboManager")->AddComponent<ComboManager>();
  cm->SetEnabled(false);
  // A disabled manager is registered by hand, as in BuildRing. The opponent's health is still 30,
  // so the next frame makes the call that was held back.
  ComboManager::cm_Instance = cm;
  h_.StepFrames(1);
  EXPECT_TRUE(ring_.ls->enemyIsCalled);
  EXPECT_TRUE(cm->isSecondCallForEnemy);
}

// ---------------------------------------------------------------- per-level tuning

TEST_F(LevelSetup, EasyLevelsTakeTheirTuningAndOtherModesKeepTheScene) {
  struct Tuned {
    float delayTime, comboPowerLess;
    int coins;
  };
  // One entry per easy level, index 0 to 24, written out by hand as the expected result. The coins
  // start at 300 and rise by 50 a level up to 1500.
  const Tuned easy[25] = {
      {3.0f, 6, 300},  {2.8f, 6, 350},  {3.0f, 6, 400},  {2.6f, 6, 450},  {3.0f, 6, 500},
      {2.3f, 4, 550},  {3.0f, 4, 600},  {2.8f, 4, 650},  {3.0f, 4, 700},  {2.6f, 4, 750},
      {3.0f, 5, 800},  {2.3f, 6, 850},  {3.0f, 5, 900},  {2.8f, 6, 950},  {3.0f, 5, 1000},
      {2.6f, 6, 1050}, {3.0f, 5, 1100}, {2.3f, 6, 1150}, {3.0f, 5, 1200}, {2.8f, 6, 1250},
      {2.6f, 5, 1300}, {3.0f, 6, 1350}, {2.3f, 5, 1400}, {3.0f, 6, 1450}, {2.8f, 5, 1500},
  };
  // The values BuildRing puts into the scene, expected unchanged whenever the mode is not easy.
  const Tuned scene{4.5f, 9.f, 999};
  struct Case {
    int level, mode;
    Tuned expected;
  };
  std::vector<Case> cases;
  for (int i = 0; i < 25; ++i) cases.push_back({i, 1, easy[i]});
  for (int mode : {0, 2, 3}) cases.push_back({3, mode, scene});
  // Off the ladder (a hand-edited save): tuned, and so paid, as the nearest end it is played as.
  cases.push_back({25, 1, easy[24]});
  // A negative index is tuned as level 0, just as 25 is tuned as level 24.
  cases.push_back({-1, 1, easy[0]});

  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " mode " + std::to_string(c.mode));
    // The lookup itself gives null outside 0 to 24. Levels -1 and 25 still get their tuning from
    // Play, so the correction is made before the lookup's result is used.
    const auto* t = HealthManagerAccordingLevel::TuningOf(c.level);
    EXPECT_EQ(t != nullptr, c.level >= 0 && c.level < 25);
    Play({.level = c.level, .mode = c.mode});
    const auto* hm = HealthManagerAccordingLevel::h_Instance.Get();
    ASSERT_EQ(hm, ring_.hm);
    EXPECT_FLOAT_EQ(hm->delayTime, c.expected.delayTime);
    EXPECT_FLOAT_EQ(hm->comboPowerLess, c.expected.comboPowerLess);
    EXPECT_EQ(hm->coins, c.expected.coins);
    // These two do not vary by level or mode. Even the modes that keep the scene's other values
    // have the chair value of 7 replaced by 5.
    EXPECT_FLOAT_EQ(hm->chairPowerLess, 5.f);
    EXPECT_FLOAT_EQ(hm->hammerPowerLess, 12.f);
  }
  // Checks the hand-written table for slips: each level must pay 50 coins more than the one before
  // it.
  for (int i = 1; i < 25; ++i) EXPECT_EQ(easy[i].coins - easy[i - 1].coins, 50);
}

}  // namespace
}  // namespace grapplore
