/*
 * Rotates a list of promotion buttons, showing one at a time, and handles presses on them.
 * OnEnable sets the pictures and starts the rotation; a press opens the link and logs an event.
 */
#include "services/cross_promotion.h"

#include "platform/engine/log.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_links.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace grapplore {

namespace {
constexpr const char* kPromoEvents[] = {"cp_karaty_kungfu_clicked", "cp_football_clicked",
                                        "cp_aeroplane_clicked"};
}  // namespace

void CrossPromotion::Reflect(gp::ClassInfo& c) {
  c.Method("CrossPromotionButton", &CrossPromotion::CrossPromotionButton)
      .Method("FirebassEventIcon", &CrossPromotion::FirebassEventIcon)
      .Field("TimeInterval", &CrossPromotion::TimeInterval);
}

void CrossPromotion::OnEnable() {
  for (Entry& e : CrossPromo)
    if (gp::Button* b = e.Button.Get())
      if (auto* image = b->GetComponent<gp::Image>()) image->sprite = e.GameIcon;
  // An empty list starts no rotation, since Carousel indexes the list without checking for that.
  if (!CrossPromo.empty()) StartCoroutine(Carousel());
}

gp::Coroutine CrossPromotion::Carousel() {
  std::size_t index = 0;
  for (;;) {
    // Wraps the index: with 3 entries it runs 0, 1, 2, 0. All buttons are switched off before one
    // is switched on.
    if (index >= CrossPromo.size()) index = 0;
    for (Entry& e : CrossPromo)
      if (gp::Button* b = e.Button.Get()) b->gameObject().SetActive(false);
    if (gp::Button* b = CrossPromo[index].Button.Get()) b->gameObject().SetActive(true);
    ++index;
    co_await gp::WaitForSecondsRealtime(TimeInterval);
  }
}

void CrossPromotion::CrossPromotionButton(int buttonNum) {
  if (buttonNum < 0 || static_cast<std::size_t>(buttonNum) >= CrossPromo.size()) {
    spdlog::warn("CrossPromotion: no promotion {}", buttonNum);
    return;
  }
  engine().GetSystem<gp::PlatformLinks>().OpenURL(
      CrossPromo[static_cast<std::size_t>(buttonNum)].GameLink);
  FirebassEventIcon(buttonNum);
}

void CrossPromotion::FirebassEventIcon(int value) {
  // Only the first three entries have an event name; a later one still opens its link but logs
  // nothing.
  if (value < 0 || value >= static_cast<int>(std::size(kPromoEvents))) return;
  engine().GetSystem<gp::Analytics>().LogEvent(kPromoEvents[value]);
}

}  // namespace grapplore
