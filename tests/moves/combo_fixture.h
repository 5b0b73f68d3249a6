/*
 * Builds a full two-against-two match scene in a headless engine and gives a test one object,
 * ComboRing, to drive it. The constructor works in a fixed order: it clears the static combo
 * flags, writes the preferences, loads the scene through Build and only then steps frames, so the
 * combo manager starts with its loadout and references in place. Build gets its controllers
 * through Pick, which also records them so that UseCombo can find an attacker and its victim by
 * name later. A test then starts a combo, moves the actors together and reads the results through
 * pointers into the scene.
 */
#pragma once
// A small ring for the combo manager's tests: a roster of two player-side wrestlers and two
// opponents (fighter, combo actor, standby copy and marker each), a live ComboManager wired to
// tiny controllers built here (or to the game's own controllers), the effect registry, the
// level tuning, the match camera with its close-up tweens, the ring and ropes, the tag spots and
// the round-end stages. The roster, tuning and effect singletons are registered by hand and stay
// disabled, so only the combo manager and the actors' OnComboEnemy run. Frames are one physics
// step long.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/keys.h"
#include "match/hit_reaction.h"
#include "match/vfx_manager.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "moves/defends.h"
#include "moves/level_manager.h"
#include "moves/health_manager_according_level.h"
#include "moves/on_combo_enemy.h"
#include "platform/animation/animation_library.h"
#include "platform/animation/animator.h"
#include "platform/animation/controller.h"
#include "platform/audio/audio_system.h"
#include "platform/render/particle_system.h"
#include "platform/services/device.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/tween/tween_scale.h"
#include "scenes/scenes.h"
#include "tests/support/headless.h"

namespace grapplore::combo_test {

inline ControllerPtr ParseController(const std::string& json) {
  std::vector<gp::AssetError> errors;
  auto c = gp::ParseControllerText(json, "combo_fixture", errors);
  // Parse errors are collected, not thrown. Each one becomes a non-fatal test failure, so a
  // malformed controller fails the test that asked for it while the function still returns the
  // parser's result.
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  return c;
}

/// `{"name": "<kind>", ...}` entries for a parameter list.
inline std::string Parameters(const std::vector<std::pair<std::string, std::string>>& params) {
  std::string out;
  for (const auto& [name, kind] : params) {
    // The separator goes in front of the second and later entries only. An empty list therefore
    // gives an empty string, which the callers' square brackets turn into a valid empty array.
    if (!out.empty()) out += ", ";
    out += R"({"name": ")" + name + R"(", "kind": ")" + kind + R"("})";
  }
  return out;
}

/// One looping state named `state`, standing still.
inline ControllerPtr StillController(const std::string& name,
                                     const std::vector<std::pair<std::string, std::string>>& params,
                                     const std::string& state = "Idle") {
  // The controller has no transitions, so a parameter set on it stays readable and never changes
  // the state. The state name is written twice because defaultState has to name an entry in the
  // states list.
  return ParseController(R"({"name": ")" + name + R"(", "parameters": [)" + Parameters(params) +
                         R"(], "defaultState": ")" + state + R"(", "states": [{"name": ")" + state +
                         R"(", "clip": {"length": 1, "loop": true}}]})");
}

// Attackers, victims and the idle actor all declare this same set, so any of their controllers can
// be put on either actor and both combo flags can still be set and read there.
inline const std::vector<std::pair<std::string, std::string>> kActorParams = {
    {"playerCombo", "bool"}, {"enemyCombo", "bool"}, {"Taunt", "int"}};

/// A combo attacker: stands in "Approach" until "playerCombo", then loops "Attack".
inline ControllerPtr AttackerController(const std::string& name) {
  // The single transition tests playerCombo, and nothing leads out of Attack. The clip loops and
  // carries no events, so a test that uses this controller has to end the combo itself.
  return ParseController(R"({"name": ")" + name + R"(", "parameters": [)" +
                         Parameters(kActorParams) + R"(], "defaultState": "Approach", "states": [
      {"name": "Approach", "clip": {"length": 1, "loop": true},
       "transitions": [{"to": "Attack", "conditions": [{"parameter": "playerCombo", "op": "if"}]}]},
      {"name": "Attack", "clip": {"length": 1, "loop": true}}]})");
}

