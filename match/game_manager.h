#pragma once
// The effects preview: spawns effect templates on a click or a key.
#include <optional>

#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

/// Effects preview: spawns effect templates on click or key.
class GameManager : public gp::Component {
  GP_COMPONENT(GameManager)

 public:
  gp::Ref<gp::Text> text_fx_name;
  ObjList fx;  // the effect templates
  int index_fx = 0;

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;

 private:
  void Step(int delta, const char* arrowName);
  void UpdateLabel();
  void Spawn(const gp::Vec3& at);
  /// Where the ray through the pointer leaves the main camera; none without a main camera.
  std::optional<gp::Vec3> PointerRayOrigin(gp::Vec2 pointer) const;
};

}  // namespace grapplore
