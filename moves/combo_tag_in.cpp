// The partner tag-ins and the round end.
#include "moves/combo_manager.h"

#include <algorithm>
#include <cmath>

#include "common/keys.h"
#include "match/vfx_manager.h"
#include "moves/defends.h"
#include "moves/level_manager.h"
#include "moves/on_combo_enemy.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/render/particle_system.h"
#include "platform/services/device.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/tween/tween_scale.h"
#include "progress/ui.h"

#include "moves/combo_parts.h"

namespace grapplore {

using namespace combo_parts;

// ---------------------------------------------------------------- tag-in

void ComboManager::TrueForUpdate() {
  LevelManager* roster = Roster();
  if (!roster) return;
  TempValue1st = roster->playerRand;
  TempValuse2nd = roster->s_playerRand;
  TempValue1st_E = roster->enemyRand_1;
  TempValuse2nd_E = roster->s_enemyRand;
}

namespace {
// The same turn written with the angles nearest the fight view's zero. The camera's tweens move
// each angle on its own, so a yaw read as 359.6 would swing the view all the way round on its
// way back to 0 instead of turning 0.4 degrees.
gp::Vec3 EulerNearestZero(const gp::Vec3& e) {
  const auto wrap = [](const gp::Vec3& v) {
    return gp::Vec3{std::remainder(v.x, 360.f), std::remainder(v.y, 360.f),
                    std::remainder(v.z, 360.f)};
  };
  const auto size = [](const gp::Vec3& v) { return std::abs(v.x) + std::abs(v.y) + std::abs(v.z); };
  const gp::Vec3 plain = wrap(e);
  const gp::Vec3 flipped = wrap(gp::Vec3{180.f - e.x, e.y + 180.f, e.z + 180.f});
  return size(flipped) < size(plain) ? flipped : plain;
}
}  // namespace

void ComboManager::CameraCloseUp(const gp::Vec3& position, const gp::Vec3& rotation,
                                 std::optional<CloseUpFrame> frame) {
  gp::GameObject* cam = _Camera.Get();
  if (!cam) return;
  // The camera's tweens move it in its parent's space (the fight view is its zero there), so a
  // target framed elsewhere is carried into that space first; the return then runs from it.
  gp::Vec3 local = position;
  gp::Vec3 localEuler = rotation;
  if (frame) {
    const gp::Transform* parent = cam->transform().parent();
    const gp::Vec3 world = frame->at + frame->rotation * position;
    const gp::Quat worldRotation = frame->rotation * gp::Euler(rotation);
    local = parent ? parent->InverseTransformPoint(world) : world;
    localEuler = EulerNearestZero(
        gp::EulerAngles(parent ? glm::inverse(parent->rotation()) * worldRotation : worldRotation));
  }
  if (auto* t = cam->GetComponent<gp::TweenPosition>()) {
    t->SetEnabled(true);
    t->SetTarget(local);
  }
  if (auto* t = cam->GetComponent<gp::TweenRotation>()) {
    t->SetEnabled(true);
    t->SetTarget(localEuler);
  }
  lastPos = local;
  lastRot = localEuler;
}

namespace {
constexpr std::string_view kCloseUpFrame = "CloseUpFrame";

std::optional<ComboManager::CloseUpFrame> CloseUpFrameBy(const gp::GameObject* spot) {
  const gp::Transform* frame = spot ? spot->transform().Find(kCloseUpFrame) : nullptr;
  if (!frame) return std::nullopt;
  return ComboManager::CloseUpFrame{frame->position(), frame->rotation()};
}
}  // namespace

void ComboManager::CameraReturn() {
  gp::GameObject* cam = _Camera.Get();
  if (!cam) return;
  // The return runs on tweens of its own: reusing the scene's close-up tweens would leave them
  // with the return's timing for the next close-up. Starting one retires the other.
  if (!pos) pos = cam->AddComponent<gp::TweenPosition>();
  if (!rot) rot = cam->AddComponent<gp::TweenRotation>();
  gp::Tweener* tweens[] = {pos.Get(), rot.Get()};
  for (gp::Tweener* t : tweens) {
    t->duration = 2.5f;
    t->delay = 0.f;
    t->style = gp::TweenStyle::Once;
  }
  pos->from = lastPos;
  pos->to = gp::Vec3{0.f};
  rot->from = lastRot;
  rot->to = gp::Vec3{0.f};
  pos->Restart();
  rot->Restart();
}

void ComboManager::SecondPlayerCall() {
  LevelManager* roster = Roster();
  if (!roster) return;
  keys::SecondHint.Set(Prefs(), 2);
  keys::P2Player.Set(Prefs(), 2);
  if (roster->playerRand == roster->s_playerRand)
    roster->s_playerRand = roster->playerRand == TempValue1st ? TempValuse2nd : TempValue1st;
  ActorSwap();
  GiveController(EnemyActor(), idleState);
  GiveController(PlayerActor(), HandTouch);
  if (tempPos) Face(PlayerActor(), tempPos.Get());
  isSecondCall = true;
  spdlog::info("Player calls the partner in");
  CameraCloseUp(kTagCloseUpPosition, kTagCloseUpRotation, CloseUpFrameBy(tempPos.Get()));
}

void ComboManager::SecondEnemyCall() {
  LevelManager* roster = Roster();
  if (!roster) return;
  if (roster->enemyRand_1 == roster->s_enemyRand)
    roster->s_enemyRand = roster->enemyRand_1 == TempValue1st_E ? TempValuse2nd_E : TempValue1st_E;
  ActorSwap();
  GiveController(EnemyActor(), HandTouch);
  if (tempPos_E) Face(EnemyActor(), tempPos_E.Get());
  GiveController(PlayerActor(), idleState);
  isSecondCallForEnemy = true;
  spdlog::info("Enemy calls the partner in");
  CameraCloseUp(kTagCloseUpPosition, kTagCloseUpRotation, CloseUpFrameBy(tempPos_E.Get()));
}

void ComboManager::OnHandTouchPlayer() {
  TagEffectAt(PlayerActor());
}
void ComboManager::OnHandTouchEnemy() {
  TagEffectAt(EnemyActor());
}

void ComboManager::SP_Entry() {
  isHandingOver = false;
  LevelManager* r = Roster();
  if (!r) return;
  SetActive(PlayerActor(), false);
  SetActive(At(r->playerSelector, r->playerRand), false);
  gp::GameObject* leaving = At(r->s_Player, r->playerRand);
  SetActive(leaving, true);
  if (leaving && tempPos) leaving->transform().SetPosition(tempPos->transform().position());
  gp::GameObject* waiting = At(r->s_Player, r->s_playerRand);
  SetActive(waiting, false);
  SetActive(At(r->playerSelector, r->s_playerRand), true);
  SetActive(At(r->players, r->s_playerRand), false);
  gp::GameObject* partnerActor = At(r->comboPlayers, r->s_playerRand);
  if (partnerActor && waiting)
    partnerActor->transform().SetPosition(waiting->transform().position());
  SetActive(partnerActor, true);
  isPlayerEnter = true;
  GiveController(partnerActor, EntryAfterHandTouch);
  Face(partnerActor, EnemyActor());
  isPlayerChange = !isPlayerChange;
}

void ComboManager::SE_Entry() {
  isHandingOver = false;
  LevelManager* r = Roster();
  if (!r) return;
  SetActive(EnemyActor(), false);
  SetActive(At(r->enemySelector, r->enemyRand_1), false);
  gp::GameObject* leaving = At(r->s_Enemy, r->enemyRand_1);
  SetActive(leaving, true);
  if (leaving && tempPos_E) leaving->transform().SetPosition(tempPos_E->transform().position());
  gp::GameObject* waiting = At(r->s_Enemy, r->s_enemyRand);
  SetActive(waiting, false);
  SetActive(At(r->enemySelector, r->s_enemyRand), true);
  SetActive(At(r->enemy, r->s_enemyRand), false);
  gp::GameObject* partnerActor = At(r->comboEnemy, r->s_enemyRand);
  if (partnerActor && waiting)
    partnerActor->transform().SetPosition(waiting->transform().position());
  SetActive(partnerActor, true);
  isEnemyEnter = true;
  GiveController(partnerActor, EntryAfterHandTouch);
  Face(partnerActor, PlayerActor());
  isEnemyChange = !isEnemyChange;
}

// ---------------------------------------------------------------- round end

void ComboManager::RoundEnd(const std::string& winnerSide) {
  // The knocked-out fighter's check calls this every frame it stays active (with two opponents
  // the second one does); the round ends once, as staged by the first call.
  if (roundEnded_) return;
  if (winnerSide != "Player" && winnerSide != "Enemy") {
    spdlog::warn("ComboManager: RoundEnd needs \"Player\" or \"Enemy\" as the winner, not \"{}\"",
                 winnerSide);
    return;
  }
  roundEnded_ = true;
  gp::GameObject* player = PlayerFighter();
  gp::GameObject* opponent = EnemyFighter();
  // Where the player went down picks the stage: placing the fighters on one stage must not
  // decide whether a later one is near.
  const gp::Vec3 knockOutAt = player ? player->transform().position() : gp::Vec3{0.f};
  gp::GameObject* staged = nullptr;
  for (const ObjRef& stageRef : roundEndPoints) {
    gp::GameObject* stage = stageRef.Get();
    if (!stage || !player || !opponent) continue;
    if (gp::Distance(knockOutAt, stage->transform().position()) >= 1.5f) continue;
    gp::Transform* loserSpot = stage->transform().GetChild(0);
    gp::Transform* winnerSpot = stage->transform().GetChild(1);
    if (!loserSpot || !winnerSpot) {
      spdlog::warn("ComboManager: round-end stage {} needs a loser spot and a winner spot",
                   stage->Path());
      continue;
    }
    gp::GameObject* w = winnerSide == "Player" ? player : opponent;
    gp::GameObject* l = winnerSide == "Player" ? opponent : player;
    CopyPose(&winnerSpot->gameObject(), w);
    CopyPose(&loserSpot->gameObject(), l);
    staged = stage;
  }
  winnerPerson = winnerSide;
  spdlog::info("Knock-out: {} wins", winnerSide);
  ActorSwap();
  if (winnerSide == "Player") {
    GiveController(EnemyActor(), loser);
    GiveController(PlayerActor(), winner);
    Face(PlayerActor(), EnemyActor());
  } else {
    GiveController(EnemyActor(), winner);
    GiveController(PlayerActor(), loser);
    Face(EnemyActor(), PlayerActor());
  }
  CameraCloseUp(kRoundEndPosition, kRoundEndRotation, RoundEndFrame(staged));
  isRoundEned = true;
}

std::optional<ComboManager::CloseUpFrame> ComboManager::RoundEndFrame(gp::GameObject* staged) {
  if (staged) return CloseUpFrameBy(staged);
  // Played where the fighters stand: a stage's framing, carried to the point between them.
  gp::GameObject* a = PlayerFighter();
  gp::GameObject* b = EnemyFighter();
  if (!a || !b) return std::nullopt;
  for (const ObjRef& stageRef : roundEndPoints) {
    gp::GameObject* stage = stageRef.Get();
    auto frame = CloseUpFrameBy(stage);
    if (!frame) continue;
    const gp::Vec3 between = (a->transform().position() + b->transform().position()) * 0.5f;
    frame->at += between - stage->transform().position();
    return frame;
  }
  return std::nullopt;
}

void ComboManager::RoundEndContact() {
  if (!isRoundEned || DistanceBetween(EnemyActor(), PlayerActor()) >= 1.0f) return;
  comboInPlay = true;
  isRoundEned = false;
  SetAnimatorBool(winnerPerson == "Player" ? PlayerActor() : EnemyActor(), "Idle", true);
  // The loser's stagger ends at the contact too, or it walks on into the winner.
  SetAnimatorBool(winnerPerson == "Player" ? EnemyActor() : PlayerActor(), "Idle", true);
  Invoke("WaitForLoser", 3.f);
}

void ComboManager::WaitForLoser() {
  if (UI* panels = UI::ui_Intance.Get()) {
    if (gp::GameObject* track = panels->music.Get())
      if (auto* source = track->GetComponent<gp::AudioSource>()) source->SetEnabled(false);
    panels->LastCounter();
  }
  gp::GameObject* w = winnerPerson == "Player" ? PlayerActor() : EnemyActor();
  gp::GameObject* l = winnerPerson == "Player" ? EnemyActor() : PlayerActor();
  Face(w, l);
  SetAnimatorBool(w, "Win", true);
  SetAnimatorBool(l, "Lose", true);
}

}  // namespace grapplore
