/*
 * Builds a whole match scene in memory on a headless engine, so that a test can set fields, step
 * frames and read the results back. The MatchRig constructor runs four builders in a fixed order:
 * roster, HUD, camera, manager. They store what they make in members, and the manager comes last
 * because its fields are filled from those members. The builders step no frame, so a test can
 * still change the set-up before the first one runs.
 */
#pragma once
// A small ring for the match manager and the touch controls: a roster with two fighters, their
// stats, a HUD, the camera rig and the match manager, wired the way the match scene wires them.
// The fighters' own components are added disabled, so the fields the manager reads stay what a
// test sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/keys.h"
#include "match/ai_control_input.h"
#include "match/camera_rig.h"
#include "match/fk_manage.h"
#include "match/left_android_controller.h"
#include "match/user_stats.h"
#include "match/ik_control.h"
#include "moves/combo_manager.h"
#include "moves/level_manager.h"
#include "platform/animation/controller.h"
#include "platform/audio/audio_system.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "tests/support/headless.h"

namespace grapplore::test {

/// The fighter parameters the match manager touches, and nothing else.
inline ControllerPtr TinyFighterController() {
  // One looping state with no transitions, so an animator using it mainly holds the parameter
  // values written to it. The text is shared, but every call parses it into a controller of its
  // own.
  static const std::string json = R"({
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
  })";
  std::vector<gp::AssetError> errors;
  auto c = gp::ParseControllerText(json, "tiny_fighter.json", errors);
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  return c;
}

// Filled in two steps: MakeFighter sets object and AddParts the rest, so the other pointers are
// null in between. It owns none of them.
struct Fighter {
  gp::GameObject* object = nullptr;
  User_Stats* stats = nullptr;
  gp::Animator* animator = nullptr;
  IKControl* ik = nullptr;
  gp::GameObject* cineTracker = nullptr;
};

class MatchRig {
 public:
  MatchRig() {
    engine().Prefs();
    // Written before the builders create any object, so a component that reads the setting when it
    // starts finds it On.
    keys::Sound.Set(engine().Prefs(), "On");
    BuildRoster();
    BuildHud();
    BuildCamera();
    BuildManager();
  }

  gp::Engine& engine() { return h_.engine(); }
  gp::Clock& clock() { return engine().Time(); }
  gp::RecordingAudioBackend& audio() { return *engine().GetSystem<gp::AudioSystem>().recorder(); }
  float dt() const { return static_cast<float>(h_.frameSeconds()); }

  // The roster exists before the fighters' parts, so the stats find their opponent at once.
  static Fighter MakeFighter(gp::Engine& e, const std::string& name, const std::string& tag,
                             gp::Vec3 at) {
    Fighter f;
    f.object = e.CreateObject(name);
    f.object->SetTag(tag);
    f.object->transform().SetPosition(at);
    return f;
  }

  static void AddParts(gp::Engine& e, Fighter& f) {
    // The animator comes first because stats->anim is pointed at it below.
    f.animator = f.object->AddComponent<gp::Animator>();
    f.animator->SetController(TinyFighterController());
    f.stats = f.object->AddComponent<User_Stats>();
    f.stats->SetEnabled(false);
    f.stats->anim = f.animator;
    f.ik = f.object->AddComponent<IKControl>();
    f.ik->SetEnabled(false);
    f.cineTracker = e.CreateObject(f.object->name() + "Cine", f.object);
    // In the fighter's own space: 1.2 ahead of it and turned by 180 degrees to look back. For the
    // player at z = -1.5 the tracker ends up at z = -0.3.
    f.cineTracker->transform().SetLocalPosition({0.f, 1.6f, 1.2f});
    f.cineTracker->transform().SetLocalEulerAngles({10.f, 180.f, 0.f});
    f.stats->CineTracker = f.cineTracker;
  }

