#pragma once
// One ring for the game's tests, built from the scene kit: wrestlers with the game's shape and
// names, tiny controllers (or the game's), and the parts a test asks for. The ring is
// registered as "GamePlay", so whatever reloads the match (a restart, the next level) builds it
// again; "Loading" is the real builder, and the menus the panels leave for are empty stand-ins
// whose loads a test can watch. The roster, the tuning and the effect registry are registered
// by hand and stay disabled, so only the code under test acts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/keys.h"
#include "common/types.h"
#include "match/ai_control_input.h"
#include "match/camera_rig.h"
#include "match/fk_manage.h"
#include "match/hit_flash.h"
#include "match/hit_reaction.h"
#include "match/hit_stop.h"
#include "match/ik_control.h"
#include "match/knock_out_banner.h"
#include "match/left_android_controller.h"
#include "match/user_stats.h"
#include "match/vfx_manager.h"
#include "moves/combo_manager.h"
#include "moves/defends.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "moves/level_selection.h"
#include "moves/on_combo_enemy.h"
#include "platform/animation/animation_library.h"
#include "platform/animation/animator.h"
#include "platform/animation/controller.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/network.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/tween/tween_scale.h"
#include "platform/ui/ui.h"
#include "progress/ui.h"
#include "scenes/gameplay_panels.h"
#include "scenes/match_kit.h"
#include "scenes/scenes.h"
#include "tests/support/headless.h"

namespace grapplore::test {

/// An animation controller from its JSON text; every error fails the test.
ControllerPtr ParseController(const std::string& json, const char* file = "test_ring");

/// The fighter parameters the match code reads and writes, in a looping "Locomotion" with the
/// reactions a hit plays. "Jab" (only with `withJab`) is a punch whose events resolve a real
/// hit: damage 6, variant 1, right fist.
ControllerPtr TinyFighterController(bool withJab = false);

class TestRing;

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

  // ---- the wrestlers
  /// Wrestlers per side: the first of each fights, the second waits as the partner.
  int perSide = 1;
  gp::Vec3 playerAt{0.f, 0.f, -1.5f};  // facing +z
  float distance = 3.f;                // the opponent this far ahead of the player, facing back
  /// The game's own controllers from assets/animation instead of the tiny ones.
  bool gameControllers = false;
  bool jab = false;           // the tiny fighter controller has the "Jab" punch
  bool hitReactions = false;  // the fighters' HitReaction runs (the knock-out check ends rounds)
  bool stats = true;          // the fighters' User_Stats run
  bool enemyAI = false;       // the opponent's AIControlInput starts enabled
  /// The hit points close on the body, as a fighter a hand's length away reaches.
  bool closeLimbs = false;
  bool hitSounds = false;  // the reactions' low hit and block sounds and the hard-hit boom

  // ---- the props
  /// The ring, the camera rig the fighters look through and the effect registry (disabled).
  bool stage = false;
  /// The level selection (disabled) with the touch controls it shows and hides.
  bool touchControls = false;

