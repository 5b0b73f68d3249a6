#include "scenes/partner_cue.h"

#include "moves/combo_manager.h"
#include "platform/tween/tween_rotation.h"
#include "platform/tween/tween_scale.h"
#include "platform/ui/image.h"

namespace grapplore::kit {

namespace {
// A slow heartbeat: big enough to catch the eye at the edge of the fight, small enough not to
// cover the opponent's bars.
constexpr float kPulseSeconds = 0.6f;
constexpr float kPulseScale = 1.15f;
}  // namespace

void BuildPartnerCue(Kit& b, gp::GameObject* screen, ComboManager& combos,
                     gp::GameObject& partnerPortrait) {
  auto* pulse = partnerPortrait.AddComponent<gp::TweenScale>();
  pulse->from = gp::Vec3{1.f};
  pulse->to = gp::Vec3{kPulseScale};
  pulse->duration = kPulseSeconds;
  pulse->style = gp::TweenStyle::PingPong;
  pulse->ease = gp::Ease::EaseInOut;
  combos.p2Player = &partnerPortrait;

  gp::GameObject* hint =
      &b.Picture("PartnerHint", screen, {kTopLeft, {200, -220}, {80, 80}}, "hint_arrow")
           ->gameObject();
  auto* spin = hint->AddComponent<gp::TweenRotation>();
  spin->from = gp::Vec3{0.f};
  spin->to = gp::Vec3{0.f, 0.f, 360.f};
  spin->duration = 2.f;
  spin->style = gp::TweenStyle::Loop;
  spin->SetEnabled(false);
  combos.hint = hint;

  combos.secondE_Hint =
      &b.Picture("OpponentPartnerHint", screen, {kTopRight, {-200, -220}, {80, 80}}, "hint_arrow")
           ->gameObject();
}

}  // namespace grapplore::kit