/// A combo victim: stands in "Approach" until "enemyCombo", then loops "Grabbed".
inline ControllerPtr VictimController(const std::string& name) {
  // Mirror of AttackerController that reacts to enemyCombo instead. The caller passes the full
  // name, suffix included, since nothing is appended here.
  return ParseController(R"({"name": ")" + name + R"(", "parameters": [)" +
                         Parameters(kActorParams) + R"(], "defaultState": "Approach", "states": [
      {"name": "Approach", "clip": {"length": 1, "loop": true},
       "transitions": [{"to": "Grabbed", "conditions": [{"parameter": "enemyCombo", "op": "if"}]}]},
      {"name": "Grabbed", "clip": {"length": 1, "loop": true}}]})");
}

// One member of a side, as a set of non-owning pointers to objects that MakeWrestler creates in
// the scene. The fighter is the body used in the normal match, and the actor is the separate body
// that stands in for it during a combo.
struct Wrestler {
  gp::GameObject* fighter = nullptr;
  gp::GameObject* actor = nullptr;
  gp::GameObject* standby = nullptr;
  gp::GameObject* marker = nullptr;
  gp::GameObject* vfxPoint = nullptr;  // the actor's comboVFXPoint
  User_Stats* stats = nullptr;
  HitReaction* hits = nullptr;
  OnComboEnemy* side = nullptr;
};

class ComboRing;

// Settings for one ComboRing, moved into it by the constructor and read while the scene is built,
// so they must be complete before the ring is created. The defaults give the tiny controllers,
// fighters whose HitReaction is off, and a match that is already past the team snapshot.
struct RingOptions {
  // The loadout, as the combo screen stores it.
  std::string combo1 = "Nothing", combo2 = "Nothing", combo3 = "Nothing";
  std::string sound = "On";  // empty: the key is missing
  std::string enemy2 = "E2";
  int mode = 1;
  /// Names of the attacker controllers in `comboPlayersAnimator`; each gets a victim
  /// "<name>_Victim" in `comboEnemiesAnimator`.
  std::vector<std::string> combos = {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5"};
  /// The game's own controllers from assets/animation instead of the tiny ones.
  bool gameControllers = false;
  /// The fighters' HitReaction runs (the knock-out check calls RoundEnd).
  bool hitReactions = false;
  /// Steps past the team snapshot taken 0.5 s after the start.
  bool settle = true;
  /// Runs at the end of the scene build (before anything has woken).
  std::function<void(ComboRing&)> build;
};

class ComboRing {
 public:
  static constexpr double kFrame = 0.02;  // one physics step per frame

  explicit ComboRing(RingOptions options = {}) : h(11, kFrame), options_(std::move(options)) {
    // Both flags are static and outlive a ring. They are cleared before the scene loads so that a
    // value left by an earlier test cannot influence the first frame.
    ComboManager::comboInPlay = false;
    Defends::isDefend = false;
    gp::Store& prefs = h.engine().Prefs();
    keys::combo1.Set(prefs, options_.combo1);
    keys::combo2.Set(prefs, options_.combo2);
    keys::combo3.Set(prefs, options_.combo3);
    if (!options_.sound.empty()) keys::Sound.Set(prefs, options_.sound);
    keys::Enemy2.Set(prefs, options_.enemy2);
    keys::Mode.Set(prefs, options_.mode);
    // Left over from an earlier match: the start must put both back.
    keys::P2Player.Set(prefs, 2);
    keys::ComboCount.Set(prefs, 1);
    // Has to come before LoadScene, because Pick looks the game's controllers up in the animation
    // library while Build runs.
    if (options_.gameControllers) EnsureAnimationAssets(h.engine());
    h.LoadScene("ComboRing", [this](gp::Engine& e) { Build(e); });
    Step(1);  // the combo manager's Start and first frame
    // At 0.02 s a frame, 0.6 s is 30 frames, while the snapshot needs 25, so it is over with a few
    // frames to spare.
    if (options_.settle) StepSeconds(0.6);
  }

