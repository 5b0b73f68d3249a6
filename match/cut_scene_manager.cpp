/*
 * Stages the car entrance on top of the shared entrance code. Start records the camera's tween
 * targets, shows the player's side and lets the car drive off half a second later; the second fade
 * leads to WaitForPlay, which hands over to the central manager.
 */
#include "match/cut_scene_manager.h"

#include "match/all_cut_scene_manager.h"
#include "platform/tween/path_follower.h"

namespace grapplore {

namespace {
// No pose sets what is held, so each move eases place, turn and field of view together.
const EntrancePoses kCarPoses = {{
    {{0.035f, 4.22f, 9.78f}, {10.34f, 180.f, 4.4f}, 50.f},
    {{-7.67f, 4.22f, 3.66f}, {10.34f, 110.f, -1.3028f}, 50.f},
    {{-4.66f, 3.07f, -7.46f}, {10.34f, 50.7f, -2.603f}, 40.f},
    {{2.76f, 3.06f, -7.46f}, {10.34f, -29.299f, -4.77f}, 50.f},
    {{5.82f, 3.09f, -0.78f}, {10.34f, -85.7f, -1.77f}, 50.f},
    {{5.22f, 3.25f, 6.13f}, {10.34f, -1.33f, 6.13f}, 50.f},
}};
}  // namespace

void CutSceneManager::Reflect(gp::ClassInfo& c) {
  ReflectShared<CutSceneManager>(c);
}

const EntrancePoses& CutSceneManager::Poses() const {
  return kCarPoses;
}

void CutSceneManager::Start() {
  TakeCameraTargets(_Camera.Get());
  SetActive(fade.Get(), false);
  Invoke("WaitingForOn", 0.5f);
  YouEntry();
}

void CutSceneManager::WaitingForOn() {
  if (auto* path = car ? car->GetComponent<gp::PathFollower>() : nullptr) path->SetEnabled(true);
}

void CutSceneManager::WaitForPlay() {
  if (AllCutSceneManager* all = AllCutSceneManager::all_Instance.Get()) all->GamePlay_CarCut();
}

}  // namespace grapplore
