/*
 * Assembles a small playable match in a headless engine, shaped by a RingOptions, and gives tests
 * short ways to drive and read it. The constructor clears the match statics, fills the store and
 * registers Build as the match scene's builder; unless told not to, it then opens the scene. Build
 * runs at each load of that scene and refills the handles the helpers work through, so those are
 * usable only after the loading frame has run. Within Build the order matters: camera before
 * wrestlers, ring and camera before the combo manager, and the test's own hook last, before
 * everything is gathered under one root.
 */
#include "tests/support/test_ring.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "match/fk_manage.h"
#include "match/hit_reaction.h"
#include "match/user_stats.h"
#include "match/vfx_manager.h"
#include "moves/combo_manager.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "platform/animation/controller.h"
#include "platform/audio/audio_source.h"
#include "platform/services/device.h"
#include "platform/services/network.h"
#include "progress/ui.h"
#include "scenes/gameplay_panels.h"
#include "scenes/scenes.h"

namespace grapplore::test {

// Each asset error becomes a non-fatal test failure, and whatever the parser returned is passed
// on, so a caller may still receive a null controller.
ControllerPtr ParseController(const std::string& json, const char* file) {
  std::vector<gp::AssetError> errors;
  auto c = gp::ParseControllerText(json, file, errors);
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  return c;
}

namespace {

ControllerPtr Parse(const std::string& json, const char* file) {
  return ParseController(json, file);
}

using Params = std::vector<std::pair<std::string, std::string>>;

/// `{"name": "<kind>", ...}` entries for a parameter list.
std::string Parameters(const Params& params) {
  // The comma goes in front of each entry but the first, so an empty list gives an empty string
  // and the caller's brackets become a valid empty array. Names and kinds are pasted in unescaped
  // and must hold no quote or backslash.
  std::string out;
  for (const auto& [name, kind] : params) {
    if (!out.empty()) out += ", ";
    out += R"({"name": ")" + name + R"(", "kind": ")" + kind + R"("})";
  }
  return out;
}

/// One looping state named `state`, standing still.
ControllerPtr StillController(const std::string& name, const Params& params,
                              const std::string& state = "Idle") {
  // The one state is also the default and has no transitions, so setting a parameter never moves
  // it. The parameters are declared only so that match code has them to set.
  return Parse(R"({"name": ")" + name + R"(", "parameters": [)" + Parameters(params) +
                   R"(], "defaultState": ")" + state + R"(", "states": [{"name": ")" + state +
                   R"(", "clip": {"length": 1, "loop": true}}]})",
               "test_ring");
}

// Shared by the idle actor and both combo controllers, so an actor has the same parameters
// whichever of them it carries.
const Params kActorParams = {{"playerCombo", "bool"}, {"enemyCombo", "bool"}, {"Taunt", "int"}};

/// A combo attacker: stands in "Approach" until "playerCombo", then loops "Attack"; a victim
/// waits for "enemyCombo" and loops "Grabbed".
ControllerPtr ComboController(const std::string& name, bool attacker) {
  // The two sides differ only in the bool they wait for and the state they enter. There is no
  // transition back to "Approach", so clearing the bool does not end the loop; another controller
  // or a state played from code has to.
  const std::string trigger = attacker ? "playerCombo" : "enemyCombo";
  const std::string then = attacker ? "Attack" : "Grabbed";
  return Parse(R"({"name": ")" + name + R"(", "parameters": [)" + Parameters(kActorParams) +
                   R"(], "defaultState": "Approach", "states": [
      {"name": "Approach", "clip": {"length": 1, "loop": true},
       "transitions": [{"to": ")" +
                   then + R"(", "conditions": [{"parameter": ")" + trigger +
                   R"(", "op": "if"}]}]},
      {"name": ")" +
                   then + R"(", "clip": {"length": 1, "loop": true}}]})",
               "test_ring");
}

}  // namespace

