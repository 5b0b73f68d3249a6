#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace gp::test {
namespace {

struct Late : EngineSystem {
  using EngineSystem::EngineSystem;
  int frames = 0;
  void BeginFrame() override { ++frames; }
};

// Asks for another system from inside a hook, the way a click listener or an animation event
// may use a facility for the first time.
struct Asker : EngineSystem {
  using EngineSystem::EngineSystem;
  int Order() const override { return -10; }
  bool asked = false;
  void BeginFrame() override {
    if (!asked) {
      asked = true;
      engine().GetSystem<Late>();
    }
  }
};

TEST(Systems, OneMadeDuringAFrameIsUsableAtOnceAndJoinsTheHooksNextFrame) {
  Headless h;
  h.engine().GetSystem<Asker>();
  h.StepFrames(1);
  Late* late = h.engine().FindSystem<Late>();
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->frames, 0);
  h.StepFrames(2);
  EXPECT_EQ(late->frames, 2);
}

}  // namespace
}  // namespace gp::test
