#include "match/camera_rig.h"

#include <algorithm>

#include "match/fk_manage.h"
#include "match/user_stats.h"
#include "moves/chair_target.h"
#include "moves/combo_state.h"
#include "moves/level_manager.h"

namespace grapplore {

namespace {
constexpr float kFightTurn = 0.03f;
constexpr float kComboTurn = 0.015f;

gp::Vec3 Mid(gp::GameObject* a, gp::GameObject* b) {
  return (a->transform().position() + b->transform().position()) * 0.5f;
}
}  // namespace

void CameraRig::Reflect(gp::ClassInfo& c) {
  c.Method("WaitForWhile", &CameraRig::StartWaitForWhile)
      .Field("ShakeTimer", &CameraRig::ShakeTimer)
      .Field("ShakeAmount", &CameraRig::ShakeAmount)
      .Field("MoveSpeed", &CameraRig::MoveSpeed)
      .Field("isRotate", &CameraRig::isRotate)
      .Computed<CameraRig>("mode", [](const CameraRig& r) { return r.mode_; });
}

void CameraRig::Start() {
  isRotate = false;
}

void CameraRig::ShakeCamera(float ShakePwr, float ShakeDur) {
  ShakeTimer = ShakeDur;
  ShakeAmount = ShakePwr;
}

void CameraRig::StartWaitForWhile() {
  StartCoroutine(WaitForWhile());
}

gp::Coroutine CameraRig::WaitForWhile() {
  co_await gp::WaitForSeconds(1.0);
  isRotate = true;
  co_await gp::WaitForSeconds(3.0);
  isRotate = false;
}

void CameraRig::EaseTowards(const gp::Vec3& target, float m) {
  gp::Transform& t = transform();
  t.SetPosition(t.position() + (target - t.position()) * m);
}

void CameraRig::TurnTowards(gp::GameObject* source, float factor) {
  if (!source) return;
  gp::Transform& t = transform();
  t.SetRotation(gp::Slerp(t.rotation(), source->transform().rotation(), factor));
}

void CameraRig::Update() {
  if (!GameSets) {
    if (gp::GameObject* settings = engine().FindWithTag("GameSettings"))
      GameSets = settings->GetComponent<FKManage>();
  }
  FKManage* fk = GameSets.Get();
  // The rig frames the fighters from the moment the ring is shown, bell or not, so the bell
  // brings no jump. Only the opening shots, while they run, keep the camera where the match
  // manager put it in world space.
  const bool openingShots = fk && fk->CinemeticStart && fk->MatchStarted && !fk->ShowCam3;
  if (!fk || !fk->isActiveAndEnabled() || openingShots) {
    mode_ = "off";
    return;
  }
  const float m = std::clamp(MoveSpeed, 0.f, 1.f);
  if (!Player || !Enemy) {
    if (!Player) Player = fk->LocalPlayer;
    if (!Enemy) Enemy = fk->Enemy;
  } else {
    Player = fk->LocalPlayer;
    Enemy = fk->Enemy;
    ComboState* cm = ComboState::Current();
    LevelManager* roster = LevelManager::level_Manager.Get();
    gp::GameObject* playerActor = roster ? roster->PlayerActor() : nullptr;
    gp::GameObject* enemyActor = roster ? roster->EnemyActor() : nullptr;
    gp::GameObject* playerFighter = roster ? roster->PlayerFighter() : Player.Get();
    const bool actors = playerActor && enemyActor;
    // The tag-in and the round end tween the camera itself to their close-ups, framed where
    // the rig stood when they began; moving the rig meanwhile would carry the shot away.
    const bool closeUp =
        cm && (cm->TagInUnderWay() || cm->isRoundEned || !cm->winnerPerson.empty());
    if (closeUp) {
      mode_ = "closeUp";
    } else if (cm && cm->isHammerAttackHappend && actors) {
      mode_ = "hammer";
      EaseTowards(Mid(playerActor, enemyActor), m);
    } else if (cm && cm->tauntDelay) {
      mode_ = "taunt";
    } else if (playerFighter && playerFighter->activeInHierarchy()) {
      mode_ = "fight";
      auto* stats = playerFighter->GetComponent<User_Stats>();
      if (stats) TurnTowards(stats->CameraTracker.Get(), kFightTurn);
      if (Player && Enemy) EaseTowards(Mid(Player.Get(), Enemy.Get()), m);
    } else if (cm && actors) {
      if (cm->comboPerson == "Enemy") {
        mode_ = "enemyCombo";
        TurnTowards(playerActor, kComboTurn);
        EaseTowards(Mid(playerActor, enemyActor), m);
      } else if (cm->chairAttackPressed) {
        mode_ = "chair";
        if (!isRotate) {
          StartWaitForWhile();
          gp::GameObject* victim = cm->chairTablePerson == "Player" ? enemyActor : playerActor;
          auto* marks = victim->GetComponent<ChairTarget>();
          TurnTowards(marks ? marks->cameraTarget.Get() : nullptr, kComboTurn);
        }
        gp::GameObject* enemyFighter = roster->EnemyFighter();
        if (enemyFighter)
          EaseTowards(
              enemyFighter->transform().position() +
                  (playerActor->transform().position() - enemyActor->transform().position()) * 0.5f,
              m);
      } else {
        mode_ = "combo";
        TurnTowards(enemyActor, kComboTurn);
        EaseTowards(Mid(playerActor, enemyActor), m);
      }
    }
    if (Player && !closeUp) EaseTowards(Player->transform().position(), m);
  }
  if (ShakeTimer < 0.f)
    if (gp::GameObject* holder = MainCamHolder.Get()) {
      gp::Transform& h = holder->transform();
      h.SetLocalPosition(h.localPosition() + (gp::Vec3{0.f} - h.localPosition()) * m);
    }
}

void CameraRig::LateUpdate() {
  gp::GameObject* cam = GameCamera.Get();
  if (!cam) return;
  const gp::Vec3 previous = shakeOffset_;
  if (!(ShakeTimer > 0.f) && previous == gp::Vec3{0.f}) return;

  gp::Transform& t = cam->transform();
  // Whoever moved the camera since the last frame (a close-up, the fight pose) set a new rest
  // position; only an untouched camera still carries the old offset.
  const gp::Vec3 rest = t.localPosition() == shakenPosition_ ? restPosition_ : t.localPosition();

  gp::Vec3 offset{0.f};
  const float dt = Time().deltaTime();
  if (ShakeTimer > 0.f && dt > 0.f) {
    offset =
        gp::Vec3{Random().Range(-1.f, 1.f), Random().Range(-1.f, 1.f), Random().Range(-1.f, 1.f)} *
        ShakeAmount;
    // Runs on below zero: the rig's recentring starts once the timer has gone negative.
    ShakeTimer -= dt * ShakeDecay;
  } else if (ShakeTimer > 0.f) {
    // Held game time holds the shake still, neither running down nor jittering.
    offset = previous;
  }
  shakeOffset_ = offset;
  restPosition_ = rest;
  shakenPosition_ = rest + offset;
  t.SetLocalPosition(shakenPosition_);
}

}  // namespace grapplore
