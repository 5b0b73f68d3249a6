/*
 * Stages an entrance from the stored roster: one side's models are put on their marks while the
 * other side is hidden, and the camera is tweened from pose to pose. The camera steps share
 * counter and the last targets, which EnemyEntry resets before the first move. Fade counts its own
 * calls, and the second one leads on to the derived class's WaitForPlay.
 */
#include "match/entrance_cut.h"

#include "common/keys.h"
#include "platform/engine/log.h"
#include "platform/tween/tween_field_of_view.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"

namespace grapplore {

EntranceCast EntranceCast::FromStore(gp::Store& s) {
  EntranceCast cast;
  const int players = keys::Players.Get(s);
  cast.player = keys::PlayerID.Get(s);
  cast.opponent = keys::Enemy1.Get(s);
  // In a single match the partner stays -1 and the second opponent empty, which the callers test
  // before showing either.
  if (players != 1) {
    cast.partner = keys::S_Player.Get(s);
    cast.secondOpponent = keys::Enemy2.Get(s);
  }
  return cast;
}

void HideAll(const ObjList& models) {
  for (const ObjRef& m : models) SetActive(m.Get(), false);
}

gp::GameObject* ShowModelAt(const ObjList& models, int index, gp::GameObject* mark) {
  gp::GameObject* model = At(models, index);
  if (!model) {
    spdlog::warn("entrance: no wrestler model {} of {}", index, models.size());
    return nullptr;
  }
  CopyPose(mark, model);
  model->SetActive(true);
  return model;
}

gp::GameObject* ShowModelNamed(const ObjList& models, const std::string& name,
                               gp::GameObject* mark) {
  for (const ObjRef& m : models)
    if (m && m->name() == name) {
      CopyPose(mark, m.Get());
      m->SetActive(true);
      return m.Get();
    }
  spdlog::warn("entrance: no opponent model named \"{}\"", name);
  return nullptr;
}

void EntranceCut::TakeCameraTargets(gp::GameObject* camera) {
  // MoveCamera counts up before it reads a pose, so -1 makes its next call use pose 0.
  counter = -1;
  if (!camera) return;
  if (auto* t = camera->GetComponent<gp::TweenPosition>()) lastToPos = t->to;
  if (auto* t = camera->GetComponent<gp::TweenRotation>()) lastToRot = t->to;
  if (auto* t = camera->GetComponent<gp::TweenFieldOfView>()) lastFOV = t->to;
}

void EntranceCut::MoveCamera(gp::GameObject* camera, const EntrancePoses& poses, float seconds) {
  ++counter;
  // Past the last pose the camera holds where it is and the targets stay as they were.
  if (!camera || counter < 0 || counter >= static_cast<int>(poses.size())) return;
  const EntrancePose& p = poses[static_cast<std::size_t>(counter)];
  rot = gp::TweenRotation::Begin(*camera, seconds, p.rotation);
  // Starting a tween at its own target holds that value from the first moment. Held::Turn fixes
  // the rotation while the position still travels; Held::TurnAndPlace fixes both. Otherwise each
  // move starts from the previous target, even if the camera hasn't arrived there yet.
  rot->from = p.held != Held::Nothing ? p.rotation : lastToRot;
  pos = gp::TweenPosition::Begin(*camera, seconds, p.position);
  pos->from = p.held == Held::TurnAndPlace ? p.position : lastToPos;
  fov = gp::TweenFieldOfView::Begin(*camera, seconds, p.fieldOfView);
  fov->from = lastFOV;
  lastToRot = p.rotation;
  lastToPos = p.position;
  lastFOV = p.fieldOfView;
}

void EntranceCut::YouEntry() {
  const EntranceCast cast = EntranceCast::FromStore(Prefs());
  HideAll(Player);
  ShowModelAt(Player, cast.player, PP2.Get());
  if (cast.partner >= 0) ShowModelAt(Player, cast.partner, PP1.Get());
  HideAll(Enemy);
}

void EntranceCut::EnemyEntry() {
  TakeCameraTargets(_Camera.Get());
  const EntranceCast cast = EntranceCast::FromStore(Prefs());
  HideAll(Enemy);
  ShowModelNamed(Enemy, cast.opponent, EP2.Get());
  if (!cast.secondOpponent.empty()) ShowModelNamed(Enemy, cast.secondOpponent, EP1.Get());
  HideAll(Player);
}

void EntranceCut::CameraMovementManager() {
  MoveCamera(_Camera.Get(), Poses(), kMoveSeconds);
}

void EntranceCut::Fade() {
  ++count;
  // Exactly the second fade schedules the hand-over, at 2 s, while the fade object is still on;
  // Wait switches it off at 3 s. A third call schedules no further hand-over.
  if (count == 2) Invoke("WaitForPlay", 2.f);
  SetActive(fade.Get(), true);
  Invoke("Wait", 3.f);
}

void EntranceCut::Wait() {
  SetActive(fade.Get(), false);
}

}  // namespace grapplore