  ~ComboRing() {
    // Resets the static flags again on the way out, for tests that run later in the same process
    // without building a ring.
    ComboManager::comboInPlay = false;
    Defends::isDefend = false;
  }

  // ---- time
  void Step(int frames = 1) { h.StepFrames(frames); }
  void StepSeconds(double s) { h.StepSeconds(s); }
  bool StepUntil(const std::function<bool()>& done, double maxSeconds) {
    return h.StepUntil(done, maxSeconds);
  }
  double Now() { return h.engine().Time().time(); }
  gp::Engine& engine() { return h.engine(); }
  gp::Store& prefs() { return h.engine().Prefs(); }

  // ---- what the tests look at
  gp::GameObject* PlayerFighter() const { return roster->PlayerFighter(); }
  // Goes through the roster on each call instead of keeping a pointer, so the answer is whoever
  // the roster names at that moment.
  gp::GameObject* EnemyFighter() const { return roster->EnemyFighter(); }
  gp::GameObject* PlayerActor() const { return roster->PlayerActor(); }
  gp::GameObject* EnemyActor() const { return roster->EnemyActor(); }

  static gp::Animator* Anim(gp::GameObject* o) { return o->GetComponent<gp::Animator>(); }
  static std::string ControllerOf(gp::GameObject* o) { return Anim(o)->controllerName(); }
  static gp::Vec3 Pos(gp::GameObject* o) { return o->transform().position(); }
  static float DistanceBetween(gp::GameObject* a, gp::GameObject* b) {
    return gp::Distance(Pos(a), Pos(b));
  }
  /// The horizontal direction `who` faces, compared with the one towards `target`: 1 when it
  /// looks straight at it.
  static float Facing(gp::GameObject* who, gp::GameObject* target) {
    // Heights are dropped on both vectors so that a lifted or lying body does not change the
    // result. Side-on gives 0 and back turned gives -1. The two objects must stand at different
    // horizontal places, since otherwise there is no direction to compare.
    gp::Vec3 to = Pos(target) - Pos(who);
    to.y = 0.f;
    gp::Vec3 fwd = who->transform().forward();
    fwd.y = 0.f;
    return glm::dot(gp::Normalized(fwd), gp::Normalized(to));
  }

  int Vibrations() { return engine().GetSystem<gp::Device>().vibrationCount(); }
  double LastVibration() { return engine().GetSystem<gp::Device>().lastVibrationTime(); }
  int Plays(std::string_view clip) {
    // Counts by clip name, so the argument must match a name given to audio.Clip in Build, such as
    // throw or on_ground.
    return engine().GetSystem<gp::AudioSystem>().recorder()->Count(clip);
  }

