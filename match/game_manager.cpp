/*
 * Previews effects from a list: a pointer click or a key either steps through the templates or
 * spawns the current one. Update casts a ray from the pointer and picks the action by the name of
 * the object hit, while the keys call the same Step and Spawn directly. index_fx is the shared
 * state, and Step refreshes the label after changing it.
 */
#include "match/game_manager.h"

#include <optional>
#include <string>

#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace grapplore {

void GameManager::Reflect(gp::ClassInfo& c) {
  c.Field("index_fx", &GameManager::index_fx);
}

void GameManager::Start() {
  UpdateLabel();
}

void GameManager::UpdateLabel() {
  if (fx.empty()) return;
  // An index with no template falls back to 0. The label counts from 1, so index 0 reads [1].
  if (!At(fx, index_fx)) index_fx = 0;
  gp::GameObject* current = At(fx, index_fx);
  if (text_fx_name)
    text_fx_name->text =
        "[" + std::to_string(index_fx + 1) + "] " + (current ? current->name() : std::string());
}

void GameManager::Step(int delta, const char* arrowName) {
  if (gp::GameObject* arrow = engine().Find(arrowName)) arrow->SendMessage("Go");
  const int count = static_cast<int>(fx.size());
  // The remainder keeps the sign of the dividend, so count is added before the second one: with 5
  // templates, stepping back from 0 gives -1, then 4.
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
      // Starts half the cast length behind z = 0 and so reaches equally far beyond it.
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
  const float halfHeight = gp::Tan(glm::radians(cam->fieldOfView) * 0.5f);
  // At depth 1 the view extends halfHeight above and below its centre; scaling by nearClipPlane
  // puts the point on the near plane. A pointer at mid-canvas gives 0, 0, the straight-ahead
  // direction.
  const gp::Vec3 local{ndcX * halfHeight * cam->aspect, ndcY * halfHeight, 1.f};
  const gp::Transform& t = cam->transform();
  return t.position() + t.TransformDirection(local) * cam->nearClipPlane;
}

}  // namespace grapplore