// The smallest fighter graph that declares the parameters and state names listed here. "Fall", the
// two get-up states and "Taunt" have no transition leading in or out, so they are reached only
// when code plays them by name; "HitReact" can interrupt any state through the "Hit" trigger and
// then returns to "Locomotion".
ControllerPtr TinyFighterController(bool withJab) {
  // Spliced in front of the "events" key of "Locomotion", hence the comma at its end; without the
  // jab the empty string leaves the JSON valid, and "Punch" is still declared but leads nowhere.
  const std::string toJab =
      withJab
          ? R"("transitions": [{ "to": "Jab", "conditions": [{ "parameter": "Punch", "op": "if" }] }],)"
          : "";
  // Follows the last entry of the state list, hence the comma at its start. SetDamage comes at
  // 0.1, ahead of HitReact at 0.2, so the 6 points are set before the hit that uses them is
  // reported.
  const std::string jab = withJab ? R"(,
    { "name": "Jab", "clip": { "length": 0.5 },
      "events": [
        { "time": 0.1, "method": "SetDamage", "float": 6 },
        { "time": 0.2, "method": "HitReact", "int": 1 },
        { "time": 0.2, "method": "InitiationOfParticle", "string": "RightHand" }
      ],
      "transitions": [{ "to": "Locomotion", "exitTime": 1 }] })"
                                  : "";
  // The pieces must join into one JSON document: after changing a state, check it with the jab and
  // without, as the commas around both splices depend on their neighbours.
  return Parse(R"({
    "name": "tiny_fighter",
    "parameters": [
      { "name": "X", "kind": "float" }, { "name": "Y", "kind": "float" },
      { "name": "Style", "kind": "float" }, { "name": "Busy", "kind": "float" },
      { "name": "Attacking", "kind": "float" }, { "name": "Punch", "kind": "bool" },
      { "name": "Kick", "kind": "bool" }, { "name": "Dodge", "kind": "bool" },
      { "name": "HitID", "kind": "float" },
      { "name": "Hit", "kind": "trigger" }, { "name": "Reset", "kind": "trigger" },
      { "name": "PlayerTaunt", "kind": "int" }, { "name": "EnemyTaunt", "kind": "int" },
      { "name": "Intro", "kind": "trigger" }, { "name": "Intro2", "kind": "trigger" }
    ],
    "defaultState": "Locomotion",
    "states": [
      { "name": "Locomotion", "clip": { "length": 1, "loop": true }, )" +
                   toJab + R"( "events": [] },
      { "name": "HitReact", "clip": { "length": 0.5 },
        "transitions": [{ "to": "Locomotion", "exitTime": 1 }] },
      { "name": "Fall", "clip": { "length": 1, "loop": true } },
      { "name": "GetUpSupine", "clip": { "length": 1, "loop": true } },
      { "name": "GetUpProne", "clip": { "length": 1, "loop": true } },
      { "name": "Taunt", "clip": { "length": 1, "loop": true } })" +
                   jab + R"(
    ],
    "anyStateTransitions": [
      { "to": "HitReact", "conditions": [{ "parameter": "Hit", "op": "if" }] }
    ]
  })",
               "tiny_fighter.json");
}

// Two wrestlers a side with the combo manager running. The player stands 1.2 behind the origin,
// half of the 2.4 between the sides, and the ring is stepped a further 0.6 seconds after its
// opening frames.
RingOptions ComboMatch() {
  RingOptions o;
  o.seed = 11;
  o.frameSeconds = TestRing::kStepFrame;
  o.panels = false;
  o.mode = 1;
  o.perSide = 2;
  o.stats = false;  // only the health is read; the fighter's own driving stays out of the way
  o.playerAt = {0.f, 0.f, -1.2f};
  o.distance = 2.4f;
  o.stage = true;
  o.comboManager = true;
  o.enemy2 = "E2";
  o.openFrames = 2;  // the load, then the combo manager's Start and first frame
  o.settleSeconds = 0.6;
  return o;
}

