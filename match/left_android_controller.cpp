#include "match/left_android_controller.h"

#include <cmath>
#include <optional>
#include <string>

#include "moves/level_manager.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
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

// ---- ControllerRefocus

void ControllerRefocus::Update() {
  if (!Menu || !Menu->activeInHierarchy()) return;
  gp::EventSystem* events = gp::EventSystem::current(engine());
  if (!events || events->currentSelectedGameObject()) return;
  // Without a first-selected object there is nothing to fall back on, and logging every frame
  // about it would bury the log.
  gp::GameObject* first = events->firstSelectedGameObject.Get();
  if (!first) return;
  spdlog::info("Reselecting first input");
  events->SetSelectedGameObject(first);
}

// ---- GameManager

void GameManager::Reflect(gp::ClassInfo& c) {
  c.Field("index_fx", &GameManager::index_fx);
}

void GameManager::Start() {
  UpdateLabel();
}

void GameManager::UpdateLabel() {
  if (fx.empty()) return;
  if (!At(fx, index_fx)) index_fx = 0;
  gp::GameObject* current = At(fx, index_fx);
  if (text_fx_name)
    text_fx_name->text =
        "[" + std::to_string(index_fx + 1) + "] " + (current ? current->name() : std::string());
}

void GameManager::Step(int delta, const char* arrowName) {
  if (gp::GameObject* arrow = engine().Find(arrowName)) arrow->SendMessage("Go");
  const int count = static_cast<int>(fx.size());
  if (count > 0) index_fx = ((index_fx + delta) % count + count) % count;
  UpdateLabel();
}

void GameManager::Spawn(const gp::Vec3& at) {
  gp::GameObject* current = At(fx, index_fx);
  if (!current) {
    spdlog::warn("No effect template at index {} to spawn", index_fx);
    return;
  }
  engine().Instantiate(*current, at, gp::kIdentity);
}

void GameManager::Update() {
  gp::Input& input = engine().GetSystem<gp::Input>();
  if (input.GetPointerDown()) {
    if (auto origin = PointerRayOrigin(input.pointerPosition())) {
      // The preview's targets are flat: whatever lies under the point, at any depth, is hit.
      gp::RaycastHit hit;
      gp::PhysicsWorld& world = engine().GetSystem<gp::PhysicsWorld>();
      const gp::Vec3 from{origin->x, origin->y, -gp::PhysicsWorld::kMaxCastDistance * 0.5f};
      if (world.Raycast(from, gp::kForward, gp::PhysicsWorld::kMaxCastDistance, &hit, true) &&
          hit.collider) {
        gp::GameObject& target = hit.collider->gameObject();
        const std::string name = target.name();
        if (name == "BG") {
          Spawn({origin->x, origin->y, 0.f});
        } else if (name == "UI-arrow-right") {
          Step(+1, "UI-arrow-right");
        } else if (name == "UI-arrow-left") {
          Step(-1, "UI-arrow-left");
        } else if (name == "Instructions") {
          engine().Destroy(&target);
        }
      }
    }
  }
  if (input.GetKeyDown("z") || input.GetKeyDown("left")) Step(-1, "UI-arrow-left");
  if (input.GetKeyDown("x") || input.GetKeyDown("right")) Step(+1, "UI-arrow-right");
  if (input.GetKeyDown("space")) Spawn(gp::Vec3{0.f});
}

std::optional<gp::Vec3> GameManager::PointerRayOrigin(gp::Vec2 pointer) const {
  gp::Camera* cam = gp::Camera::main(engine());
  if (!cam) return std::nullopt;
  // The pointer is in canvas units; the ray starts where it meets the camera's near plane.
  const float ndcX = pointer.x / gp::Canvas::kReferenceWidth * 2.f - 1.f;
  const float ndcY = pointer.y / gp::Canvas::kReferenceHeight * 2.f - 1.f;
  const float halfHeight = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  const gp::Vec3 local{ndcX * halfHeight * cam->aspect, ndcY * halfHeight, 1.f};
  const gp::Transform& t = cam->transform();
  return t.position() + t.TransformDirection(local) * cam->nearClipPlane;
}

}  // namespace grapplore