  // ---- a live combo manager, with what it drives: the stage, the tag spots, the round-end
  // stages and its HUD bits
  bool comboManager = false;
  /// Names of the attacker controllers in `comboPlayersAnimator`; each gets a victim
  /// "<name>_Victim" in `comboEnemiesAnimator`.
  std::vector<std::string> combos = {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5"};
  // The loadout, as the combo screen stores it (written with the combo manager only).
  std::string combo1 = "Nothing", combo2 = "Nothing", combo3 = "Nothing";
  std::string sound = "On";  // empty: the key is missing
  std::string enemy2{};      // empty: the key is not written

  // ---- the match manager
  /// The match manager live, with the match HUD, the touch controls and the camera rig with its
  /// poses, wired as the match scene wires them; the camera hangs on the fight pose holder.
  bool matchManager = false;
  float fieldOfView = 45.f;  // the camera's, as built

  // ---- opening
  /// The constructor opens the ring and runs this many frames; below 0 the test calls Open().
  int openFrames = -1;
  double settleSeconds = 0.0;  // then steps this long
  /// Then puts the opponent back `distance` ahead: it backs off a crowding player meanwhile.
  bool reseatEnemy = false;
  /// Runs at the end of the scene build (before anything has woken).
  std::function<void(TestRing&)> build{};
};

/// The combo manager's ring: two wrestlers a side close together, one physics step per frame,
/// opened past the team snapshot taken 0.5 s after the start.
RingOptions ComboMatch();

/// The fighters' ring: the player at the origin and the opponent `distance` ahead, both with
/// their stats and hit reactions, one physics step per frame, opened past the start-up clearing
/// of the reaction flags (0.5 s).
RingOptions FighterMatch(float distance = 0.4f);

/// The match manager's ring: the fighters 3 m apart with their own components off, so what the
/// manager reads stays what a test sets, and the manager live; opened up to the frame in which
/// everything starts.
RingOptions ManagerMatch();

class TestRing {
 public:
  static constexpr double kStepFrame = 0.02;  // one physics step per frame
  // The wrestlers' names, by side and place in the roster.
  static constexpr const char* kPlayerName = "Ann";
  static constexpr const char* kEnemyName = "Bob";
  static constexpr const char* kPartnerName = "Cat";
  static constexpr const char* kEnemyPartnerName = "Dan";
  static constexpr gp::Vec3 kCameraAt{0.f, 2.6f, -6.5f};
  // The match manager's ring: the fight camera's pose, turned down, and the poses, turned aside.
  static constexpr gp::Vec3 kHolderAt{0.f, 2.f, -4.f};
  static constexpr gp::Vec3 kHolderEuler{15.f, 0.f, 0.f};
  static constexpr gp::Vec3 kStartUpEuler{0.f, 90.f, 0.f};
  static constexpr gp::Vec3 kGameEuler{0.f, -30.f, 0.f};
  static constexpr gp::Vec3 kTagSpot{-2.5f, 0.f, -2.5f};
  static constexpr gp::Vec3 kTagSpotE{2.5f, 0.f, 2.5f};
  static gp::Vec3 StandbyAt(bool playerSide, int i) {
    const float d = 3.2f + 0.5f * static_cast<float>(i);
    return playerSide ? gp::Vec3{-d, 0.f, -3.2f} : gp::Vec3{d, 0.f, 3.2f};
  }

  explicit TestRing(RingOptions options = {});
  ~TestRing();

  /// Loads "GamePlay" with the store as the test left it and runs its first `frames` frames.
  void Open(int frames = 2);

  gp::Engine& engine() { return h.engine(); }
  gp::Store& store() { return engine().Prefs(); }
  gp::Clock& clock() { return engine().Time(); }
  const RingOptions& options() const { return options_; }
  /// The registered panels; a test that has none fails with an exception.
  UI& ui();
  gp::AnalyticsRecorder& analytics() { return *engine().GetSystem<gp::Analytics>().recorder(); }
  gp::RecordingAudioBackend& audio() { return *engine().GetSystem<gp::AudioSystem>().recorder(); }
  const std::string& scene() { return engine().activeSceneName(); }
  gp::Input& input() { return engine().GetSystem<gp::Input>(); }

  // ---- time
  float dt() const { return static_cast<float>(h.frameSeconds()); }
  void Step(int frames = 1) { h.StepFrames(frames); }
  void StepSeconds(double s) { h.StepSeconds(s); }
  bool StepUntil(const std::function<bool()>& done, double maxSeconds) {
    return h.StepUntil(done, maxSeconds);
  }
  double Now() { return clock().time(); }

  /// An active object by path, failing the test when there is none.
  gp::GameObject* Get(std::string_view path);
  bool Shown(gp::GameObject* o) const { return o && o->activeInHierarchy(); }
  /// Presses the button at `path` the way a tap would fire it.
  void Press(std::string_view path);
  std::string Text(const gp::Ref<gp::Text>& t) const { return t ? t->text : "<none>"; }
  gp::AudioSource* Source(const ObjRef& o) const;
  /// Event names of both channels, in the order sent, keeping only those listed.
  std::vector<std::string> EventNames(const std::vector<std::string>& only);