// One fighter against another at an exact distance. The 31 opening frames may move the enemy, so
// it is put back at `distance` once they have run.
RingOptions FighterMatch(float distance) {
  RingOptions o;
  o.seed = 7;
  o.frameSeconds = TestRing::kStepFrame;
  o.panels = false;
  o.playerAt = {0.f, 0.f, 0.f};
  o.distance = distance;
  o.hitReactions = true;
  o.closeLimbs = true;
  o.hitSounds = true;
  o.stage = true;
  o.touchControls = true;
  o.openFrames = 31;
  o.reseatEnemy = true;
  return o;
}

// The match manager brings its own screens and touch controls, so the HUD canvas is built even
// with the panels off.
RingOptions ManagerMatch() {
  RingOptions o;
  o.panels = false;
  o.stats = false;
  o.matchManager = true;
  o.fieldOfView = 60.f;  // none of the views the manager switches to
  o.openFrames = 1;      // the load: the next frame starts everything
  return o;
}

// Store keys, controllers and scenes are all in place before the scene opens, because the builder
// and the components it starts read them.
TestRing::TestRing(RingOptions options) : h(options.seed, options.frameSeconds), options_(options) {
  // A ring without a combo manager never passes the match start that clears them.
  ResetMatchStatics();
  gp::Engine& e = engine();
  e.GetSystem<gp::Analytics>();
  e.GetSystem<gp::Network>().SetOverride(options.online ? gp::NetworkReachability::Online
                                                        : gp::NetworkReachability::None);
  keys::Mode.Set(store(), options.mode);
  keys::Music.Set(store(), "On");
  // An empty option leaves its key unwritten, so a test can run against a store that lacks it; the
  // same goes for the second enemy below.
  if (!options.sound.empty()) keys::Sound.Set(store(), options.sound);
  keys::E_UnlockLevel.Set(store(), 1);
  if (!options.enemy2.empty()) keys::Enemy2.Set(store(), options.enemy2);
  if (options.comboManager) {
    keys::combo1.Set(store(), options.combo1);
    keys::combo2.Set(store(), options.combo2);
    keys::combo3.Set(store(), options.combo3);
    // Left over from an earlier match: the start must put both back.
    keys::P2Player.Set(store(), 2);
    keys::ComboCount.Set(store(), 1);
  }
  // Must come before the scene is built, since Pick then looks the game's controllers up by name.
  if (options.gameControllers) EnsureAnimationAssets(e);
  // Registered under the game's own scene names and build indices, so a load asked for by match
  // code lands here too. The builder keeps a pointer to this ring, and a reload runs Build again
  // on the same object.
  e.RegisterScene(std::string(scene_names::GamePlay), kGamePlayBuildIndex,
                  [this](gp::Engine& en) { Build(en); });
  e.RegisterScene(std::string(scene_names::Loading), kLoadingBuildIndex, BuildLoading);
  if (options.menuScenes) {
    for (std::string_view scene :
         {scene_names::MainMenu, scene_names::LevelSelection, scene_names::ModesSelection})
      e.RegisterScene(std::string(scene), BuildIndexOf(scene),
                      [](gp::Engine& en) { en.CreateObject("Menu"); });
  }
  // A negative count leaves the scene unopened, with no settling and no reseating, so a test can
  // still change the store and then call Open itself.
  if (options.openFrames >= 0) {
    Open(options.openFrames);
    if (options.settleSeconds > 0) StepSeconds(options.settleSeconds);
    if (options.reseatEnemy) PlaceEnemyAt(options.distance);
  }
}

TestRing::~TestRing() {
  // The next test in this process starts from a clean fight.
  ResetMatchStatics();
}

// The first frame carries out the load, building and waking the scene; what starts its objects is
// the frame after. With 0 frames the load is only requested and the handles are not filled yet.
void TestRing::Open(int frames) {
  engine().LoadScene(scene_names::GamePlay);
  h.StepFrames(frames);
}

// Throws instead of recording a failure, because without registered panels there is nothing to
// return a reference to.
UI& TestRing::ui() {
  UI* u = UI::ui_Intance.Get();
  if (!u) throw std::runtime_error("no registered panels");
  return *u;
}

