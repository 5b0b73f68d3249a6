/*
 * Waits out the splash time in a coroutine begun by Start, then loads the Adsinitialization scene.
 */
#include "services/load_level.h"

#include "common/scene_names.h"

namespace grapplore {

namespace {
constexpr float kSplashSeconds = 6.f;
}  // namespace

void LoadLevel::Start() {
  StartCoroutine(Wait());
}

gp::Coroutine LoadLevel::Wait() {
  co_await gp::WaitForSeconds(kSplashSeconds);
  engine().LoadScene(scene_names::Adsinitialization);
}

}  // namespace grapplore
