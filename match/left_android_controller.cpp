#include "match/left_android_controller.h"

#include <cmath>
#include <optional>
#include <string>

#include "moves/level_manager.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/rect_transform.h"

namespace grapplore {

namespace {

// The joystick's parts are UI objects placed in canvas coordinates; a part without a rect
// transform is placed by its plain position instead.
std::optional<gp::Vec2> PositionOf(gp::GameObject* o) {
  if (!o) return std::nullopt;
  if (auto* rt = o->GetComponent<gp::RectTransform>()) {
    if (auto p = rt->canvasPosition()) return *p;
    return std::nullopt;
  }
  const gp::Vec3 p = o->transform().position();
  return gp::Vec2{p.x, p.y};
}

void MoveTo(gp::GameObject* o, gp::Vec2 p) {
  if (!o) return;
  if (auto* rt = o->GetComponent<gp::RectTransform>()) {
    rt->SetCanvasPosition(p);
    return;
  }
  const gp::Vec3 old = o->transform().position();
  o->transform().SetPosition({p.x, p.y, old.z});
}

void CopyPosition(gp::GameObject* from, gp::GameObject* to) {
  if (auto p = PositionOf(from)) MoveTo(to, *p);
}

void ScaleUniform(gp::GameObject* o, float factor) {
  if (o) o->transform().SetLocalScale(gp::Vec3{factor});
}

}  // namespace

// ---- LeftAndroidController

void LeftAndroidController::Reflect(gp::ClassInfo& c) {
  c.Method("JoyStickSetup", &LeftAndroidController::JoyStickSetup)
      .Method("JoyStickEnabler", &LeftAndroidController::JoyStickEnabler);
  c.Field("MaxStickDistance", &LeftAndroidController::MaxStickDistance)
      .Field("PointerDownPosition", &LeftAndroidController::PointerDownPosition)
      .Field("PointerDragPosition", &LeftAndroidController::PointerDragPosition)
      .Field("FinalDirection", &LeftAndroidController::FinalDirection);
}

void LeftAndroidController::Awake() {
  LeftController = this;
}

void LeftAndroidController::Start() {
  if (!GetComponent<gp::EventTrigger>()) {
    SetEnabled(false);
    spdlog::warn("The joystick on '{}' has no EventTrigger attached; it stays idle",
                 gameObject().Path());
    return;
  }
  CopyPosition(JoyStickBackground, JoyStickB);
  CopyPosition(JoyStick, joys);
  JoyStickSetup();
}

void LeftAndroidController::JoyStickSetup() {
  ScaleUniform(JoyStickBackground, JoyStickBackgroundScaleFactor);
  ScaleUniform(JoyStick, JoyStickScaleFactor);
}

void LeftAndroidController::JoyStickEnabler(bool Enable) {
  SetActive(JoyStickBackground, Enable);
  SetActive(JoyStick, Enable);
}

void LeftAndroidController::OnPointerDown(const gp::PointerEventData& pointer) {
  if (!enabled()) return;
  JoyStickSetup();
  JoyStickEnabler(true);
  PointerDownPosition = {pointer.position.x, pointer.position.y, 0.f};
  // The base first: the knob usually sits inside it and would be carried along.
  MoveTo(JoyStickBackground, pointer.position);
  MoveTo(JoyStick, pointer.position);
  FinalDirection = gp::Vec3{0.f};
}

void LeftAndroidController::OnDrag(const gp::PointerEventData& pointer) {
  if (!enabled()) return;
  // Locked together in a clinch the stick would only spin the fighters round each other, so it
  // holds its last deflection until the touch ends.
  if (LevelManager* roster = LevelManager::level_Manager.Get()) {
    gp::GameObject* player = roster->PlayerFighter();
    gp::GameObject* enemy = roster->EnemyFighter();
    if (player && enemy &&
        !(gp::Distance(player->transform().position(), enemy->transform().position()) > 0.4f))
      return;
  }
  PointerDragPosition = {pointer.position.x, pointer.position.y, 0.f};
  // A zero or broken travel radius leaves the knob under the finger's first touch.
  if (!(MaxStickDistance > 0.f) || !std::isfinite(MaxStickDistance)) {
    MoveTo(JoyStick, {PointerDownPosition.x, PointerDownPosition.y});
    FinalDirection = gp::Vec3{0.f};
    return;
  }
  const gp::Vec3 offset = PointerDragPosition - PointerDownPosition;
  const float length = glm::length(offset);
  gp::Vec3 knob = PointerDragPosition;
  if (!(length < MaxStickDistance)) {
    const gp::Vec3 dir = length < 0.00001f ? gp::Vec3{0.f} : offset / length;
    knob = PointerDownPosition + dir * MaxStickDistance;
  }
  MoveTo(JoyStick, {knob.x, knob.y});
  gp::Vec3 deflection = (knob - PointerDownPosition) / MaxStickDistance;
  deflection.z = 0.f;
  // Rounding at the rim can leave the length a hair above one; readers rely on the unit disc.
  for (int i = 0; i < 4 && glm::length(deflection) > 1.f; ++i)
    deflection /= glm::length(deflection) * (1.f + 1e-7f);
  FinalDirection = deflection;
}

void LeftAndroidController::OnPointerUp(const gp::PointerEventData& pointer) {
  if (!enabled()) return;
  CopyPosition(JoyStickB, JoyStickBackground);
  CopyPosition(joys, JoyStick);
  JoyStickEnabler(true);
  FinalDirection = gp::Vec3{0.f};
}

gp::Vec3 LeftAndroidController::Direction() {
  LeftAndroidController* stick = LeftController.Get();
  return stick ? stick->FinalDirection : gp::Vec3{0.f};
}

bool LeftAndroidController::Idle() {
  const gp::Vec3 d = Direction();
  return glm::dot(d, d) < 1e-10f;
}

}  // namespace grapplore