// A missing object is a non-fatal failure and comes back as null, so callers have to check the
// result as Press does.
gp::GameObject* TestRing::Get(std::string_view path) {
  gp::GameObject* o = engine().Find(path);
  EXPECT_NE(o, nullptr) << "no active object " << path;
  return o;
}

// Calls the button directly, with no pointer input and no frame run, so effects that need a frame
// show only after a step. The assertion leaves this method only; the calling test goes on.
void TestRing::Press(std::string_view path) {
  gp::GameObject* o = Get(path);
  gp::Button* b = o ? o->GetComponent<gp::Button>() : nullptr;
  ASSERT_NE(b, nullptr) << path << " is no button";
  b->Press();
}

gp::AudioSource* TestRing::Source(const ObjRef& o) const {
  return o ? o->GetComponent<gp::AudioSource>() : nullptr;
}

// Keeps the order the events were recorded in, repeats included: events A, B, A filtered by {A}
// give A, A. A name listed twice in `only` would count its events twice.
std::vector<std::string> TestRing::EventNames(const std::vector<std::string>& only) {
  std::vector<std::string> out;
  for (const auto& ev : analytics().events())
    for (const auto& name : only)
      if (ev.name == name) out.push_back(ev.name);
  return out;
}

// The cosine of the angle between where `who` looks and where `target` stands, seen from above: 1
// is straight at it, 0 side-on, -1 turned away. Heights are dropped first, so a raised target does
// not lower the result. The two must stand apart horizontally, or there is no direction to
// compare.
float TestRing::Facing(gp::GameObject* who, gp::GameObject* target) {
  gp::Vec3 to = Pos(target) - Pos(who);
  to.y = 0.f;
  gp::Vec3 fwd = who->transform().forward();
  fwd.y = 0.f;
  return glm::dot(gp::Normalized(fwd), gp::Normalized(to));
}

int TestRing::Vibrations() {
  return engine().GetSystem<gp::Device>().vibrationCount();
}

double TestRing::LastVibration() {
  return engine().GetSystem<gp::Device>().lastVibrationTime();
}

// Measured along +z from PlayerAt(), the spot Build places the player on, not from where the
// fighter has moved since.
void TestRing::PlaceEnemyAt(float distance) {
  enemy.fighter->transform().SetPosition(PlayerAt() + gp::Vec3{0.f, 0.f, distance});
}

// Makes a stick on first use and writes its direction directly, without touch input. The static is
// set on each call because match code finds the stick through it.
void TestRing::HoldJoystick(const gp::Vec3& direction) {
  if (!stick) stick = engine().CreateObject("Joystick")->AddComponent<LeftAndroidController>();
  LeftAndroidController::LeftController = stick;
  stick->FinalDirection = direction;
}

// Like the stick of HoldJoystick, but with an EventTrigger already on the object when the
// controller is added. An existing stick is returned as it is, so a test that needs the trigger
// must call this before HoldJoystick.
LeftAndroidController* TestRing::AddStick() {
  if (!stick) {
    gp::GameObject* o = engine().CreateObject("Stick");
    o->AddComponent<gp::EventTrigger>();
    stick = o->AddComponent<LeftAndroidController>();
  }
  LeftAndroidController::LeftController = stick;
  return stick;
}

// Polls for up to 6 seconds, then runs one more frame so that code watching the flag has had a
// turn. The manager has to be enabled, which Build does only for a ring with the match manager.
void TestRing::StartRound() {
  ASSERT_TRUE(StepUntil([&] { return fk->RoundStarted; }, 6.0));
  Step(1);
}

// The click need not start the combo in the same frame, so the flag is polled for up to a second;
// false means it never came on.
bool TestRing::StartCombo(const std::string& person) {
  combos->OnComboClick(person);
  return StepUntil([&] { return combos->isComboActive; }, 1.0);
}

