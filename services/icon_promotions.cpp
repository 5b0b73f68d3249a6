/*
 * Shows one icon from a list and keeps current_url in step with it, so the button opens the page
 * that belongs to the icon on view. OnEnable sets the first pair, then Rotate draws another after
 * each wait.
 */
#include "services/icon_promotions.h"

#include "platform/services/platform_links.h"
#include "platform/ui/image.h"

namespace grapplore {

void IconPromotions::Reflect(gp::ClassInfo& c) {
  c.Method("urls_btn_clicked", &IconPromotions::urls_btn_clicked)
      .Field("current_url", &IconPromotions::current_url);
}

void IconPromotions::OnEnable() {
  // Without icons no rotation starts, so Rotate is not left drawing from an empty range.
  if (icons.empty()) return;
  if (gp::Image* image = icon_sprite.Get()) image->sprite = icons.front();
  current_url = urls.empty() ? std::string() : urls.front();
  StartCoroutine(Rotate());
}

gp::Coroutine IconPromotions::Rotate() {
  for (;;) {
    co_await gp::WaitForSecondsRealtime(time_to_change);
    // With 4 icons the draw gives 0 to 3, and it may repeat the current one.
    const int i = Random().RangeExclusive(0, static_cast<int>(icons.size()));
    if (gp::Image* image = icon_sprite.Get()) image->sprite = icons[static_cast<std::size_t>(i)];
    // The lists are scene data of the same length; a short URL list keeps the last good one.
    if (static_cast<std::size_t>(i) < urls.size()) current_url = urls[static_cast<std::size_t>(i)];
  }
}

void IconPromotions::urls_btn_clicked() {
  engine().GetSystem<gp::PlatformLinks>().OpenURL(current_url);
}

}  // namespace grapplore
