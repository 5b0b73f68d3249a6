/*
 * Schedules Load by its reflected name at start; the scene name is read only when the delay has
 * passed.
 */
#include "services/start_game_with_gdpr.h"

namespace grapplore {

namespace {
constexpr float kGdprSeconds = 7.f;
}  // namespace

void StartGameWithGDPR::Reflect(gp::ClassInfo& c) {
  c.Method("Load", &StartGameWithGDPR::Load);
}

void StartGameWithGDPR::Start() {
  Invoke("Load", kGdprSeconds);
}

void StartGameWithGDPR::Load() {
  engine().LoadScene(nextSceneName);
}

}  // namespace grapplore