  void BuildRoster() {
    player_ = MakeFighter(engine(), "Ann", "Player", {0.f, 0.f, -1.5f});
    enemy_ = MakeFighter(engine(), "Bob", "Enemy", {0.f, 0.f, 1.5f});
    gp::GameObject* ring = engine().CreateObject("Roster");
    roster_ = ring->AddComponent<LevelManager>();
    roster_->SetEnabled(false);  // the store-driven set-up is not what these tests are about
    roster_->players = {player_.object};
    roster_->enemy = {enemy_.object};
    // A static shared by all rigs: the newest one built takes it over, so a second rig in the same
    // test moves it off the first.
    LevelManager::level_Manager = roster_;
    AddParts(engine(), player_);
    AddParts(engine(), enemy_);
    enemyAI_ = enemy_.object->AddComponent<AIControlInput>();
    enemyAI_->SetEnabled(false);

    gp::GameObject* cm = engine().CreateObject("ComboManager");
    combo_ = cm->AddComponent<ComboManager>();
    combo_->SetEnabled(false);
    ComboManager::cm_Instance = combo_;
  }

  // Hangs the new object under hud_, so BuildHud has to create that before the first call.
  template <class T>
  T* Widget(const std::string& name) {
    return engine().CreateObject(name, hud_)->AddComponent<T>();
  }

  void BuildHud() {
    gp::GameObject* canvas = engine().CreateObject("HUD");
    canvas->AddComponent<gp::Canvas>();
    hud_ = engine().CreateObject("GameScreen", canvas);
    endScreen_ = engine().CreateObject("EndScreen", canvas, false);
    timer_ = Widget<gp::Text>("Timer");
    staminaBar_ = Widget<gp::Slider>("StaminaBar");
    healthBar_ = Widget<gp::Slider>("HealthBar");
    enemyStaminaBar_ = Widget<gp::Slider>("EnemySBar");
    enemyHealthBar_ = Widget<gp::Slider>("EnemyHBar");
    playerHealth_ = Widget<gp::Image>("playerHealth");
    playerTrail_ = Widget<gp::Image>("playerHealth_R");
    enemyHealth_ = Widget<gp::Image>("enemyHealth");
    enemyTrail_ = Widget<gp::Image>("enemyHealth_R");
    // Double pointers let one loop fill six members. All six objects share the name Plate, so tell
    // them apart by member, not by name.
    for (auto** t : {&plate1_, &plate2_, &plain1_, &plain2_, &banner1_, &banner2_})
      *t = Widget<gp::Text>("Plate");
    // Placed under the canvas, beside GameScreen and not inside it, so switching the HUD off does
    // not take the controls with it.
    controlScheme_ = engine().CreateObject("KeyboardScheme", canvas);
    mobileControls_ = engine().CreateObject("MobileControls", canvas);
    punchButton_ = engine().CreateObject("Punch", mobileControls_);
    punchButton_->AddComponent<gp::Animator>();
    kickButton_ = engine().CreateObject("Kick", mobileControls_);
    kickButton_->AddComponent<gp::Animator>();
  }

  // Nests rig, holder and camera. The holder carries the whole offset and the camera is given none
  // of its own, so a local offset that a test reads on the camera was put there after the set-up.
  void BuildCamera() {
    gp::GameObject* rigObject = engine().CreateObject("CameraRig");
    rig_ = rigObject->AddComponent<CameraRig>();
    holder_ = engine().CreateObject("MainCamHolder", rigObject);
    holder_->transform().SetLocalPosition({0.f, 2.f, -4.f});
    holder_->transform().SetLocalEulerAngles({15.f, 0.f, 0.f});
    camera_ = engine().CreateObject("GameCamera", holder_);
    camera_->SetTag("MainCamera");
    mainCamera_ = camera_->AddComponent<gp::Camera>();
    rig_->GameCamera = camera_;
    rig_->MainCamHolder = holder_;
    camStore_ = engine().CreateObject("CamStore");
    startUpRot_ = engine().CreateObject("StartUpRot");
    startUpRot_->transform().SetLocalEulerAngles({0.f, 90.f, 0.f});
    gameRot_ = engine().CreateObject("GameRot");
    gameRot_->transform().SetLocalEulerAngles({0.f, -30.f, 0.f});
  }

