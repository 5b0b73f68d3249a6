#include "match/hit_stop.h"

#include <algorithm>
#include <cmath>

namespace grapplore {

namespace {
constexpr float kHeavyDamage = 5.f;
constexpr int kFewestFrames = 2, kMostFrames = 5;
}  // namespace

void HitStop::Reflect(gp::ClassInfo& c) {
  c.Method("Stop", &HitStop::Stop).Computed<HitStop>("framesLeft", [](const HitStop& h) {
    return h.framesLeft_;
  });
}

void HitStop::Awake() {
  if (!hitStop_Instance) hitStop_Instance = this;
}

int HitStop::FramesFor(float damage) {
  if (!std::isfinite(damage) || damage <= kHeavyDamage) return 0;
  const int frames = kFewestFrames + static_cast<int>(std::lround((damage - kHeavyDamage) * 1.2f));
  return std::clamp(frames, kFewestFrames, kMostFrames);
}

void HitStop::Stop(int frames) {
  if (frames <= 0) return;
  if (framesLeft_ > 0) {
    framesLeft_ = std::max(framesLeft_, std::min(frames, kMostFrames));
    return;
  }
  if (Time().timeScale() != 1.f) return;
  framesLeft_ = std::min(frames, kMostFrames);
  resumeScale_ = 1.f;
  Time().SetTimeScale(kHeldScale);
}

bool HitStop::ThenScale(float scale) {
  if (framesLeft_ <= 0) return false;
  resumeScale_ = scale;
  return true;
}

// The frame that set the stop has already run at its pace; each Update after it is one held
// frame, and the last one hands the pace back for the frame after.
void HitStop::Update() {
  if (framesLeft_ <= 0) return;
  if (--framesLeft_ == 0) Release();
}

// A stop never outlives its match: a scene load or a disabled manager gives the pace back.
void HitStop::OnDisable() {
  if (framesLeft_ > 0) {
    framesLeft_ = 0;
    Release();
  }
}

void HitStop::Release() {
  // A pause or an offer opened during the stop owns the time scale now.
  if (Time().timeScale() == kHeldScale) Time().SetTimeScale(resumeScale_);
  resumeScale_ = 1.f;
}

}  // namespace grapplore
