#pragma once
// Scrolls the texture of a renderer's second material.
#include "common/types.h"

namespace gp {
class Renderer;
struct Material;
}  // namespace gp

namespace grapplore {

/// Steps a texture offset in real time.
class waterTitlingeffect : public gp::Component {
  GP_COMPONENT(waterTitlingeffect)

 public:
  gp::Ref<gp::Renderer> rend;
  float temp = 0.f;
  float time = 0.1f;
  float speed = 0.2f;
  gp::Material* mat = nullptr;  // the renderer's second material; owned by the renderer

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void start_water();

 private:
  gp::Coroutine Scroll();
};

}  // namespace grapplore