  // Must run after the other builders: it copies their pointers, so a member assigned later would
  // not reach the manager.
  void BuildManager() {
    gp::GameObject* o = engine().CreateObject("GameSettings");
    o->SetTag("GameSettings");
    fk_ = o->AddComponent<FKManage>();
    fk_->ControlScheme = ControlSetUp::Mobile;
    fk_->FriendlyStart = false;
    fk_->NumberOfRounds = 1;
    fk_->PerRoundTime = 3;
    fk_->_Punch = punchButton_;
    fk_->_Kick = kickButton_;
    fk_->StartingBell = engine().GetSystem<gp::AudioSystem>().Clip("bell", 2.f);
    fk_->fightSound = engine().GetSystem<gp::AudioSystem>().Clip("fight", 1.f);
    fk_->CameraScript = rig_;
    fk_->CamStore = camStore_;
    fk_->StartUp = {0.f, 3.f, -6.f};
    fk_->StartUpRot = startUpRot_;
    fk_->GamePos = {0.f, 1.f, -3.f};
    fk_->GameRot = gameRot_;
    fk_->Timer = timer_;
    fk_->StaminaBar = staminaBar_;
    fk_->HealthBar = healthBar_;
    fk_->EnemySBar = enemyStaminaBar_;
    fk_->EnemyHBar = enemyHealthBar_;
    fk_->playerHealth = playerHealth_;
    fk_->playerHealth_R = playerTrail_;
    fk_->enemyHealth = enemyHealth_;
    fk_->enemyHealth_R = enemyTrail_;
    fk_->Player1NameUI = plate1_;
    fk_->Player2NameUI = plate2_;
    fk_->Player1NameUI2 = plain1_;
    fk_->Player2NameUI2 = plain2_;
    fk_->Player1NameBanner = banner1_;
    fk_->Player2NameBanner = banner2_;
    fk_->EndScreenUI = endScreen_;
    fk_->GameScreenUI = hud_;
    fk_->ControlSchemeOBJ = controlScheme_;
    fk_->MobileControlOBJ = mobileControls_;
  }

  /// A joystick whose deflection a test sets directly.
  LeftAndroidController* AddStick() {
    gp::GameObject* o = engine().CreateObject("Stick");
    o->AddComponent<gp::EventTrigger>();
    return o->AddComponent<LeftAndroidController>();
  }

  /// Runs until the round has started (the manager's own 5 s wait).
  void StartRound() {
    // On a timeout ASSERT leaves only this function, so the calling test carries on with no round
    // started. The limit of 6 s leaves 1 s of slack over the wait.
    ASSERT_TRUE(h_.StepUntil([&] { return fk_->RoundStarted; }, 6.0));
    // One more frame lets the manager run with RoundStarted already true.
    h_.StepFrames(1);
  }

  static void ExpectNear(const gp::Vec3& got, const gp::Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
  }
  static void ExpectSameRotation(const gp::Quat& got, const gp::Quat& want) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between the two, so 1e-4 lets through a difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.f, 1e-4f);
  }

  // Declared first, so it is built before the other members and destroyed after them; the pointers
  // below refer to objects made by its engine.
  gp::test::Headless h_;
  Fighter player_, enemy_;
  AIControlInput* enemyAI_ = nullptr;
  LevelManager* roster_ = nullptr;
  ComboManager* combo_ = nullptr;
  gp::GameObject* hud_ = nullptr;
  gp::GameObject* endScreen_ = nullptr;
  gp::Text* timer_ = nullptr;
  gp::Slider *staminaBar_ = nullptr, *healthBar_ = nullptr;
  gp::Slider *enemyStaminaBar_ = nullptr, *enemyHealthBar_ = nullptr;
  gp::Image *playerHealth_ = nullptr, *playerTrail_ = nullptr;
  gp::Image *enemyHealth_ = nullptr, *enemyTrail_ = nullptr;
  gp::Text *plate1_ = nullptr, *plate2_ = nullptr, *plain1_ = nullptr, *plain2_ = nullptr;
  gp::Text *banner1_ = nullptr, *banner2_ = nullptr;
  gp::GameObject* controlScheme_ = nullptr;
  gp::GameObject* mobileControls_ = nullptr;
  gp::GameObject* punchButton_ = nullptr;
  gp::GameObject* kickButton_ = nullptr;
  CameraRig* rig_ = nullptr;
  gp::GameObject* holder_ = nullptr;
  gp::GameObject* camera_ = nullptr;
  gp::Camera* mainCamera_ = nullptr;
  gp::GameObject* camStore_ = nullptr;
  gp::GameObject* startUpRot_ = nullptr;
  gp::GameObject* gameRot_ = nullptr;
  FKManage* fk_ = nullptr;
};

// The test framework makes a new instance for each test, so every test starts from a fresh rig,
// finished before SetUp runs. MatchRig does not derive from ::testing::Test, so a test body can
// also create one by itself.
class MatchTest : public ::testing::Test, public MatchRig {};

}  // namespace grapplore::test
