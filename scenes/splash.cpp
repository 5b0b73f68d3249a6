/*
 * Builds the splash scene: a root that carries LoadLevel, and below it a canvas to which the title
 * is added after the backdrop, so both share one parent.
 */
#include "scenes/scenes.h"

#include "platform/ui/ui.h"
#include "scenes/kit.h"
#include "services/load_level.h"

namespace grapplore {

namespace {
constexpr kit::Place kTitle{kit::kCentre, {0, 80}, {1400, 200}};
}  // namespace

void BuildSplash(gp::Engine& e) {
  kit::Kit b(e);
  gp::GameObject* root = b.Obj("Splash");
  root->AddComponent<LoadLevel>();
  gp::GameObject* canvas = b.Obj("SplashCanvas", root);
  canvas->AddComponent<gp::Canvas>();
  b.Backdrop("Backdrop", canvas, "splash_backdrop");
  b.Label("Title", canvas, kTitle, "GRAPPLORE", 140);
}

}  // namespace grapplore
