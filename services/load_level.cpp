#include "services/load_level.h"

#include "common/scene_names.h"
#include "platform/ui/image.h"
#include "services/firebase_initializer.h"

namespace grapplore {

namespace {
constexpr float kSplashSeconds = 6.f;
constexpr float kFetchAfter = 4.f;
constexpr float kMenuAfterFetch = 6.f;
constexpr float kChangeSceneSeconds = 1.f;
constexpr float kSimpleSplashSeconds = 4.f;
constexpr float kGdprSeconds = 7.f;
}  // namespace

void LoadLevel::Start() {
  StartCoroutine(Wait());
}

gp::Coroutine LoadLevel::Wait() {
  co_await gp::WaitForSeconds(kSplashSeconds);
  engine().LoadScene(scene_names::Adsinitialization);
}

void SplashLoadingNew::Start() {
  StartCoroutine(Sequence());
}

gp::Coroutine SplashLoadingNew::Sequence() {
  co_await gp::WaitForSeconds(kFetchAfter);
  if (FirebaseInitializer* config = FirebaseInitializer::instance.Get()) config->FetchFireBase();
  co_await gp::WaitForSeconds(kMenuAfterFetch);
  engine().LoadScene(scene_names::MainMenu);
}

gp::Coroutine SplashLoadingNew::ChangeScene() {
  co_await gp::WaitForSeconds(kChangeSceneSeconds);
  engine().LoadScene(scene_names::MainMenu);
}

void SplashScreen::Reflect(gp::ClassInfo& c) {
  c.Method("LoadNext", &SplashScreen::LoadNext);
}

void SplashScreen::Start() {
  Invoke("LoadNext", kSimpleSplashSeconds);
}

void SplashScreen::Update() {
  if (auto* image = dynamic_cast<gp::Image*>(fillImage.Get()))
    image->SetFillAmount(image->fillAmount() + Time().deltaTime() / kSimpleSplashSeconds);
}

void SplashScreen::LoadNext() {
  engine().LoadScene(scene_names::MainMenu);
}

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
