/*
 * Moves an entrance along as its wrestlers cross tagged trigger volumes. "Stop" places a wrestler
 * at its side's stair point, while "CameraRot" and "Victory" react to the leads P1 and E1 only and
 * step the shared cut counter. The player lead's finish fades over to the enemy's entry, and the
 * opponent lead's finish starts the gameplay cut.
 */
#include "match/victory.h"

#include "match/all_cut_scene_manager.h"
#include "match/third_cut_manager.h"
#include "platform/physics/collider.h"
#include "platform/tween/path_follower.h"

namespace grapplore {

void Victory::Reflect(gp::ClassInfo& c) {
  c.Method("PlaceObj", &Victory::PlaceObj);
}

void Victory::PlaceObj() {
  if (gp::Animator* a = AnimatorOf(&gameObject())) a->SetBool("StairUp", true);
  gp::GameObject* to = nullptr;
  if (CompareTag("P1") || CompareTag("E1")) to = entryPoint.Get();
  if (CompareTag("P2") || CompareTag("E2")) to = entrSecond.Get();
  // A wrestler with another tag, or with no point set, keeps its path and position.
  if (!to) return;
  // The run ends at the stairs: the wrestler goes on from the ring, not along the aisle.
  if (auto* run = GetComponent<gp::PathFollower>()) run->SetEnabled(false);
  transform().SetPosition(to->transform().position());
}

void Victory::OnTriggerEnter(gp::Collider& other) {
  const gp::GameObject& volume = other.gameObject();
  if (volume.CompareTag("Stop")) {
    PlaceObj();
    return;
  }
  ThirdCutManager* manager = ThirdCutManager::t_Instance.Get();
  if (!manager) return;
  const bool lead = CompareTag("P1");
  const bool opponentLead = CompareTag("E1");
  if (volume.CompareTag("CameraRot")) {
    if (lead) {
      ++manager->counter;
      manager->CameraMovementManagerPlayer();
    } else if (opponentLead) {
      ++manager->counter;
      manager->CameraMovementManagerEnemy();
    }
  } else if (volume.CompareTag("Victory")) {
    if (lead) {
      ++manager->counter;
      StartCoroutine(WaitForEntry());
    } else if (opponentLead) {
      ++manager->counter;
      StartCoroutine(WaitForGamePlay());
    }
  }
}

gp::Coroutine Victory::WaitForEntry() {
  co_await gp::WaitForSeconds(5.f);
  if (ThirdCutManager* manager = ThirdCutManager::t_Instance.Get()) manager->Fade();
  co_await gp::WaitForSeconds(2.f);
  // Looked up afresh after each wait, since the manager may be gone by then; the entry comes 7 s
  // after the trigger.
  if (ThirdCutManager* manager = ThirdCutManager::t_Instance.Get()) manager->EnemyEntry();
}

gp::Coroutine Victory::WaitForGamePlay() {
  co_await gp::WaitForSeconds(5.f);
  if (AllCutSceneManager* all = AllCutSceneManager::all_Instance.Get()) all->GamePlay_RunCut();
}

}  // namespace grapplore
