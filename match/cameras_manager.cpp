/*
 * Moves an object through a fixed cycle of poses, one step per click. The templates hold the logic
 * for both component classes, which differ only in name. Start has to read the object's tween
 * targets before the first click, because that is where the first move begins.
 */
#include "match/cameras_manager.h"

#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"

namespace grapplore {

namespace {

template <class C>
void ReflectCycler(gp::ClassInfo& c) {
  c.Method("OnCameraClick", &C::OnCameraClick)
      .Field("counter", &C::counter)
      .Field("lastToPos", &C::lastToPos)
      .Field("lastToRot", &C::lastToRot);
}

template <class C>
void StartCycler(C& self) {
  if (auto* t = self.template GetComponent<gp::TweenPosition>()) self.lastToPos = t->to;
  if (auto* t = self.template GetComponent<gp::TweenRotation>()) self.lastToRot = t->to;
}

template <class C>
void Click(C& self) {
  // The index advances before it is used, so from 0 the first click goes to pose 1, then 2, then
  // 0.
  self.counter = self.counter >= 2 ? 0 : self.counter + 1;
  const camera_poses::Pose& pose = camera_poses::kPoses[self.counter];
  gp::GameObject& o = self.gameObject();
  self.rot = gp::TweenRotation::Begin(o, 1.f, pose.rotation);
  // Tweens start from the last target, not from where the object stands, so a click in mid-move
  // continues from the unfinished move's end.
  self.rot->from = self.lastToRot;
  self.pos = gp::TweenPosition::Begin(o, 1.f, pose.position);
  self.pos->from = self.lastToPos;
  self.lastToPos = pose.position;
  self.lastToRot = pose.rotation;
}

}  // namespace

void CamerasManager::Reflect(gp::ClassInfo& c) {
  ReflectCycler<CamerasManager>(c);
}
void CamerasManager::Start() {
  StartCycler(*this);
}
void CamerasManager::OnCameraClick() {
  Click(*this);
}

void CameraManager::Reflect(gp::ClassInfo& c) {
  ReflectCycler<CameraManager>(c);
}
void CameraManager::Start() {
  StartCycler(*this);
}
void CameraManager::OnCameraClick() {
  Click(*this);
}

}  // namespace grapplore