  // ---- where things stand when the scene is built
  gp::Vec3 PlayerAt() const { return options_.playerAt; }
  gp::Vec3 EnemyAt() const { return options_.playerAt + gp::Vec3{0.f, 0.f, options_.distance}; }
  gp::GameObject* PlayerFighter() const { return roster->PlayerFighter(); }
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
  static float Facing(gp::GameObject* who, gp::GameObject* target);

  int Vibrations();
  double LastVibration();
  int Plays(std::string_view clip) { return audio().Count(clip); }

  /// Puts the opponent `distance` ahead of the player along +z.
  void PlaceEnemyAt(float distance);
  /// A joystick held at `direction` (zero releases it).
  void HoldJoystick(const gp::Vec3& direction);
  /// The joystick the fighters read, whose deflection a test sets directly: the touch controls'
  /// own, or a bare one with its event trigger when the ring has none.
  LeftAndroidController* AddStick();

  // ---- the match manager
  /// Runs until the round has started (the manager's own 5 s wait), then one frame more.
  void StartRound();
  static void ExpectNear(const gp::Vec3& got, const gp::Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
  }
  static void ExpectSameRotation(const gp::Quat& got, const gp::Quat& want) {
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.f, 1e-4f);
  }

  // ---- combos
  /// Starts a combo and steps until the actors are on stage (0.4 s); false when it never came.
  bool StartCombo(const std::string& person);
  /// Walks the opponent actor up to the player actor (`apart` between them) and runs the frame
  /// that sees it.
  void BringActorsTogether(float apart = 0.8f);
  /// Makes every slot play `attacker` against its victim.
  void UseCombo(const std::string& attacker);
  /// A controller the ring gave out, by name.
  ControllerPtr Controller(const std::string& name) const;

  gp::test::Headless h;
  // The scene's parts, refreshed each time it is built.
  kit::Wrestler player, enemy;  // the first of each side
  std::vector<kit::Wrestler> players, enemies;
  User_Stats* playerStats = nullptr;
  HitReaction* playerHits = nullptr;
  HitReaction* enemyHits = nullptr;
  LevelManager* roster = nullptr;
  ComboManager* combos = nullptr;
  HealthManagerAccordingLevel* tuning = nullptr;
  FKManage* fk = nullptr;
  UI* panels = nullptr;
  kit::RingParts arena;
  kit::EffectParts effects;
  kit::CameraParts cam;
  kit::MatchScreenParts screens;    // with the match manager
  kit::TouchControlParts controls;  // with the match manager
  gp::GameObject *comboButton = nullptr, *hint = nullptr, *secondHint = nullptr;
  gp::GameObject* p2Player = nullptr;
  gp::TweenScale* p2Pulse = nullptr;
  gp::TweenRotation* hintSpin = nullptr;
  gp::GameObject *tempPos = nullptr, *tempPosE = nullptr;
  std::vector<gp::GameObject*> stages;  // round-end stages: child 0 loser spot, child 1 winner spot
  gp::GameObject* touchControls = nullptr;
  LevelSelection* setup = nullptr;
  LeftAndroidController* stick = nullptr;
  ClipList hitLow, blockLow;
  gp::AudioClipPtr boom;
  int builds = 0;

 private:
  void Build(gp::Engine& e);
  void BuildStage(kit::Kit& b);
  void BuildCamera(kit::Kit& b);
  void BuildManager(kit::Kit& b, gp::GameObject* hud);
  void BuildCombos(kit::Kit& b);
  /// The game's controller `name`, or `tiny` when the ring runs on tiny ones.
  ControllerPtr Pick(kit::Kit& b, const std::string& name, const ControllerPtr& tiny);

  RingOptions options_;
  std::vector<ControllerPtr> controllers_;
};

/// The fixture of the match manager's tests: a ring from ManagerMatch().
class MatchTest : public ::testing::Test, public TestRing {
 public:
  MatchTest() : TestRing(ManagerMatch()) {}
};

}  // namespace grapplore::test
