/*
 * Runs the splash as one coroutine that Start launches: wait, request the configuration, wait
 * again, load the menu.
 */
#include "services/splash_loading_new.h"

#include "common/scene_names.h"
#include "services/firebase_initializer.h"

namespace grapplore {

namespace {
constexpr float kFetchAfter = 4.f;
constexpr float kMenuAfterFetch = 6.f;
constexpr float kChangeSceneSeconds = 1.f;
}  // namespace

void SplashLoadingNew::Start() {
  StartCoroutine(Sequence());
}

gp::Coroutine SplashLoadingNew::Sequence() {
  co_await gp::WaitForSeconds(kFetchAfter);
  // Without an initializer the fetch is skipped, but the menu still loads on time, as no result is
  // checked here.
  if (FirebaseInitializer* config = FirebaseInitializer::instance.Get()) config->FetchFireBase();
  co_await gp::WaitForSeconds(kMenuAfterFetch);
  engine().LoadScene(scene_names::MainMenu);
}

gp::Coroutine SplashLoadingNew::ChangeScene() {
  co_await gp::WaitForSeconds(kChangeSceneSeconds);
  engine().LoadScene(scene_names::MainMenu);
}

}  // namespace grapplore
