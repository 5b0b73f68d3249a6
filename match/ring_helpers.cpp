/*
 * These components work independently, each from its own lifecycle or trigger callbacks.
 * InsideManager feeds ring occupancy to ComboManager, while DistanceFinder eases its object's
 * scale every frame. The countdown and the texture scroll are coroutines that wait in real
 * seconds, so time scale does not slow them.
 */
#include "match/ring_helpers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "moves/combo_manager.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"

namespace grapplore {

// ---- VFXManager

void VFXManager::Start() {
  // The first instance to start keeps the slot; a later one takes it only if the reference has
  // become empty.
  if (!vfx_Instance) vfx_Instance = this;
}

// ---- InsideManager

// A side counts as inside while any of its tagged bodies is: a fighter and its combo actor swap
// places inside the ring, and one leaving must not clear the flag while the other stands there.
void InsideManager::Count(const gp::Collider& other, int delta) {
  // The tag picks the counter and the matching ComboManager flag together. The counter stops at 0,
  // so an exit without a counted entry cannot cancel the next entry.
  int* count = nullptr;
  bool ComboManager::*flag = nullptr;
  if (other.gameObject().CompareTag("Player")) {
    count = &playersInside_;
    flag = &ComboManager::isPlayerInside;
  } else if (other.gameObject().CompareTag("Enemy")) {
    count = &enemiesInside_;
    flag = &ComboManager::isEnemyInside;
  } else {
    return;
  }
  *count = std::max(0, *count + delta);
  // Without a ComboManager the count still changes, but the flag is not written until a later
  // enter or exit.
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->*flag = *count > 0;
}

void InsideManager::OnTriggerEnter(gp::Collider& other) {
  Count(other, +1);
}

void InsideManager::OnTriggerExit(gp::Collider& other) {
  Count(other, -1);
}

// ---- CrowdState

void CrowdState::Start() {
  if (!Anim) Anim = GetComponent<gp::Animator>();
  if (!Anim) {
    spdlog::warn("Crowd member '{}' has no animator", gameObject().Path());
    return;
  }
  // The animator gets these values once, so changing the fields after Start has no effect on it.
  Anim->SetBool("Clap", Clap);
  Anim->SetFloat("animID", static_cast<float>(ID));
  Anim->SetBool("Celebrate", Celeberate);
}

// ---- CountdownScript

void CountdownScript::Start() {
  StartCoroutine(Countdown());
}

gp::Coroutine CountdownScript::Countdown() {
  // Real seconds: the count runs on while the game is held at time scale 0.
  for (int count = 5;; --count) {
    if (countdownText) countdownText->text = std::to_string(count);
    co_await gp::WaitForSecondsRealtime(1.0);
    // Tested after the wait, so 0 also stays up for a second and the run from 5 takes about six
    // seconds.
    if (count == 0) co_return;
  }
}

// ---- Disabler

void Disabler::Reflect(gp::ClassInfo& c) {
  c.Method("Disabl", &Disabler::Disabl);
  c.Field("time", &Disabler::time);
}

void Disabler::Start() {
  Invoke("Disabl", time);
}

void Disabler::Disabl() {
  gameObject().SetActive(false);
}

// ---- SelfDestruct

void SelfDestruct::Start() {
  // Zero means the object stays, not that it goes at once.
  if (selfdestruct_in == 0.f) return;
  if (!std::isfinite(selfdestruct_in)) {
    spdlog::warn("'{}' has no finite self-destruct delay; it stays", gameObject().Path());
    return;
  }
  engine().Destroy(&gameObject(), selfdestruct_in);
}

// ---- DistanceFinder

void DistanceFinder::Reflect(gp::ClassInfo& c) {
  c.Method("ScaleMe", &DistanceFinder::ScaleMe);
  c.Field("distance", &DistanceFinder::distance);
}

void DistanceFinder::OnEnable() {
  // This sets the game's time scale, so enabling the component ends any slow motion or pause.
  Time().SetTimeScale(1.f);
}

void DistanceFinder::Update() {
  if (!centre) return;
  distance = gp::Distance(transform().position(), centre->transform().position());
  if (distance != 0.f) ScaleMe();
}

// Bands are tested in rising order with inclusive limits: with limits 2, 4 and 6, a distance of 4
// picks zoomValue2. Beyond max3 the target stays zero, so the object shrinks until its scale is
// negligible.
void DistanceFinder::ScaleMe() {
  gp::Transform& t = transform();
  const gp::Vec3 scale = t.localScale();
  gp::Vec3 target{0.f};
  if (distance <= max1) {
    target = zoomValue1;
  } else if (distance <= max2) {
    target = zoomValue2;
  } else if (distance <= max3) {
    target = zoomValue3;
  } else if (glm::dot(scale, scale) < 1e-10f) {
    return;
  }
  // The clamp keeps a long frame from overshooting; 0.02 s at speed 1 covers 2% of the remaining
  // gap.
  const float step = gp::Clamp01(Time().deltaTime() * speed);
  t.SetLocalScale(scale + (target - scale) * step);
}

// ---- waterTitlingeffect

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
  // At the default speed of 0.2 the offset returns to zero after about 250 steps, roughly 25
  // seconds at the default interval.
  if (temp >= 50.f) {
    temp = 0.f;
    offset = gp::Vec2{0.f};
  }
  if (mat) mat->mainTextureOffset = offset;
}

// ---- SimulateDeltatTime

void SimulateDeltatTime::Start() {
  lastTime = static_cast<float>(Time().realtimeSinceStartup());
}

// A reader that runs before this in a frame still sees the previous frame's time.
void SimulateDeltatTime::Update() {
  lastTime = static_cast<float>(Time().realtimeSinceStartup());
}

}  // namespace grapplore
