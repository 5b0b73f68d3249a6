/*
 * Answers the screens that services put over the game, in a fixed order: a shown ad, a break
 * before an ad, the no-internet panel, the privacy notice and the rating popup. BeforeFrame
 * handles the first one open and returns true to hold back the rest of the autopilot. The timed
 * taps go through TapAfter, which measures how long a screen has been up with a timer belonging to
 * that screen. A timer below zero is not running, and BeforeFrame resets it when its screen is
 * gone.
 */
#include "app/autopilot_services.h"

#include "common/service_paths.h"
#include "platform/input/input.h"
#include "platform/services/ads.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "services/rate_us_popup.h"

namespace grapplore {

namespace {
gp::GameObject* Open(gp::Engine& engine, std::string_view path) {
  gp::GameObject* o = engine.Find(path);
  return o && o->activeInHierarchy() ? o : nullptr;
}

// The canvas may exist with nothing on it, so an active child is what counts as an open break.
bool AnyBreakOpen(gp::Engine& engine) {
  gp::GameObject* canvas = engine.Find(paths::kAdBreakCanvas);
  if (!canvas) return false;
  for (int i = 0; i < canvas->transform().childCount(); ++i)
    if (canvas->transform().GetChild(i)->gameObject().activeInHierarchy()) return true;
  return false;
}
}  // namespace

// Returns true whether or not it tapped, because the screen holds the game either way. With a wait
// of 1.5 and a screen first seen at 10.0, the tap goes out on the first call at 11.5 or later; the
// timer then starts afresh in case the screen stays.
bool ServicesPilot::TapAfter(gp::Engine& engine, const std::string& path, double& since,
                             double wait) {
  const double now = engine.Time().realtimeSinceStartup();
  if (since < 0) since = now;
  if (now - since < wait) return true;
  gp::GameObject* button = Open(engine, path);
  if (!button) return true;
  auto rect = gp::CanvasRectOf(*button);
  if (!rect) return true;
  at_ = rect->Center();
  engine.GetSystem<gp::Input>().PushPointer(gp::PointerPhase::Down, at_);
  fingerDown_ = true;
  since = -1;
  return true;
}

bool ServicesPilot::BeforeFrame(gp::Engine& engine) {
  if (fingerDown_) {
    engine.GetSystem<gp::Input>().PushPointer(gp::PointerPhase::Up, at_);
    fingerDown_ = false;
    return true;
  }
  // A shown ad covers everything: watch it to the end of its count-down, then close it.
  if (Open(engine, paths::kAdOverlay)) {
    auto& net = engine.GetSystem<gp::SimulatedAdNetwork>();
    if (net.countdownLeft() > 0) {
      // Kept reset during the count-down, so afterAdSeconds is measured from its end.
      adDoneSince_ = -1;
      return true;
    }
    return TapAfter(engine, std::string(paths::kAdClose), adDoneSince_, settings_.afterAdSeconds);
  }
  adDoneSince_ = -1;
  if (AnyBreakOpen(engine)) return true;  // the ad follows the break by itself

  if (Open(engine, paths::kNoInternetPanel)) {
    // Headless frames outrun the network, so the wall clock also has to have run out: a probe
    // that takes its whole time-out still gets its answer in.
    const auto now = std::chrono::steady_clock::now();
    // Starts the wall clock only at the first sight of the panel. A tap also sets offlineSince_
    // back to -1, but by then offlineRetries_ is at least 1, so the start is kept.
    if (offlineRetries_ == 0 && offlineSince_ < 0) offlineWallStart_ = now;
    const std::chrono::duration<double> held = now - offlineWallStart_;
    // Both limits must be met: with the defaults, ten retries made in 5 wall seconds still go on
    // retrying until 30 have passed.
    if (offlineRetries_ >= settings_.giveUpAfterRetries &&
        held.count() >= settings_.giveUpAfterWallSeconds) {
      gaveUpOffline_ = true;
      return true;
    }
    TapAfter(engine, std::string(paths::kNoInternetRetry), offlineSince_,
             settings_.retryEverySeconds);
    // TapAfter's result does not tell whether it tapped, so the finger does; a wait or an absent
    // button is not counted as a retry.
    if (fingerDown_) ++offlineRetries_;
    return true;
  }
  // Seeing the panel gone ends the count, so a later outage gets its full number of retries.
  offlineSince_ = -1;
  offlineRetries_ = 0;
  if (Open(engine, paths::kPrivacyNotice))
    return TapAfter(engine, std::string(paths::kPrivacyAgree), noticeSince_, settings_.readSeconds);
  noticeSince_ = -1;
  if (RateUsPopup* popup = RateUsPopup::Instance.Get();
      popup && popup->ratePanel && popup->ratePanel->activeInHierarchy() && popup->laterButton)
    return TapAfter(engine, popup->laterButton->gameObject().Path(), rateSince_,
                    settings_.readSeconds);
  rateSince_ = -1;
  return false;
}

}  // namespace grapplore