// Moves only the enemy's actor, along the horizontal line between the two and at the player's
// height. With the player at (10, 0, 10), the enemy at (10, 0, 12) and `apart` 1, the enemy ends
// at (10, 0, 11).
void TestRing::BringActorsTogether(float apart) {
  gp::Vec3 p = Pos(PlayerActor());
  gp::Vec3 dir = Pos(EnemyActor()) - p;
  dir.y = 0.f;
  // Actors on the same spot give no direction, so the forward axis is used rather than normalizing
  // a near-zero vector.
  dir = glm::length(dir) > 1e-4f ? gp::Normalized(dir) : gp::kForward;
  EnemyActor()->transform().SetPosition(p + dir * apart);
  Step(1);
}

// Fills all three slots with the same pair, so the choice of slot makes no difference. The name
// must be one this build picked; otherwise the slots hold null.
void TestRing::UseCombo(const std::string& attacker) {
  const ControllerPtr a = Controller(attacker);
  const ControllerPtr v = Controller(attacker + "_Victim");
  combos->playerCombos_Animator.assign(3, a);
  combos->enemiesCombos_Animator.assign(3, v);
}

// Searches what Pick recorded during the latest build, by the name the controller itself carries;
// null when there is no match.
ControllerPtr TestRing::Controller(const std::string& name) const {
  for (const auto& c : controllers_)
    if (c && c->name == name) return c;
  return nullptr;
}

// Chooses between the game's controller and the small one, and records the choice for Controller
// to find. `tiny` may be null only when game controllers are in use. A missing game controller
// fails the test without stopping the build.
ControllerPtr TestRing::Pick(kit::Kit& b, const std::string& name, const ControllerPtr& tiny) {
  ControllerPtr c = tiny;
  if (options_.gameControllers) {
    c = b.Controller(name);
    EXPECT_TRUE(c) << "no game controller " << name;
  }
  controllers_.push_back(c);
  return c;
}

