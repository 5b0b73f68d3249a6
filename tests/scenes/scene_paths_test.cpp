// The paths that the autopilot, the scripts and the tests reach "GamePlay" objects by, held to
// the built scene: each names exactly one object, shown or hidden.
#include <gtest/gtest.h>

#include <string>

#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "scenes/scenes.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

TEST(ScenePaths, EachNamesExactlyOneObjectOfTheBuiltGamePlay) {
  gp::test::Headless h(3);
  RegisterScenes(h.engine());
  h.engine().LoadScene(scene_names::GamePlay);
  h.StepFrames(1);
  ASSERT_EQ(h.engine().activeSceneName(), scene_names::GamePlay);
  // Find sees active objects only, and most of these wait hidden for their moment.
  const auto objects = h.engine().AllObjects();
  for (std::string_view path : paths::kAll) {
    int named = 0;
    for (const gp::GameObject* o : objects)
      if (o->Path() == path) ++named;
    EXPECT_EQ(named, 1) << "\"" << path << "\" names " << named << " objects of the built scene";
  }
}

}  // namespace
}  // namespace grapplore
