/*
 * Waits until ComboState names a winner, stamps the game time, and derives the title's size and
 * opacity from the time elapsed since. The stamp is not cleared here, so one component shows its
 * title once.
 */
#include "match/knock_out_banner.h"

#include <algorithm>

#include "moves/combo_state.h"
#include "platform/ui/text.h"

namespace grapplore {

void KnockOutBanner::Reflect(gp::ClassInfo& c) {
  c.Computed<KnockOutBanner>("sinceKnockOut",
                             [](const KnockOutBanner& b) { return b.sinceKnockOut(); });
}

float KnockOutBanner::sinceKnockOut() const {
  return shownAt_ < 0 ? -1.f : static_cast<float>(Time().time() - shownAt_);
}

void KnockOutBanner::Start() {
  // Update overwrites the font size while the title shows, so the original is kept as the base.
  if (auto* text = banner ? banner->GetComponent<gp::Text>() : nullptr) fontSize_ = text->fontSize;
  SetActive(banner.Get(), false);
}

void KnockOutBanner::Update() {
  gp::GameObject* title = banner.Get();
  if (!title) return;
  if (shownAt_ < 0) {
    const ComboState* cm = ComboState::Current();
    if (!cm || cm->winnerPerson.empty()) return;
    shownAt_ = Time().time();
    title->SetActive(true);
  }
  const float t = sinceKnockOut();
  if (t >= showSeconds) {
    title->SetActive(false);
    return;
  }
  const float pop = std::clamp(t / std::max(popSeconds, 1e-3f), 0.f, 1.f);
  // Lands large and settles: an ease out of 1.8 times its size.
  const float scale = 1.f + 0.8f * (1.f - pop) * (1.f - pop);
  // With the default times the title is opaque until 2.2 seconds and reaches 0 at 2.6.
  const float alpha = std::clamp((showSeconds - t) / std::max(fadeSeconds, 1e-3f), 0.f, 1.f);
  if (auto* text = title->GetComponent<gp::Text>()) {
    // Halfway through the pop the scale is 1.2, so size 100 becomes 120; adding 0.5 rounds to
    // nearest.
    text->fontSize = static_cast<int>(static_cast<float>(fontSize_) * scale + 0.5f);
    text->color.a = alpha;
  }
}

}  // namespace grapplore