// Starts by dropping what an earlier load left, as those pointers belong to a scene that has been
// replaced. `builds` counts the loads, so a test can tell a restart from a match that merely went
// on.
void TestRing::Build(gp::Engine& e) {
  ++builds;
  controllers_.clear();
  players.clear();
  cam = {};
  screens = {};
  controls = {};
  arena = {};
  effects = {};
  stick = nullptr;
  enemies.clear();
  stages.clear();
  kit::Kit b(e);
  gp::GameObject* hub = b.Obj("MatchSetup");
  roster = hub->AddComponent<LevelManager>();
  // Switched off because it is here for the lists filled in below, not for its own frame code.
  roster->SetEnabled(false);
  tuning = hub->AddComponent<HealthManagerAccordingLevel>();
  tuning->SetEnabled(false);  // its per-level table would overwrite the reward under test
  tuning->coins = options_.reward;
  // Even without the combo manager under test a disabled one is placed, so the instance set near
  // the end of this method is not null.
  if (!options_.comboManager) {
    combos = hub->AddComponent<ComboManager>();
    combos->SetEnabled(false);
  }

  if (options_.touchControls) {
    setup = hub->AddComponent<LevelSelection>();
    setup->SetEnabled(false);
    touchControls = b.Obj("TouchControls");
    setup->mobileController = touchControls;
    LevelSelection::levelSelection_Instance = setup;
  }
  // Both steps come before the wrestlers, which take the camera rig, and before BuildCombos, which
  // uses the ring, the ropes and the camera pivot. That is why the combo manager asks for both
  // even when `stage` is off.
  if (options_.stage || options_.comboManager) BuildStage(b);
  if (options_.stage || options_.comboManager || options_.matchManager) BuildCamera(b);

  const ControllerPtr fighterCtl =
      options_.gameControllers ? Pick(b, "fighter_two", nullptr)
                               : Pick(b, "tiny_fighter", TinyFighterController(options_.jab));
  const ControllerPtr actorCtl = Pick(b, "actor_idle", StillController("actor_idle", kActorParams));
  const ControllerPtr standbyCtl = Pick(b, "standby_idle", StillController("standby_idle", {}));

  // One set of parts for all wrestlers. Root motion, stamina drain, IK and colliders are off, so
  // they cannot shift a distance or a stamina value a test has set.
  kit::FighterOptions parts;
  parts.controller = fighterCtl;
  parts.rootMotion = false;
  parts.staminaDrain = false;
  parts.stats = options_.stats;
  parts.hitReaction = options_.hitReactions;
  parts.stateModifier = false;
  parts.ik = false;
  parts.collider = false;
  parts.aiEnabled = options_.enemyAI;
  if (cam.rig) parts.cameraRig = &cam.rig->gameObject();
  if (options_.closeLimbs) {
    // Two mirrored pairs at heights 1.4 and 0.5, brought 0.3 to 0.35 forward.
    const gp::Vec3 limbs[4] = {
        {-0.2f, 1.4f, 0.3f}, {0.2f, 1.4f, 0.3f}, {-0.15f, 0.5f, 0.35f}, {0.15f, 0.5f, 0.35f}};
    std::copy(std::begin(limbs), std::end(limbs), parts.limbs);
  }
  if (options_.hitSounds) {
    // The clips are also kept as members, so a test can tell which one a source was given.
    hitLow = {b.Clip("HitLow1", 0.3f), b.Clip("HitLow2", 0.3f)};
    blockLow = {b.Clip("BlockLow1", 0.3f), b.Clip("BlockLow2", 0.3f)};
    boom = b.Clip("HardHitBoom", 0.8f);
    parts.hitSounds = hitLow;
    parts.blockSounds = blockLow;
    parts.hardHit = boom;
  }
  const char* names[2][2] = {{kPlayerName, kPartnerName}, {kEnemyName, kEnemyPartnerName}};
  const auto wrestler = [&](bool playerSide, int i) {
    kit::WrestlerLayout layout;
    // The two names alternate and later wrestlers get their index appended, so names stay
    // distinct: on the player's side 0 and 1 have the plain names, 2 is kPlayerName with "2", 3 is
    // kPartnerName with "3".
    layout.name = names[playerSide ? 0 : 1][i % 2];
    if (i >= 2) layout.name += std::to_string(i);
    layout.playerSide = playerSide;
    layout.fighterAt = playerSide ? PlayerAt() : EnemyAt();
    layout.fighterYaw = playerSide ? 0.f : 180.f;
    layout.standbyAt = StandbyAt(playerSide, i);
    // The first of a side fights; the second waits as the partner on standby.
    layout.active[0] = i == 0;
    layout.active[2] = i == 1;
    layout.active[3] = i == 0 && options_.comboManager;
    // Combo actors wait away from the fight, one unit apart within a side and two between the
    // sides: the second enemy's actor stands at (11, 0, 12).
    layout.actorAt = {10.f + static_cast<float>(i), 0.f, playerSide ? 10.f : 12.f};
    layout.actorController = actorCtl;
    layout.standbyController = standbyCtl;
    kit::Wrestler w = kit::BuildWrestler(b, layout, parts);
    // The panels open from a reaction as if its knock-out had named the side that went down.
    if (options_.panels) w.hits->name = playerSide ? "Player" : "Enemy";
    return w;
  };
  for (int i = 0; i < options_.perSide; ++i) players.push_back(wrestler(true, i));
  for (int i = 0; i < options_.perSide; ++i) enemies.push_back(wrestler(false, i));
  // front() requires `perSide` to be at least 1.
  player = players.front();
  enemy = enemies.front();
  playerStats = player.stats;
  playerHits = player.hits;
  enemyHits = enemy.hits;
  // The four lists run in parallel: one index must mean the same wrestler in each, here and for
  // the enemies below.
  for (const kit::Wrestler& w : players) {
    roster->players.emplace_back(w.fighter);
    roster->comboPlayers.emplace_back(w.actor);
    roster->s_Player.emplace_back(w.standby);
    roster->playerSelector.emplace_back(w.marker);
  }
  for (const kit::Wrestler& w : enemies) {
    roster->enemy.emplace_back(w.fighter);
    roster->comboEnemy.emplace_back(w.actor);
    roster->s_Enemy.emplace_back(w.standby);
    roster->enemySelector.emplace_back(w.marker);
  }
  // Index 1 is the wrestler set up on standby above. With one per side there is no such entry, so
  // the indices are left alone.
  if (options_.perSide > 1) {
    roster->s_playerRand = 1;
    roster->s_enemyRand = 1;
  }

  gp::GameObject* settings = b.Obj("GameSettings");
  settings->SetTag("GameSettings");
  fk = settings->AddComponent<FKManage>();
  // Off until BuildManager turns it on, so other rings have its data but no match running by
  // itself.
  fk->SetEnabled(false);
  fk->LocalPlayer = player.fighter;
  fk->Enemy = enemy.fighter;

  gp::GameObject* hud = nullptr;
  if (options_.panels || options_.matchManager) {
    b.Obj("EventSystem")->AddComponent<gp::EventSystem>();
    hud = b.Obj("HUD");
    hud->AddComponent<gp::Canvas>();
  }
  if (options_.matchManager) BuildManager(b, hud);
  if (options_.panels) {
    panels = BuildInMatchPanels(e, hud);
    // Runs before anything has started, so a test can check what the start makes of panels left
    // open and a hidden pause button.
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
  HealthManagerAccordingLevel::h_Instance = tuning;
  // Has to come before the next line, since this is where `combos` is created for such a ring.
  if (options_.comboManager) BuildCombos(b);
  ComboManager::cm_Instance = combos;
  // The hook sees every handle and instance already set, and objects it creates without a parent
  // are still moved under the gameplay root below.
  if (options_.build) options_.build(*this);
  // The match scene keeps its fight under one root, and the paths the tests press go through it.
  gp::GameObject* gameplay = b.Obj(std::string(paths::kGameplay));
  // Only top-level objects are moved; children come along with their parents. The event system
  // stays outside.
  for (gp::GameObject* o : e.AllObjects()) {
    if (o == gameplay || o->transform().parent() || o->GetComponent<gp::EventSystem>()) continue;
    o->transform().SetParent(&gameplay->transform());
  }
}

void TestRing::BuildStage(kit::Kit& b) {
  effects = kit::BuildEffects(b, b.Obj("VFX"));
  // Switched off but still set as the instance, so match code can find the effects through it.
  effects.registry->SetEnabled(false);
  VFXManager::vfx_Instance = effects.registry;

  kit::RingLayout ringLayout;
  ringLayout.shakeController =
      Pick(b, "ring_shake", StillController("ring_shake", {{"Exit", "bool"}}));
  ringLayout.crowdController = Pick(
      b, "crowd",
      StillController("crowd", {{"Clap", "bool"}, {"animID", "float"}, {"Celebrate", "bool"}}));
  arena = kit::BuildRing(b, b.Obj("Arena0"), ringLayout);
}

void TestRing::BuildCamera(kit::Kit& b) {
  kit::CameraLayout layout;
  layout.storeAt = kCameraAt;
  layout.fieldOfView = options_.fieldOfView;
  layout.pivotController =
      Pick(b, "camera_pivot", StillController("camera_pivot", {{"Zoom", "int"}}));
  // Only the match manager uses the holder and its start-up and game angles; other rings keep the
  // layout's defaults.
  if (options_.matchManager) {
    layout.holderAt = kHolderAt;
    layout.holderEuler = kHolderEuler;
    layout.poses[0] = kStartUpEuler;
    layout.poses[1] = kGameEuler;
    layout.cameraOnHolder = true;
  }
  cam = kit::BuildCameraRig(b, b.Obj("CameraRig"), layout);
}

// Needs the camera rig and the HUD, both of which Build has made by now for a ring with the
// manager. A single short round lets a test reach the end of a match in few frames.
void TestRing::BuildManager(kit::Kit& b, gp::GameObject* hud) {
  fk->SetEnabled(true);
  fk->ControlScheme = ControlSetUp::Mobile;
  fk->FriendlyStart = false;
  fk->NumberOfRounds = 1;
  fk->PerRoundTime = 3;
  fk->StartingBell = b.Clip("bell", 2.f);
  fk->fightSound = b.Clip("fight", 1.f);
  kit::ConnectMatchCamera(*fk, cam);
  // Written after the camera is connected, so these two positions stand whatever the connecting
  // sets.
  fk->StartUp = {0.f, 3.f, -6.f};
  fk->GamePos = {0.f, 1.f, -3.f};
  screens = kit::BuildMatchScreens(b, hud, *fk);
  controls = kit::BuildTouchControls(b, hud, *fk,
                                     Pick(b, "button_press", StillController("button_press", {})));
  // Shares the built stick, so HoldJoystick and AddStick use it instead of making a second one.
  stick = controls.stick;
}

// Places the combo manager with everything it refers to. The ring, the ropes and the camera pivot
// must exist already, as their animators are switched here.
void TestRing::BuildCombos(kit::Kit& b) {
  tuning->comboPowerLess = 6.f;
  // Left the other way round from what the combo manager's start sets: the shakes running,
  // the zoom pivot off.
  Anim(arena.ring)->SetEnabled(true);
  Anim(arena.ropes)->SetEnabled(true);
  cam.pivot->SetActive(false);
  Anim(cam.pivot)->SetEnabled(false);

  comboButton = b.Obj("ComboButton", nullptr, false);
  comboButton->AddComponent<gp::Button>();
  hint = b.Obj("PartnerHint");
  hintSpin = hint->AddComponent<gp::TweenRotation>();
  hintSpin->style = gp::TweenStyle::Loop;
  hintSpin->to = {0.f, 0.f, 360.f};
  // Built switched off, so a spin seen running later was turned on during the match.
  hintSpin->SetEnabled(false);
  secondHint = b.Obj("SecondEnemyHint");
  p2Player = b.Obj("P2Portrait");
  p2Pulse = p2Player->AddComponent<gp::TweenScale>();
  p2Pulse->style = gp::TweenStyle::PingPong;
  p2Pulse->to = gp::Vec3{1.2f};

  gp::GameObject* spots = b.Obj("TagSpots");
  tempPos = b.At("PlayerTagSpot", spots, kTagSpot);
  tempPosE = b.At("EnemyTagSpot", spots, kTagSpotE);
  // Well away from the ring and from the waiting actors, five units apart.
  const gp::Vec3 stageAt[] = {{20.f, 0.f, 0.f}, {25.f, 0.f, 0.f}, {30.f, 0.f, 0.f}};
  stages = kit::BuildRoundEndStages(b, b.Obj("RoundEndPoints"), stageAt);

  combos = b.Obj("ComboManager")->AddComponent<ComboManager>();
  // Attacker and victim go in at the same index of their lists, and the "_Victim" suffix is the
  // one UseCombo looks up. With game controllers, both names must exist among them.
  for (const std::string& name : options_.combos) {
    combos->comboPlayersAnimator.push_back(Pick(b, name, ComboController(name, true)));
    combos->comboEnemiesAnimator.push_back(
        Pick(b, name + "_Victim", ComboController(name + "_Victim", false)));
  }
  combos->HandTouch = Pick(b, "HandTouch", StillController("HandTouch", {{"IsReachNear", "bool"}}));
  combos->EntryAfterHandTouch =
      Pick(b, "EntryAfterHandTouch", StillController("EntryAfterHandTouch", {}));
  combos->idleState = Pick(b, "idleState", StillController("idleState", {}));
  combos->winner =
      Pick(b, "winner", StillController("winner", {{"Idle", "bool"}, {"Win", "bool"}}));
  combos->loser = Pick(b, "loser", StillController("loser", {{"Lose", "bool"}}));
  combos->throwSound = b.Clip("throw", 0.9f);
  combos->onGroundSound = b.Clip("on_ground", 0.6f);
  combos->ring = arena.ring;
  combos->rope = arena.ropes;
  combos->cameraPivot = cam.pivot;
  combos->_Camera = cam.camera;
  combos->playerComboButton = comboButton;
  combos->hint = hint;
  combos->secondE_Hint = secondHint;
  combos->p2Player = p2Player;
  combos->tempPos = tempPos;
  combos->tempPos_E = tempPosE;
  for (gp::GameObject* s : stages) combos->roundEndPoints.emplace_back(s);
}

}  // namespace grapplore::test
