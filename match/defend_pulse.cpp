/*
 * Turns the state of the shared Defends window into a glow, a button size and a chime, worked out
 * afresh each frame. Update only reads that window; whenever it isn't running, Rest puts the glow
 * and button back.
 */
#include "match/defend_pulse.h"

#include <cmath>

#include "moves/defends.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace grapplore {

namespace {
constexpr float kGlowCalm = 0.2f, kGlowBeat = 0.35f, kGlowOnTarget = 0.9f;
constexpr float kButtonBeat = 0.08f, kButtonOnTarget = 0.2f;
}  // namespace

void DefendPulse::Reflect(gp::ClassInfo& c) {
  c.Computed<DefendPulse>("beat", [](const DefendPulse& p) { return p.beat_; })
      .Computed<DefendPulse>("onTarget", [](const DefendPulse& p) { return p.onTarget_; })
      .Computed<DefendPulse>("cuesRung", [](const DefendPulse& p) { return p.cues_; });
}

void DefendPulse::Update() {
  const Defends* window = Defends::d_Instance.Get();
  gp::GameObject* marker = window ? window->sliderTwo.Get() : nullptr;
  const bool running = window && window->counterOne && !window->stopCounter &&
                       window->counter < 4 && marker && marker->activeInHierarchy();
  if (!running) {
    Rest();
    return;
  }
  // Negative means no window was running, so only the first running frame starts the beat's clock.
  if (openedAt_ < 0) openedAt_ = Time().time();
  const auto* slider = marker->GetComponent<gp::Slider>();
  const float at = slider ? slider->value : 0.f;
  // The same test a tap is held to.
  const bool onTarget = window->v1 < at && at < window->v2;
  // onTarget_ still holds the previous frame's answer here, so a marker that stays on target for
  // ten frames rings once.
  if (onTarget && !onTarget_) {
    ++cues_;
    if (cue) gp::AudioSource::PlayClipAtPoint(engine(), cue, transform().position());
  }
  onTarget_ = onTarget;
  const auto t = static_cast<float>(Time().time() - openedAt_);
  // Maps the sine to 0..1: at 3 beats a second it starts at 0.5, peaks at 1/12 s and touches 0 at
  // 1/4 s.
  beat_ = 0.5f + 0.5f * std::sin(6.2831853f * beatsPerSecond * t);

  if (gp::GameObject* g = glow.Get()) {
    g->SetActive(true);
    if (auto* image = g->GetComponent<gp::Image>())
      image->color.a = onTarget ? kGlowOnTarget : kGlowCalm + kGlowBeat * beat_;
  }
  if (gp::GameObject* b = button.Get()) {
    const float s = 1.f + (onTarget ? kButtonOnTarget : kButtonBeat * beat_);
    b->transform().SetLocalScale(gp::Vec3{s, s, 1.f});
  }
}

void DefendPulse::Rest() {
  // cues_ is left alone, so it counts on across windows.
  openedAt_ = -1;
  beat_ = 0.f;
  onTarget_ = false;
  SetActive(glow.Get(), false);
  if (gp::GameObject* b = button.Get()) b->transform().SetLocalScale(gp::Vec3{1.f});
}

}  // namespace grapplore
