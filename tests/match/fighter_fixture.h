#pragma once
// A small ring for the fighter, hit and AI tests: a roster of one player fighter and one
// opponent, each with User_Stats, HitReaction and an Animator playing a tiny controller built
// here, plus the singletons they read (combo manager, tuning, touch controls, effects, camera
// rig). The singletons are registered by hand and their components stay disabled, so only the
// code under test runs. Frames are one physics step long, so step arithmetic is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/keys.h"
#include "match/ai_control_input.h"
#include "match/camera_rig.h"
#include "match/hit_reaction.h"
#include "match/left_android_controller.h"
#include "match/vfx_manager.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "moves/defends.h"
#include "moves/level_manager.h"
#include "moves/level_selection.h"
#include "moves/health_manager_according_level.h"
#include "platform/animation/animator.h"
#include "platform/animation/controller.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/render/particle_system.h"
#include "tests/support/headless.h"

namespace grapplore::test {

/// The fighter vocabulary the code under test reads and writes. "Jab" (only with `withJab`)
/// is a punch whose events resolve a real hit: damage 6, variant 1, right fist.
inline std::string FighterControllerJson(bool withJab) {
  std::string locomotionTransitions =
      withJab
          ? R"("transitions": [{ "to": "Jab", "conditions": [{ "parameter": "Punch", "op": "if" }] }],)"
          : "";
  std::string jab = withJab ? R"(,
    { "name": "Jab", "clip": { "length": 0.5 },
      "events": [
        { "time": 0.1, "method": "SetDamage", "float": 6 },
        { "time": 0.2, "method": "HitReact", "int": 1 },
        { "time": 0.2, "method": "InitiationOfParticle", "string": "RightHand" }
      ],
      "transitions": [{ "to": "Locomotion", "exitTime": 1 }] })"
                            : "";
  return R"({
  "name": "test_fighter",
  "parameters": [
    { "name": "X", "kind": "float" }, { "name": "Y", "kind": "float" },
    { "name": "Punch", "kind": "bool" }, { "name": "Kick", "kind": "bool" },
    { "name": "Dodge", "kind": "bool" }, { "name": "Style", "kind": "float" },
    { "name": "Attacking", "kind": "float" }, { "name": "Busy", "kind": "float" },
    { "name": "HitID", "kind": "float" },
    { "name": "Hit", "kind": "trigger" }, { "name": "Reset", "kind": "trigger" }
  ],
  "defaultState": "Locomotion",
  "states": [
    { "name": "Locomotion", "clip": { "length": 1, "loop": true }, )" +
         locomotionTransitions + R"( "events": [] },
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
})";
}

inline ControllerPtr FighterController(bool withJab = false) {
  std::vector<gp::AssetError> errors;
  auto c = gp::ParseControllerText(FighterControllerJson(withJab), "test_fighter", errors);
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  return c;
}

struct Fighter {
  gp::GameObject* object = nullptr;
  User_Stats* stats = nullptr;
  HitReaction* hits = nullptr;
  gp::Animator* anim = nullptr;
  gp::GameObject* leftHand = nullptr;
  gp::GameObject* rightHand = nullptr;
  gp::GameObject* leftLeg = nullptr;
  gp::GameObject* rightLeg = nullptr;

  gp::Vec3 position() const { return object->transform().position(); }
};

struct RingOptions {
  bool withJab = false;
  float distance = 0.4f;  // player at the origin facing +Z, opponent this far ahead facing it
  bool enemyAI = false;   // the opponent's AIControlInput starts enabled
};

class Ring {
 public:
  static constexpr double kFrame = 0.02;  // one physics step per frame

