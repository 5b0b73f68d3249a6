/*
 * Scrolls the second material's texture sideways from an endless coroutine that calls start_water
 * after each real-time wait, so a changed time scale does not alter its pace.
 */
#include "match/water_titlingeffect.h"

#include <spdlog/spdlog.h>

#include "platform/render/renderer.h"

namespace grapplore {

void waterTitlingeffect::Reflect(gp::ClassInfo& c) {
  c.Method("start_water", &waterTitlingeffect::start_water);
  c.Field("temp", &waterTitlingeffect::temp);
}

void waterTitlingeffect::Start() {
  if (!rend) rend = GetComponent<gp::Renderer>();
  mat = rend && rend->materialCount() > 1 ? rend->GetMaterial(1) : nullptr;
  if (!mat) spdlog::warn("'{}' has no second material to scroll", gameObject().Path());
  StartCoroutine(Scroll());
}

gp::Coroutine waterTitlingeffect::Scroll() {
  for (;;) {
    co_await gp::WaitForSecondsRealtime(time);
    start_water();
  }
}

void waterTitlingeffect::start_water() {
  // Asked again each step: the renderer may have gone, and with it the material.
  mat = rend && rend->materialCount() > 1 ? rend->GetMaterial(1) : nullptr;
  temp += speed;
  gp::Vec2 offset{temp, 0.f};
  // At the default speed of 0.2 the offset wraps after about 250 steps, or 25 s with 0.1 s waits.
  if (temp >= 50.f) {
    temp = 0.f;
    offset = gp::Vec2{0.f};
  }
  if (mat) mat->mainTextureOffset = offset;
}

}  // namespace grapplore
