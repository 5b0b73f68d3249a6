/*
 * Checks when the render system draws within a frame and how it swaps and resizes its backends.
 * Components and a recording backend write into one shared journal, so a test can compare the
 * exact order of late updates, destruction, scene building and drawing. The journal is held by
 * shared_ptr because backends and components may still write to it while the engine is torn down,
 * after the test's own handle is gone. Frame numbers in the journal count from the engine's start,
 * including the frame LoadScene uses.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/render/render_system.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

// Writes its late pass and its end into the journal; on the frame it is told, it destroys a
// victim object and asks for the next scene.
class FrameEnd : public Component {
  GP_COMPONENT(FrameEnd)
  std::shared_ptr<Journal> journal;
  // Compared with this component's own count of late passes, not with the engine's frame number;
  // the count starts at 1, so -1 never matches.
  int endSceneOnFrame = -1;
  GameObject* victim = nullptr;
  int lateUpdates = 0;

  void LateUpdate() override {
    journal->push_back("LateUpdate " + std::to_string(engine().Time().frameCount()));
    if (++lateUpdates == endSceneOnFrame) {
      // Both calls are only requests: the object's end and the scene change happen after the late
      // pass, but before the same frame is drawn. The victim must be set whenever endSceneOnFrame
      // is.
      engine().Destroy(victim);
      engine().LoadScene("Next");
    }
  }
};

class Victim : public Component {
  GP_COMPONENT(Victim)
  std::shared_ptr<Journal> journal;
  void OnDestroy() override { journal->push_back("OnDestroy"); }
};

class Arrival : public Component {
  GP_COMPONENT(Arrival)
  std::shared_ptr<Journal> journal;
  // The builder sets the journal after AddComponent, which works because Awake runs only once the
  // scene has been built.
  void Awake() override { journal->push_back("Awake"); }
};

// Notes each frame it draws (with the scene it sees and whether "Doomed" is still there), each
// resize and its own end.
class RecordingBackend : public RenderBackend {
 public:
  RecordingBackend(std::shared_ptr<Journal> journal, std::string name)
      : journal_(std::move(journal)), name_(std::move(name)) {}
  ~RecordingBackend() override { journal_->push_back(name_ + " destroyed"); }

  std::string_view Name() const override { return name_; }
  void Resize(FrameSize size) override {
    journal_->push_back(name_ + " resized " + std::to_string(size.width) + "x" +
                        std::to_string(size.height));
  }
  void RenderFrame(const Engine& engine) override {
    std::string line = name_ + " frame " + std::to_string(engine.Time().frameCount());
    // With no scene loaded the name is empty and the line ends at the frame number, as in "first
    // frame 3".
    if (!engine.activeSceneName().empty()) line += " in " + engine.activeSceneName();
    if (engine.Find("Doomed")) line += " with Doomed";
    journal_->push_back(line);
  }

 private:
  std::shared_ptr<Journal> journal_;
  std::string name_;
};

// Gives null when some other backend is installed. The pointer is good only until the next
// SetBackend, which destroys the old backend.
NullRenderBackend* NullBackend(RenderSystem& render) {
  return dynamic_cast<NullRenderBackend*>(&render.backend());
}

TEST(RenderSystem, TheNullBackendIsTheDefaultAndDrawsEachFrameOnce) {
  Headless h;
  RenderSystem& render = h.engine().GetSystem<RenderSystem>();
  NullRenderBackend* null = NullBackend(render);
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(null->Name(), "null");
  EXPECT_EQ(null->framesRendered(), 0);
  h.StepFrames(7);
  EXPECT_EQ(null->framesRendered(), 7);
  h.LoadScene("Empty", [](Engine&) {});
  // LoadScene steps one frame itself: 7 + 1 = 8.
  EXPECT_EQ(null->framesRendered(), 8) << "a frame that loads a scene is drawn once too";
}

TEST(RenderSystem, TheBackendDrawsAfterLateUpdateDestructionAndTheSceneLoad) {
  Headless h;
  auto journal = std::make_shared<Journal>();
  h.engine().RegisterScene("Next", 7, [journal](Engine& e) {
    journal->push_back("build Next");
    e.CreateObject("Arrival")->AddComponent<Arrival>()->journal = journal;
  });
  h.LoadScene("First", [journal](Engine& e) {
    GameObject* doomed = e.CreateObject("Doomed");
    doomed->AddComponent<Victim>()->journal = journal;
    auto* end = e.CreateObject("End")->AddComponent<FrameEnd>();
    end->journal = journal;
    end->victim = doomed;
    // The scene is built at the end of frame 1, so End has its first late pass on frame 2 and its
    // second, the one that ends the scene, on frame 3.
    end->endSceneOnFrame = 2;
  });
  h.engine().GetSystem<RenderSystem>().SetBackend(
      std::make_unique<RecordingBackend>(journal, "recorder"));
  journal->clear();

  h.StepFrames(3);
  // Frame 3 is drawn once, already in Next and without Doomed. FrameEnd went with the old scene,
  // so frame 4 leaves only a draw.
  EXPECT_THAT(*journal, ElementsAre("LateUpdate 2", "recorder frame 2 in First with Doomed",
                                    "LateUpdate 3", "OnDestroy", "build Next", "Awake",
                                    "recorder frame 3 in Next", "recorder frame 4 in Next"));
}

TEST(RenderSystem, InstallingABackendDestroysTheOldOneAndPassesTheSizeOn) {
  Headless h;
  auto journal = std::make_shared<Journal>();
  RenderSystem& render = h.engine().GetSystem<RenderSystem>();
  h.StepFrames(2);
  EXPECT_EQ(NullBackend(render)->size(), std::nullopt) << "no size until a front-end has one";

  render.SetBackend(std::make_unique<RecordingBackend>(journal, "first"));
  EXPECT_EQ(render.backend().Name(), "first");
  h.StepFrames(1);
  render.Resize({1280, 720});
  // Leaves the stored size alone and does not reach the backend, so the journal shows a single
  // resize for "first".
  render.Resize({0, 720});  // a minimised window: not a size to draw at
  EXPECT_EQ(render.size(), (FrameSize{1280, 720}));
  render.SetBackend(std::make_unique<RecordingBackend>(journal, "second"));
  h.StepFrames(1);
  // The two null-backend frames make this frame 3. The old backend is destroyed before the new one
  // gets the stored size, and that size arrives before the first draw.
  EXPECT_THAT(*journal, ElementsAre("first frame 3", "first resized 1280x720", "first destroyed",
                                    "second resized 1280x720", "second frame 4"));
  EXPECT_TRUE(h.log().Contains("ignoring a drawable size of 0x720"));

  journal->clear();
  render.SetBackend(nullptr);
  EXPECT_THAT(*journal, ElementsAre("second destroyed"));
  NullRenderBackend* null = NullBackend(render);
  ASSERT_NE(null, nullptr) << "taking a backend away puts the null one back";
  EXPECT_EQ(null->size(), (FrameSize{1280, 720}));
  h.StepFrames(2);
  // The null backend is a new one, so it counts from zero, though it was handed the size kept by
  // the render system.
  EXPECT_EQ(null->framesRendered(), 2);
}

// The early system is asked for after the render system and still runs first, so drawing last does
// not depend on the order of creation.
TEST(RenderSystem, DrawsLastInTheRenderPhase) {
  struct Early : EngineSystem {
    using EngineSystem::EngineSystem;
    void Render() override { journal->push_back("early system"); }
    std::shared_ptr<Journal> journal;
  };
  Headless h;
  auto journal = std::make_shared<Journal>();
  h.engine().GetSystem<RenderSystem>().SetBackend(
      std::make_unique<RecordingBackend>(journal, "recorder"));
  // Must be set before the first step, as Render dereferences it.
  h.engine().GetSystem<Early>().journal = journal;
  h.StepFrames(1);
  EXPECT_THAT(*journal, ElementsAre("early system", "recorder frame 1"));
}

}  // namespace
}  // namespace gp::test
