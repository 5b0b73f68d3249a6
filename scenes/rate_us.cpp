#include "scenes/rate_us.h"

#include <string>

#include "platform/services/settings.h"
#include "platform/ui/ui.h"
#include "scenes/kit.h"
#include "services/rate_us_popup.h"

namespace grapplore {

namespace {
// Above the match's panels, below the ad breaks and the no-internet panel.
constexpr int kRateUsOrder = 600;
constexpr int kStars = 5;
constexpr float kStarGap = 220.f;
constexpr kit::Place kLater{kit::kCentre, {0, -220}, {300, 110}};
constexpr kit::Place kAsk{kit::kCentre, {0, 220}, {1400, 100}};
}  // namespace

RateUsPopup* BuildRateUsPopup(gp::Engine& e) {
  kit::Kit b(e);
  gp::GameObject* root = b.Obj("RateUsPopup");
  auto* popup = root->AddComponent<RateUsPopup>();
  popup->storeUrl = e.GetSystem<gp::Settings>().GetString("links.storePage");
  gp::GameObject* canvas = b.Obj("RateUsCanvas", root);
  canvas->AddComponent<gp::Canvas>()->sortingOrder = kRateUsOrder;
  gp::GameObject* panel = b.Panel("RateUsPanel", canvas, "RATE GRAPPLORE", popup, {});
  // It opens over the win panel, whose title and buttons would read through the usual dim.
  if (auto* backdrop = panel->GetComponent<gp::Image>()) backdrop->color.a = 0.9f;
  b.Label("Ask", panel, kAsk, "How do you like the fights so far?", 48);
  for (int i = 0; i < kStars; ++i) {
    const float x = kStarGap * static_cast<float>(i - kStars / 2);
    gp::Button* star =
        b.Button("Star" + std::to_string(i + 1), panel, {kit::kCentre, {x, 40}, {180, 180}},
                 "star_empty", popup, "OnStarClicked", gp::Arg{i + 1});
    // The first child is the filled star the answer lights up.
    b.Picture("Filled", &star->gameObject(), {kit::kCentre, {0, 0}, {160, 160}}, "star_filled",
              false, false);
    popup->starButtons.push_back(star);
  }
  popup->laterButton = b.Button("Later", panel, kLater, "button_Later", popup, "OnLaterClicked");
  popup->ratePanel = panel;
  return popup;
}

}  // namespace grapplore
