/*
 * Supplies the camera poses of the dance entrance and opens it. Start passes the camera to the
 * shared EntranceCut code, hides the fade and calls YouEntry, and WaitingForOn follows half a
 * second later to set the marks moving. WaitForPlay ends the entrance by handing over to
 * AllCutSceneManager.
 */
#include "match/second_cut_manager.h"

#include "match/all_cut_scene_manager.h"
#include "platform/tween/path_follower.h"

namespace grapplore {

namespace {
// The first two poses hold the camera on the player while only the zoom moves.
const EntrancePoses kDancePoses = {{
    {{0.725f, 2.869f, 8.967f}, {11.002f, -179.1f, 3.14f}, 35.f, Held::TurnAndPlace},
    {{0.725f, 2.869f, 8.967f}, {11.002f, -179.1f, 3.14f}, 35.f, Held::TurnAndPlace},
    {{8.13f, 2.45f, -0.58f}, {10.34f, -94.2f, -1.769f}, 35.f},
    {{1.1f, 2.66f, -8.78f}, {11.96f, -3.5f, -2.8099f}, 35.f},
    {{8.13f, 2.45f, -0.58f}, {10.34f, -94.2f, -1.769f}, 35.f},
    {{5.22f, 3.25f, 6.13f}, {10.34f, -1.33f, 6.13f}, 50.f},
}};
}  // namespace

void SecondCutManager::Reflect(gp::ClassInfo& c) {
  ReflectShared<SecondCutManager>(c);
}

const EntrancePoses& SecondCutManager::Poses() const {
  return kDancePoses;
}

void SecondCutManager::Start() {
  TakeCameraTargets(_Camera.Get());
  SetActive(fade.Get(), false);
  YouEntry();
  Invoke("WaitingForOn", 0.5f);
}

// A missing mark, or one without a path follower, is skipped, so the other still starts.
void SecondCutManager::WaitingForOn() {
  for (gp::GameObject* mark : {EP1.Get(), EP2.Get()})
    if (auto* path = mark ? mark->GetComponent<gp::PathFollower>() : nullptr)
      path->SetEnabled(true);
}

// The fade is hidden even when there is no AllCutSceneManager to take over.
void SecondCutManager::WaitForPlay() {
  if (AllCutSceneManager* all = AllCutSceneManager::all_Instance.Get()) all->GamePlay_DanceCut();
  SetActive(fade.Get(), false);
}

}  // namespace grapplore
