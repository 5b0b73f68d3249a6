/*
 * Carries one thrown item from the ringside to the other side's combo actor. InitializingObject
 * picks the item, hides the standing one and spawns the flying copy in gm; Update then steers that
 * copy each frame while isChairMoving is true. The flight ends in Impact on a hit, or in Drop when
 * the time runs out or the target is gone, and both clear isChairMoving. The side that threw is
 * kept in thrower_, so the flight and the hit do not depend on ComboManager's chairTablePerson
 * staying the same.
 */
#include "moves/chair_table_attack_manager.h"

#include "match/hit_reaction.h"
#include "match/vfx_manager.h"
#include "moves/chair_target.h"
#include "moves/combo_manager.h"
#include "moves/health_manager_according_level.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

#include "moves/combo_parts.h"

namespace grapplore {

using namespace combo_parts;

namespace {
// Used both to set the slow motion and to recognise it in EndSlowMotion. The exact float
// comparison there works because it is the same constant, and 0.5 has an exact binary form.
constexpr float kSlowMotion = 0.5f;

// Any name other than "Player" counts as a throw by the opponent, so the player's actor is the
// victim.
gp::GameObject* VictimActorOf(const std::string& thrower) {
  return thrower == "Player" ? EnemyActor() : PlayerActor();
}
// Without a ChairTarget, or with its point unset, the actor itself is the target. The result is
// therefore null only when the actor is null.
gp::GameObject* TargetOn(gp::GameObject* actor) {
  auto* marks = actor ? actor->GetComponent<ChairTarget>() : nullptr;
  return marks && marks->chairTarget ? marks->chairTarget.Get() : actor;
}
gp::Rigidbody* BodyOf(gp::GameObject* o) {
  return o ? o->GetComponent<gp::Rigidbody>() : nullptr;
}
// An item in flight passes over the apron and the exit points from the floor it was picked up
// from; once it has hit or dropped it is solid again, and lands.
void SetSolid(gp::GameObject* item, bool solid) {
  if (!item) return;
  for (gp::Collider* c : item->GetComponentsInChildren<gp::Collider>(true)) c->SetIsTrigger(!solid);
}
void PlayAt(gp::Engine& e, const gp::AudioClipPtr& clip, const gp::Vec3& at) {
  if (clip) gp::AudioSource::PlayClipAtPoint(e, clip, at);
}
}  // namespace

// Both computed values read gm, which neither Drop nor Impact clears, so they go on describing the
// last item after it has landed. Before a first throw they are an empty string and the origin.
void ChairTableAttackManager::Reflect(gp::ClassInfo& c) {
  c.Method("InitializingObject", &ChairTableAttackManager::InitializingObject)
      .Method("WaitForFallDown", &ChairTableAttackManager::WaitForFallDown)
      .Method("WaitForFallDown2", &ChairTableAttackManager::WaitForFallDown2)
      .Field("isChairMoving", &ChairTableAttackManager::isChairMoving)
      .Computed<ChairTableAttackManager>(
          "thrown",
          [](const ChairTableAttackManager& m) { return m.gm ? m.gm->tag() : std::string(); })
      .Computed<ChairTableAttackManager>("thrownAt", [](const ChairTableAttackManager& m) {
        return m.gm ? m.gm->transform().position() : gp::Vec3{0.f};
      });
}

// Throws at most one item. The near flags of the side named in chairTablePerson decide what is in
// reach: with the chair and the table both near, the chair goes; on a later throw the hidden chair
// is skipped and the table goes. With no one named, nothing happens.
void ChairTableAttackManager::InitializingObject() {
  ComboManager* cm = ComboManager::cm_Instance.Get();
  if (!cm || cm->chairTablePerson.empty()) return;
  const bool player = cm->chairTablePerson == "Player";
  struct Item {
    bool near;
    ObjRef& ringside;
    ObjRef& flying;
  };
  // The order decides between two items within reach: chair, then stairs, then table.
  Item items[] = {
      {player ? cm->isChairNear : cm->isChairNear_Enemy, Chair2, throwingObjChairTemplate},
      {player ? cm->isStairNear : cm->isStairNear_Enemy, Stair2, throwingObjStairTemplate},
      {player ? cm->isTableNear : cm->isTableNear_Enemy, Table2, throwingObjTableTemplate},
  };
  for (Item& item : items) {
    // An item already thrown stays gone: a flag left set by an earlier offer throws nothing.
    if (!item.near || !item.ringside || !item.ringside->activeInHierarchy() || !item.flying)
      continue;
    gp::GameObject* ringside = item.ringside.Get();
    // Hiding the standing item is also what marks it as used, since the check above takes only
    // active ones. Its transform is still read below, so the copy starts where it stood.
    ringside->SetActive(false);
    isChairMoving = true;
    thrower_ = cm->chairTablePerson;
    flightTime_ = 0.f;
    gp::GameObject* attacker = player ? PlayerActor() : EnemyActor();
    Face(attacker, VictimActorOf(thrower_));
    gm = engine().Instantiate(*item.flying, ringside->transform().position(),
                              ringside->transform().rotation());
    // Done before the copy is activated, so that it is not solid at its start among the ringside
    // objects.
    SetSolid(gm.Get(), false);
    gm->SetActive(true);
    spdlog::info("{} throws the {}", thrower_, gm->tag());
    return;
  }
  spdlog::info("{} has nothing within reach to throw", cm->chairTablePerson);
}

// The checks run in a fixed order: lost target, flight time, then distance. An item that passes
// maxFlightSeconds in the same frame in which it comes within hitDistance therefore counts as a
// miss.
void ChairTableAttackManager::Update() {
  if (!isChairMoving) return;
  gp::GameObject* item = gm.Get();
  gp::GameObject* victimActor = VictimActorOf(thrower_);
  // The victim left the stage (a tag-in took it) or the item flew too long: it drops.
  if (!item || !victimActor || !victimActor->activeInHierarchy()) {
    spdlog::info("The thrown item lost its target");
    Drop();
    return;
  }
  flightTime_ += Time().deltaTime();
  if (flightTime_ > maxFlightSeconds) {
    spdlog::info("The thrown {} misses", item->tag());
    Drop();
    return;
  }
  gp::GameObject* target = TargetOn(victimActor);
  const gp::Vec3 to = target->transform().position();
  if (gp::Distance(item->transform().position(), to) < hitDistance) {
    Impact(target, victimActor);
    return;
  }
  // The item is turned to the target first because the force acts along its own forward. Repeating
  // both each frame makes it follow a victim that moves.
  item->transform().LookAt(to);
  if (gp::Rigidbody* body = BodyOf(item)) body->AddForce(item->transform().forward() * throwForce);
}

// Works without an item too, as SetSolid and BodyOf both accept null. The speed is kept, so a
// missed item falls on along its path.
void ChairTableAttackManager::Drop() {
  isChairMoving = false;
  SetSolid(gm.Get(), true);
  if (gp::Rigidbody* body = BodyOf(gm.Get())) body->SetUseGravity(true);
}

// Needs a live item and target, which Update has checked. Clearing isChairMoving here keeps the
// next frame from hitting again.
void ChairTableAttackManager::Impact(gp::GameObject* target, gp::GameObject* victimActor) {
  gp::GameObject* item = gm.Get();
  Time().SetTimeScale(kSlowMotion);
  isChairMoving = false;
  SetAnimatorBool(victimActor, "IsChairHit", true);
  if (VFXManager* effects = VFXManager::vfx_Instance.Get(); effects && effects->c_Attack) {
    vfx = engine().Instantiate(*effects->c_Attack, target->transform().position(),
                               target->transform().rotation());
    vfx->SetActive(true);
    if (auto* p = vfx->GetComponentInChildren<gp::ParticleSystem>()) p->Play();
  }
  // Stairs match neither tag and get the empty ObjRef, so they stay whole and visible. An unset
  // broken model has the same effect for a chair or a table.
  const ObjRef& broken = item->CompareTag("Chair")   ? brokerChair
                         : item->CompareTag("Table") ? iRonStandBrokable
                                                     : ObjRef{};
  if (broken) {
    b_Chair =
        engine().Instantiate(*broken, item->transform().position(), item->transform().rotation());
    b_Chair->SetActive(true);
    item->SetActive(false);
  }
  SetSolid(item, true);
  if (gp::Rigidbody* body = BodyOf(item)) {
    // The force of the flight has built up speed; clearing it lets an item that stays whole fall
    // where it hit instead of flying on.
    body->SetVelocity(gp::Vec3{0.f});
    body->SetAngularVelocity(gp::Vec3{0.f});
    body->SetUseGravity(true);
  }
  ComboManager* cm = ComboManager::cm_Instance.Get();
  const gp::Vec3 at = target->transform().position();
  if (cm) PlayAt(engine(), cm->chairTableAttackSound, at);
  // The combo actor only shows the hit. The damage goes to the fighter it stands in for, which
  // holds the HitReaction.
  gp::GameObject* victim = thrower_ == "Player" ? EnemyFighter() : PlayerFighter();
  if (HealthManagerAccordingLevel* tuning = HealthManagerAccordingLevel::h_Instance.Get()) {
    if (auto* hit = victim ? victim->GetComponent<HitReaction>() : nullptr)
      hit->TakeDamage(tuning->chairPowerLess);
  } else {
    spdlog::warn("ChairTableAttackManager: no level tuning; the throw deals no damage");
  }
  if (cm) PlayAt(engine(), cm->_throwSound, at);
  spdlog::info("The {} hits {}", item->tag(), victim ? victim->tag() : "nobody");
  Invoke(thrower_ == "Player" ? "WaitForFallDown" : "WaitForFallDown2", slowMotionSeconds);
}

void ChairTableAttackManager::WaitForFallDown() {
  EndSlowMotion();
}

void ChairTableAttackManager::WaitForFallDown2() {
  EndSlowMotion();
}

void ChairTableAttackManager::EndSlowMotion() {
  // Only our own half speed ends here: a panel that holds the game, or a resume that already
  // put it back, is left as it is.
  if (Time().timeScale() == kSlowMotion) Time().SetTimeScale(1.f);
}

}  // namespace grapplore
