// The three services of the start-up scene outlive every scene of the game: loaded in turn,
// twice over, each scene leaves them where they were, roots and the one instance of their kind.
#include <gtest/gtest.h>

#include "common/scene_names.h"
#include "services/ad_manager_app_lovin.h"
#include "services/firebase_initializer.h"
#include "services/internet_guard.h"
#include "tests/services/session_fixture.h"

namespace grapplore::test {
namespace {

TEST(LastingServices, EverySceneLoadedTwiceLeavesEachServiceTheOneInstance) {
  Session s;
  ASSERT_TRUE(s.StartToMainMenu());
  gp::Ref<AdManagerAppLovin> ads = AdManagerAppLovin::Instance;
  gp::Ref<FirebaseInitializer> config = FirebaseInitializer::instance;
  gp::Ref<InternetGuard> guard = InternetGuard::Instance;
  ASSERT_TRUE(ads && config && guard);
  gp::Ref<gp::GameObject> panel = guard->noInternetPanel;
  ASSERT_TRUE(panel);

  for (int round = 0; round < 2; ++round)
    for (const SceneEntry& scene : kScenes) {
      SCOPED_TRACE(std::string(scene.name) + ", round " + std::to_string(round + 1));
      s.Load(scene.name);
      s.Run(1.0);
      ASSERT_EQ(s.scene(), scene.name);
      EXPECT_EQ(AdManagerAppLovin::Instance.Get(), ads.Get());
      EXPECT_EQ(FirebaseInitializer::instance.Get(), config.Get());
      EXPECT_EQ(InternetGuard::Instance.Get(), guard.Get());
      ASSERT_TRUE(ads && config && guard) << "a service went with the scene";
      for (gp::GameObject* o : {&ads->gameObject(), &config->gameObject(), &guard->gameObject()}) {
        EXPECT_EQ(o->transform().parent(), nullptr) << o->name() << " was moved under the scene";
        EXPECT_TRUE(o->activeInHierarchy()) << o->name();
      }
      EXPECT_EQ(s.engine().FindObjectsOfType<AdManagerAppLovin>().size(), 1u);
      EXPECT_EQ(s.engine().FindObjectsOfType<FirebaseInitializer>().size(), 1u);
      EXPECT_EQ(s.engine().FindObjectsOfType<InternetGuard>().size(), 1u);
      EXPECT_TRUE(panel) << "the guard's panel went with the scene";
    }
}

}  // namespace
}  // namespace grapplore::test
