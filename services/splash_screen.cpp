/*
 * Runs a fill bar and a delayed scene load side by side from one duration, so both end at about
 * the same time.
 */
#include "services/splash_screen.h"

#include "common/scene_names.h"
#include "platform/ui/image.h"

namespace grapplore {

namespace {
constexpr float kSimpleSplashSeconds = 4.f;
}  // namespace

void SplashScreen::Reflect(gp::ClassInfo& c) {
  c.Method("LoadNext", &SplashScreen::LoadNext);
}

void SplashScreen::Start() {
  Invoke("LoadNext", kSimpleSplashSeconds);
}

void SplashScreen::Update() {
  // Adds the frame's share of the duration: 0.02 s / 4 s = 0.005.
  if (auto* image = dynamic_cast<gp::Image*>(fillImage.Get()))
    image->SetFillAmount(image->fillAmount() + Time().deltaTime() / kSimpleSplashSeconds);
}

void SplashScreen::LoadNext() {
  engine().LoadScene(scene_names::MainMenu);
}

}  // namespace grapplore