  // ---- moves
  /// Starts a combo and steps until the actors are on stage (0.4 s); false when it never came.
  bool StartCombo(const std::string& person) {
    combo->OnComboClick(person);
    // The click returns at once and isComboActive follows later. The limit of 1 s is more than
    // twice the 0.4 s start, so false means the combo was refused, not that it was slow.
    return StepUntil([&] { return combo->isComboActive; }, 1.0);
  }
  /// Walks the opponent actor up to the player actor (0.8 apart) and runs the frame that sees it.
  void BringActorsTogether(float apart = 0.8f) {
    // The player actor stays put and only the opponent actor moves, at the player's height. With
    // the player at z -1.2, the opponent at z 1.2 and 0.8 apart, the direction is +z and the
    // opponent lands at z -0.4.
    gp::Vec3 p = Pos(PlayerActor());
    gp::Vec3 dir = Pos(EnemyActor()) - p;
    dir.y = 0.f;
    // Two actors on the same spot have no direction between them, and normalizing a zero vector
    // would be meaningless, so the forward axis is used instead.
    dir = glm::length(dir) > 1e-4f ? gp::Normalized(dir) : gp::kForward;
    EnemyActor()->transform().SetPosition(p + dir * apart);
    Step(1);
  }
  /// Makes every slot play `attacker` against its victim.
  void UseCombo(const std::string& attacker) {
    // Looks both controllers up among those picked during Build, so the attacker must be listed in
    // RingOptions::combos. An unknown name would put null in all three slots. Call this before the
    // combo starts, because the actors receive their controller in the swap.
    const ControllerPtr a = Controller(attacker);
    const ControllerPtr v = Controller(attacker + "_Victim");
    combo->playerCombos_Animator.assign(3, a);
    combo->enemiesCombos_Animator.assign(3, v);
  }
  ControllerPtr Controller(const std::string& name) const {
    // Returns the first match in the order of picking. Null entries are possible, since Pick also
    // records a game controller that was not found, and they are skipped.
    for (const auto& c : controllers_)
      if (c && c->name == name) return c;
    return nullptr;
  }

  // Declared first, so it is built first and destroyed last. The raw pointers below refer to
  // objects in its scene and are good only as long as it lives.
  gp::test::Headless h;
  LevelManager* roster = nullptr;
  ComboManager* combo = nullptr;
  HealthManagerAccordingLevel* tuning = nullptr;
  VFXManager* vfx = nullptr;
  std::vector<Wrestler> players, enemies;
  gp::GameObject *ring = nullptr, *rope = nullptr, *pivot = nullptr, *camera = nullptr;
  gp::TweenPosition* closeUpPosition = nullptr;
  gp::TweenRotation* closeUpRotation = nullptr;
  gp::GameObject *comboButton = nullptr, *hint = nullptr, *secondHint = nullptr;
  gp::GameObject* p2Player = nullptr;
  gp::TweenScale* p2Pulse = nullptr;
  gp::TweenRotation* hintSpin = nullptr;
  gp::GameObject *tempPos = nullptr, *tempPosE = nullptr;
  std::vector<gp::GameObject*> stages;  // round-end stages: child 0 loser spot, child 1 winner spot
  gp::GameObject *comboVfx = nullptr, *tagVfx = nullptr;
  gp::GameObject* impactVfx[3] = {nullptr, nullptr, nullptr};  // combo1_VFX .. combo3_VFX

  // Where things stand when the scene is built.
  static constexpr gp::Vec3 kPlayerAt{0.f, 0.f, -1.2f};
  // The two sides start 2.4 apart along z, three times the distance BringActorsTogether uses, so a
  // combo begun from here has its contact still ahead.
  static constexpr gp::Vec3 kEnemyAt{0.f, 0.f, 1.2f};
  static constexpr gp::Vec3 kTagSpot{-2.5f, 0.f, -2.5f};
  static constexpr gp::Vec3 kTagSpotE{2.5f, 0.f, 2.5f};
  static gp::Vec3 StandbyAt(bool playerSide, int i) {
    // Index 1 gives 3.2 + 0.5 = 3.7, so the player's standby waits at (-3.7, 0, -3.2) and the
    // opponent's at (3.7, 0, 3.2), mirrored through the middle of the ring.
    const float d = 3.2f + 0.5f * static_cast<float>(i);
    return playerSide ? gp::Vec3{-d, 0.f, -3.2f} : gp::Vec3{d, 0.f, 3.2f};
  }

 private:
  ControllerPtr Pick(const std::string& name, const ControllerPtr& tiny) {
    ControllerPtr c = tiny;
    // With game controllers the tiny one is ignored and the name is looked up in the library. A
    // failed lookup fails the test but lets the build go on with a null controller.
    if (options_.gameControllers) {
      c = h.engine().GetSystem<gp::AnimationLibrary>().Find(name);
      EXPECT_TRUE(c) << "no game controller " << name;
    }
    controllers_.push_back(c);
    return c;
  }

