// The autopilot's special moves: the defend bar watched as a person watches it, the hammer and
// the furniture taken when they are offered.
#include <cmath>

#include "app/autopilot.h"
#include "common/scene_paths.h"
#include "moves/defends.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"

namespace grapplore {
namespace {

float ValueOf(gp::Engine& engine, std::string_view path) {
  gp::GameObject* o = engine.Find(path);
  auto* s = o ? o->GetComponent<gp::Slider>() : nullptr;
  return s ? s->value : 0.f;
}

// Shown and not greyed: an offer not open yet keeps its place on screen, greyed.
bool ButtonShown(gp::GameObject* o) {
  if (!o || !o->activeInHierarchy()) return false;
  auto* button = o->GetComponent<gp::Button>();
  return button && button->IsInteractable();
}

}  // namespace

bool Autopilot::PlayDefend(gp::Engine& engine) {
  // Looked at every frame, so the bar is only searched for while a window runs.
  Defends* window = Defends::d_Instance.Get();
  if (!window || !window->counterOne) return false;
  gp::GameObject* defend = engine.Find(paths::kDefend);
  if (!ButtonShown(defend)) return false;
  if (finger_ == Finger::Button) return true;  // the tap is on its way
  const float target = ValueOf(engine, paths::kDefendTarget);
  const float marker = ValueOf(engine, paths::kDefendMarker);
  // The tap lands a few frames after the decision and the marker keeps moving meanwhile, so it
  // goes in as the marker comes up on the mark, never at the zone's trailing edge.
  const float ahead = marker - target;
  const bool onTarget = ahead > -0.1f && ahead < 0.02f;
  const bool wellOff = std::abs(ahead) > 0.25f && marker > 0.05f;
  if (settings_.missDefends ? wellOff : onTarget) {
    Tap(engine, defend);
    return true;
  }
  return false;
}

bool Autopilot::PlayWeapons(gp::Engine& engine, float distance, double now) {
  if (!settings_.attacks || !settings_.weapons || now < weaponRetryAt_) return false;
  for (std::string_view path : {paths::kHammer, paths::kFurniture}) {
    gp::GameObject* button = engine.Find(path);
    if (!ButtonShown(button)) continue;
    // A hammer wants the opponent in reach; the furniture flies across the ring.
    if (path == paths::kHammer && distance > 2.5f) continue;
    weaponRetryAt_ = now + 3.0;
    Tap(engine, button);
    return true;
  }
  return false;
}

}  // namespace grapplore