  explicit Ring(RingOptions options = {}) : h(7, kFrame) {
    ComboManager::comboInPlay = false;
    Defends::isDefend = false;
    const ControllerPtr controller = FighterController(options.withJab);
    h.LoadScene("Ring", [&](gp::Engine& e) {
      gp::GameObject* hub = e.CreateObject("Hub");
      roster = Disabled(hub->AddComponent<LevelManager>());
      combo = Disabled(hub->AddComponent<ComboManager>());
      tuning = Disabled(hub->AddComponent<HealthManagerAccordingLevel>());
      setup = Disabled(hub->AddComponent<LevelSelection>());
      vfx = Disabled(hub->AddComponent<VFXManager>());

      touchControls = e.CreateObject("TouchControls");
      camera = e.CreateObject("Camera");
      rig = camera->AddComponent<CameraRig>();
      punchVfx = Effect(e, "PunchVFX");
      kickVfx = Effect(e, "KickVFX");

      player = MakeFighter(e, "PlayerFighter", "Player", controller);
      enemy = MakeFighter(e, "EnemyFighter", "Enemy", controller);
      enemy.object->transform().SetPosition({0.f, 0.f, options.distance});
      enemy.object->transform().SetRotation(gp::Euler(0.f, 180.f, 0.f));
      ai = enemy.object->AddComponent<AIControlInput>();
      ai->SetEnabled(options.enemyAI);

      roster->players = {player.object};
      roster->enemy = {enemy.object};
      setup->mobileController = touchControls;
      vfx->punch_VFX = punchVfx;
      vfx->kick_VFX = kickVfx;
      LevelManager::level_Manager = roster;
      ComboManager::cm_Instance = combo;
      HealthManagerAccordingLevel::h_Instance = tuning;
      LevelSelection::levelSelection_Instance = setup;
      VFXManager::vfx_Instance = vfx;
    });

    auto& audio = h.engine().GetSystem<gp::AudioSystem>();
    hitLow = {audio.Clip("HitLow1", 0.3f), audio.Clip("HitLow2", 0.3f)};
    blockLow = {audio.Clip("BlockLow1", 0.3f), audio.Clip("BlockLow2", 0.3f)};
    boom = audio.Clip("HardHitBoom", 0.8f);
    for (Fighter* f : {&player, &enemy}) {
      f->hits->HitSFXlow = hitLow;
      f->hits->BlockSFXlow = blockLow;
      f->hits->HardHitBoom = boom;
    }
    keys::Sound.Set(h.engine().Prefs(), "On");
    // Past the start-up clearing of the reaction flags (0.5 s), so tests see only their own.
    // The opponent backs off a crowding player meanwhile; put it back.
    Step(30);
    PlaceEnemyAt(options.distance);
  }

  ~Ring() {
    ComboManager::comboInPlay = false;
    Defends::isDefend = false;
  }

  void Step(int frames = 1) { h.StepFrames(frames); }
  gp::Engine& engine() { return h.engine(); }
  gp::Input& input() { return h.engine().GetSystem<gp::Input>(); }
  gp::RecordingAudioBackend& audio() { return *h.engine().GetSystem<gp::AudioSystem>().recorder(); }

  /// Puts the opponent `distance` ahead of the player along +Z.
  void PlaceEnemyAt(float distance) { enemy.object->transform().SetPosition({0.f, 0.f, distance}); }

  /// A joystick held at `direction` (zero releases it).
  void HoldJoystick(const gp::Vec3& direction) {
    if (!stick) stick = h.engine().CreateObject("Joystick")->AddComponent<LeftAndroidController>();
    LeftAndroidController::LeftController = stick;
    stick->FinalDirection = direction;
  }

  gp::test::Headless h;
  Fighter player, enemy;
  LevelManager* roster = nullptr;
  ComboManager* combo = nullptr;
  HealthManagerAccordingLevel* tuning = nullptr;
  LevelSelection* setup = nullptr;
  VFXManager* vfx = nullptr;
  AIControlInput* ai = nullptr;
  CameraRig* rig = nullptr;
  gp::GameObject* camera = nullptr;
  gp::GameObject* touchControls = nullptr;
  gp::GameObject* punchVfx = nullptr;
  gp::GameObject* kickVfx = nullptr;
  LeftAndroidController* stick = nullptr;
  ClipList hitLow, blockLow;
  gp::AudioClipPtr boom;

 private:
  template <class T>
  static T* Disabled(T* c) {
    c->SetEnabled(false);
    return c;
  }

  static gp::GameObject* Effect(gp::Engine& e, const char* name) {
    gp::GameObject* o = e.CreateObject(name, nullptr, false);
    o->AddComponent<gp::ParticleSystem>()->playOnAwake = false;
    return o;
  }

  Fighter MakeFighter(gp::Engine& e, const char* name, const char* tag,
                      const ControllerPtr& controller) {
    Fighter f;
    f.object = e.CreateObject(name);
    f.object->SetTag(tag);
    f.anim = f.object->AddComponent<gp::Animator>();
    f.anim->SetController(controller);
    f.anim->SetApplyRootMotion(false);
    f.stats = f.object->AddComponent<User_Stats>();
    f.stats->SetStamina = false;  // stamina tests switch it on
    f.stats->UserCam = camera;
    f.hits = f.object->AddComponent<HitReaction>();
    const auto point = [&](const char* limb, gp::Vec3 at) {
      gp::GameObject* p = e.CreateObject(limb, f.object);
      p->transform().SetLocalPosition(at);
      return p;
    };
    f.leftHand = point("LeftHand", {-0.2f, 1.4f, 0.3f});
    f.rightHand = point("RightHand", {0.2f, 1.4f, 0.3f});
    f.leftLeg = point("LeftLeg", {-0.15f, 0.5f, 0.35f});
    f.rightLeg = point("RightLeg", {0.15f, 0.5f, 0.35f});
    f.hits->leftPunchHit = f.leftHand;
    f.hits->rightPunchHit = f.rightHand;
    f.hits->leftKickHit = f.leftLeg;
    f.hits->rightKickHit = f.rightLeg;
    return f;
  }
};

}  // namespace grapplore::test