  // The object starts inactive and its particles do not play on awake, so a play count above zero
  // comes from an explicit call to play.
  static gp::GameObject* Effect(gp::Engine& e, const std::string& name) {
    gp::GameObject* o = e.CreateObject(name, nullptr, false);
    o->AddComponent<gp::ParticleSystem>()->playOnAwake = false;
    return o;
  }

  template <class T>
  static T* Disabled(T* c) {
    // Returns its argument so that a component can be added, switched off and stored in one
    // expression. Build does this before anything wakes.
    c->SetEnabled(false);
    return c;
  }

  Wrestler MakeWrestler(gp::Engine& e, bool playerSide, int i, const ControllerPtr& fighterCtl,
                        const ControllerPtr& actorCtl, const ControllerPtr& standbyCtl) {
    const std::string tag = playerSide ? "Player" : "Enemy";
    // Names are one-based: index 0 gives P1 or E1, index 1 gives P2 or E2. The default enemy2
    // option, E2, is therefore the name of the opponents' second standby copy.
    const std::string key = (playerSide ? "P" : "E") + std::to_string(i + 1);
    Wrestler w;
    // Both fighters of a side get the same position, which works because only index 0 is active.
    w.fighter = e.CreateObject(tag + "Fighter" + std::to_string(i), nullptr, i == 0);
    w.fighter->SetTag(tag);
    w.fighter->transform().SetPosition(playerSide ? kPlayerAt : kEnemyAt);
    w.fighter->transform().SetRotation(gp::Euler(0.f, playerSide ? 0.f : 180.f, 0.f));
    auto* anim = w.fighter->AddComponent<gp::Animator>();
    anim->SetController(fighterCtl);
    // Without root motion the clips cannot move a fighter, so a position set by a test is not
    // changed by the animation.
    anim->SetApplyRootMotion(false);
    // Only the health is read here; the fighter's own driving stays out of the way.
    w.stats = Disabled(w.fighter->AddComponent<User_Stats>());
    w.hits = w.fighter->AddComponent<HitReaction>();
    w.hits->SetEnabled(options_.hitReactions);

    w.actor = e.CreateObject(tag + "Actor" + std::to_string(i), nullptr, false);
    w.actor->SetTag(tag);
    // Actors wait well outside the ring. Finding one at a fighter's place later shows that the
    // swap moved it there.
    w.actor->transform().SetPosition({10.f + static_cast<float>(i), 0.f, playerSide ? 10.f : 12.f});
    w.actor->AddComponent<gp::Animator>()->SetController(actorCtl);
    w.side = w.actor->AddComponent<OnComboEnemy>();
    w.vfxPoint = e.CreateObject("comboVFXPoint", w.actor);
    w.vfxPoint->transform().SetLocalPosition({0.f, 1.f, 0.2f});
    w.side->comboVFXPoint = w.vfxPoint;

    // The reverse of the fighter and marker: index 1 stands by while index 0 fights. This has to
    // agree with the roster indices set in Build.
    w.standby = e.CreateObject(key, nullptr, i == 1);
    w.standby->transform().SetPosition(StandbyAt(playerSide, i));
    w.standby->AddComponent<gp::Animator>()->SetController(standbyCtl);
    w.marker = e.CreateObject(key, nullptr, i == 0);
    return w;
  }

  void Build(gp::Engine& e) {
    // The fighter needs this choice outside Pick because its name differs between the two modes.
    // The other calls use one name for both.
    const ControllerPtr fighterCtl =
        options_.gameControllers
            ? Pick("fighter_two", nullptr)
            : Pick("test_fighter",
                   StillController("test_fighter", {{"PlayerTaunt", "int"}, {"EnemyTaunt", "int"}},
                                   "Locomotion"));
    const ControllerPtr actorCtl = Pick("actor_idle", StillController("actor_idle", kActorParams));
    const ControllerPtr standbyCtl = Pick("standby_idle", StillController("standby_idle", {}));

    gp::GameObject* hub = e.CreateObject("Hub");
    roster = Disabled(hub->AddComponent<LevelManager>());
    tuning = Disabled(hub->AddComponent<HealthManagerAccordingLevel>());
    tuning->comboPowerLess = 6.f;
    vfx = Disabled(hub->AddComponent<VFXManager>());
    comboVfx = Effect(e, "ComboVFX");
    tagVfx = Effect(e, "PlayerChangeVFX");
    for (int i = 0; i < 3; ++i) impactVfx[i] = Effect(e, "Combo" + std::to_string(i + 1) + "VFX");
    vfx->combo = comboVfx;
    vfx->playerChange = tagVfx;
    vfx->combo1_VFX = impactVfx[0];
    vfx->combo2_VFX = impactVfx[1];
    vfx->combo3_VFX = impactVfx[2];

    for (int i = 0; i < 2; ++i)
      players.push_back(MakeWrestler(e, true, i, fighterCtl, actorCtl, standbyCtl));
    for (int i = 0; i < 2; ++i)
      enemies.push_back(MakeWrestler(e, false, i, fighterCtl, actorCtl, standbyCtl));
    // Each wrestler is added to all four roster lists in the same pass, so one index means the
    // same person in each list.
    for (const Wrestler& w : players) {
      roster->players.emplace_back(w.fighter);
      roster->comboPlayers.emplace_back(w.actor);
      roster->s_Player.emplace_back(w.standby);
      roster->playerSelector.emplace_back(w.marker);
    }
    for (const Wrestler& w : enemies) {
      roster->enemy.emplace_back(w.fighter);
      roster->comboEnemy.emplace_back(w.actor);
      roster->s_Enemy.emplace_back(w.standby);
      roster->enemySelector.emplace_back(w.marker);
    }
    // Index 0 is the fighter on stage and index 1 the standby, matching the objects MakeWrestler
    // left active.
    roster->playerRand = 0;
    roster->s_playerRand = 1;
    roster->enemyRand_1 = 0;
    roster->s_enemyRand = 1;
    LevelManager::level_Manager = roster;
    HealthManagerAccordingLevel::h_Instance = tuning;
    VFXManager::vfx_Instance = vfx;

    const ControllerPtr shakeCtl =
        Pick("ring_shake", StillController("ring_shake", {{"Exit", "bool"}}));
    ring = e.CreateObject("Ring");
    ring->AddComponent<gp::Animator>()->SetController(shakeCtl);
    rope = e.CreateObject("Ropes");
    rope->AddComponent<gp::Animator>()->SetController(shakeCtl);
    gp::GameObject* rig = e.CreateObject("CameraRig");
    rig->transform().SetPosition({0.f, 2.6f, -6.5f});
    // The pivot starts inactive with its animator off, the combo button starts inactive and both
    // hints start active, so that a test can see the manager's first frame change them.
    pivot = e.CreateObject("CameraPivot", rig, false);
    auto* pivotAnim = pivot->AddComponent<gp::Animator>();
    pivotAnim->SetController(
        Pick("camera_pivot", StillController("camera_pivot", {{"Zoom", "int"}})));
    pivotAnim->SetEnabled(false);
    camera = e.CreateObject("MainCamera", rig);
    closeUpPosition = camera->AddComponent<gp::TweenPosition>();
    closeUpPosition->duration = 1.2f;
    closeUpPosition->SetEnabled(false);
    closeUpRotation = camera->AddComponent<gp::TweenRotation>();
    closeUpRotation->duration = 1.2f;
    closeUpRotation->SetEnabled(false);

    comboButton = e.CreateObject("ComboButton", nullptr, false);
    hint = e.CreateObject("PartnerHint");
    hintSpin = hint->AddComponent<gp::TweenRotation>();
    hintSpin->style = gp::TweenStyle::Loop;
    hintSpin->to = {0.f, 0.f, 360.f};
    hintSpin->SetEnabled(false);
    secondHint = e.CreateObject("SecondEnemyHint");
    p2Player = e.CreateObject("P2Portrait");
    p2Pulse = p2Player->AddComponent<gp::TweenScale>();
    p2Pulse->style = gp::TweenStyle::PingPong;
    p2Pulse->to = gp::Vec3{1.2f};

    gp::GameObject* spots = e.CreateObject("TagSpots");
    tempPos = e.CreateObject("PlayerTagSpot", spots);
    tempPos->transform().SetPosition(kTagSpot);
    tempPosE = e.CreateObject("EnemyTagSpot", spots);
    tempPosE->transform().SetPosition(kTagSpotE);

    gp::GameObject* stageRoot = e.CreateObject("RoundEndPoints");
    for (int i = 0; i < 3; ++i) {
      gp::GameObject* stage = e.CreateObject("Stage" + std::to_string(i), stageRoot);
      stage->transform().SetPosition({20.f + 5.f * static_cast<float>(i), 0.f, 0.f});
      // Created before the winner's spot because the order decides the child index. On stage 1, at
      // x 25, the loser stands at z 1.2 and the winner at z -1.2, and the half turn makes the
      // loser face the winner.
      gp::GameObject* loserSpot = e.CreateObject("LoserSpot", stage);
      loserSpot->transform().SetLocalPosition({0.f, 0.f, 1.2f});
      loserSpot->transform().SetLocalRotation(gp::Euler(0.f, 180.f, 0.f));
      gp::GameObject* winnerSpot = e.CreateObject("WinnerSpot", stage);
      winnerSpot->transform().SetLocalPosition({0.f, 0.f, -1.2f});
      stages.push_back(stage);
    }

    combo = e.CreateObject("ComboManager")->AddComponent<ComboManager>();
    // Attacker and victim are added in the same step, so an index into one list finds its partner
    // in the other.
    for (const std::string& name : options_.combos) {
      combo->comboPlayersAnimator.push_back(Pick(name, AttackerController(name)));
      combo->comboEnemiesAnimator.push_back(
          Pick(name + "_Victim", VictimController(name + "_Victim")));
    }
    combo->HandTouch = Pick("HandTouch", StillController("HandTouch", {{"IsReachNear", "bool"}}));
    combo->EntryAfterHandTouch =
        Pick("EntryAfterHandTouch", StillController("EntryAfterHandTouch", {}));
    combo->idleState = Pick("idleState", StillController("idleState", {}));
    combo->winner = Pick("winner", StillController("winner", {{"Idle", "bool"}, {"Win", "bool"}}));
    combo->loser = Pick("loser", StillController("loser", {{"Lose", "bool"}}));
    auto& audio = e.GetSystem<gp::AudioSystem>();
    combo->throwSound = audio.Clip("throw", 0.9f);
    combo->onGroundSound = audio.Clip("on_ground", 0.6f);
    combo->ring = ring;
    combo->rope = rope;
    combo->cameraPivot = pivot;
    combo->_Camera = camera;
    combo->playerComboButton = comboButton;
    combo->hint = hint;
    combo->secondE_Hint = secondHint;
    combo->p2Player = p2Player;
    combo->tempPos = tempPos;
    combo->tempPos_E = tempPosE;
    for (gp::GameObject* s : stages) combo->roundEndPoints.emplace_back(s);
    // By now every public pointer and manager reference is filled in, so the hook can override any
    // of them.
    if (options_.build) options_.build(*this);
  }

  RingOptions options_;
  // Everything Pick returned, in order. It keeps the controllers within reach of Controller, even
  // those that are in no slot.
  std::vector<ControllerPtr> controllers_;
};

}  // namespace grapplore::combo_test
