/*
 * Checks the order of component callbacks from scene build to teardown. Recorders push
 * "label.callback" strings into a shared Journal, which tests compare with the expected sequence,
 * often clearing it first to drop entries from an earlier phase. Trigger runs an action in the
 * middle of an Update, for cases where objects are spawned or destroyed during a frame. Waking and
 * enabling happen at once on a live object, but wait for the builder to return during a scene
 * build; Start and destruction wait for a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/engine/recorder.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;

// Runs a callback during its Update exactly once, on the frame it is told.
class Trigger : public Component {
  GP_COMPONENT(Trigger)
  std::function<void(Trigger&)> action;
  // Counts this component's own Updates from 1, so a Trigger that starts late also fires late.
  int fireOnUpdate = 1;
  int seen = 0;
  void Update() override {
    // The counter passes the target value once, so the action cannot repeat. An empty action is
    // skipped, since calling an empty std::function throws.
    if (++seen == fireOnUpdate && action) action(*this);
  }
};

// Passes both values through the constructor because AddComponent on a live object runs Awake
// before it returns; assigning them afterwards would lose the first entries.
Recorder* AddRecorder(GameObject* o, std::shared_ptr<Journal> j, std::string label) {
  return o->AddComponent<Recorder>(std::move(j), std::move(label));
}

// Waking waits until the builder returns, so objects made later in the build already exist when
// the first Awake runs. Awake and OnEnable come as a pair per component, not as two passes over
// the scene.
TEST(Lifecycle, SceneObjectsWakeAfterTheBuildInCreationOrderAndStartNextFrame) {
  Headless h;
  auto j = std::make_shared<Journal>();
  h.LoadScene("S", [&](Engine& e) {
    AddRecorder(e.CreateObject("A"), j, "a");
    j->push_back("built A");
    AddRecorder(e.CreateObject("B"), j, "b");
    j->push_back("built B");
  });
  EXPECT_THAT(*j,
              ElementsAre("built A", "built B", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
  j->clear();
  h.StepFrames(1);
  EXPECT_THAT(*j, ElementsAre("a.Start", "b.Start"));
}

TEST(Lifecycle, FrameOrderAndPhysicsStepCadence) {
  Headless h;
  auto j = std::make_shared<Journal>();
  Recorder* r = nullptr;
  h.LoadScene("S", [&](Engine& e) { r = AddRecorder(e.CreateObject("A"), j, "a"); });
  r->recordFrames = true;
  j->clear();
  // Two 1/60 s frames have passed: the accumulator holds one 0.02 s step.
  h.StepFrames(1);
  EXPECT_THAT(*j, ElementsAre("a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
  j->clear();
  // The first step left 0.0333 - 0.02 = 0.0133 s in the accumulator. Sixty frames add 1 s, and
  // 1.0133 / 0.02 gives 50 whole steps with a remainder.
  h.StepFrames(60);
  // One second of game time is fifty physics steps, whatever the frame rate.
  EXPECT_EQ(std::count(j->begin(), j->end(), "a.FixedUpdate"), 50);
  EXPECT_EQ(std::count(j->begin(), j->end(), "a.Update"), 60);
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
  Headless h;
  auto j = std::make_shared<Journal>();
  GameObject* sleeper = nullptr;
  GameObject* child = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    sleeper = e.CreateObject("Sleeper", nullptr, /*active=*/false);
    AddRecorder(sleeper, j, "s");
    // The child is active itself but held back by its parent, so it wakes together with the
    // parent.
    child = e.CreateObject("Child", sleeper);
    AddRecorder(child, j, "c");
  });
  h.StepFrames(3);
  EXPECT_TRUE(j->empty());
  EXPECT_FALSE(child->activeInHierarchy());

  // Waking happens inside SetActive, parent before child; the journal is compared before any frame
  // is stepped.
  sleeper->SetActive(true);
  EXPECT_THAT(*j, ElementsAre("s.Awake", "s.OnEnable", "c.Awake", "c.OnEnable"));
  j->clear();
  h.StepFrames(1);
  EXPECT_THAT(*j, ElementsAre("s.Start", "c.Start"));
  j->clear();

  // Both switches act immediately, so turning off and on between two frames still produces the
  // full disable and enable pairs.
  sleeper->SetActive(false);
  sleeper->SetActive(true);
  h.StepFrames(1);
  // Awake and Start are once per lifetime; only the enable pair repeats.
  EXPECT_THAT(*j, ElementsAre("s.OnDisable", "c.OnDisable", "s.OnEnable", "c.OnEnable"));
}

TEST(Lifecycle, ObjectsSpawnedOrActivatedMidFrameStartNextFrame) {
  Headless h;
  auto j = std::make_shared<Journal>();
  GameObject* dormant = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    dormant = e.CreateObject("Dormant", nullptr, false);
    AddRecorder(dormant, j, "d");
    auto* t = e.CreateObject("Spawner")->AddComponent<Trigger>();
    t->fireOnUpdate = 1;
    // Runs during a later Update, after the builder has returned. Capturing by reference works
    // because `j` and `dormant` belong to the test body; a local of the builder would dangle,
    // hence the engine is reached through `self`.
    t->action = [&](Trigger& self) {
      j->push_back("spawning");
      AddRecorder(self.engine().CreateObject("Spawned"), j, "n")->recordFrames = true;
      dormant->SetActive(true);
      j->push_back("spawned");
    };
  });
  // The Trigger starts and updates in this frame. The spawned Recorder logs frame callbacks too,
  // so the exact list below also shows that it got no Update yet.
  h.StepFrames(1);
  EXPECT_THAT(*j,
              ElementsAre("spawning", "n.Awake", "n.OnEnable", "d.Awake", "d.OnEnable", "spawned"));
  j->clear();
  h.StepFrames(1);
  // Starts follow the order in which the components were enabled.
  EXPECT_EQ(j->at(0), "n.Start");
  EXPECT_EQ(j->at(1), "d.Start");
  // Searched for instead of pinned to an index, since a physics step may come between the starts
  // and the updates.
  EXPECT_NE(std::find(j->begin(), j->end(), "n.Update"), j->end());
}

TEST(Lifecycle, DisabledComponentAwakesButNeitherEnablesNorStarts) {
  Headless h;
  auto j = std::make_shared<Journal>();
  Recorder* r = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    r = AddRecorder(e.CreateObject("A"), j, "a");
    // Disabled while the build is still running, before anything has woken, so no OnDisable is
    // recorded either.
    r->SetEnabled(false);
  });
  h.StepFrames(3);
  EXPECT_THAT(*j, ElementsAre("a.Awake"));
  EXPECT_EQ(r->updates, 0);
  // OnEnable follows the switch, and the next frame brings both Start and the first Update.
  r->SetEnabled(true);
  h.StepFrames(1);
  EXPECT_THAT(*j, ElementsAre("a.Awake", "a.OnEnable", "a.Start"));
  EXPECT_EQ(r->updates, 1);
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  Headless h;
  auto j = std::make_shared<Journal>();
  GameObject* parent = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    parent = e.CreateObject("P");
    AddRecorder(parent, j, "p");
    AddRecorder(e.CreateObject("K", parent), j, "k");
    auto* t = e.CreateObject("Killer")->AddComponent<Trigger>();
    // Waits for the second Update so that parent and child have started before they are destroyed.
    t->fireOnUpdate = 2;
    t->action = [&](Trigger& self) {
      self.engine().Destroy(parent);
      // Reading `parent` right after Destroy is valid because the object lives until the frame
      // ends.
      j->push_back(parent->isDestroyed() ? "gone" : "still here");
    };
  });
  // Taken while the objects exist; after the steps below the raw `parent` pointer dangles and only
  // these handles can be asked.
  Ref<GameObject> ref(parent);
  Ref<Recorder> child(parent->transform().GetChild(0)->gameObject().GetComponent<Recorder>());
  j->clear();
  h.StepFrames(2);
  // The whole subtree is disabled before any of it is destroyed, parent first in both passes.
  EXPECT_THAT(*j, ElementsAre("p.Start", "k.Start", "still here", "p.OnDisable", "k.OnDisable",
                              "p.OnDestroy", "k.OnDestroy"));
  EXPECT_FALSE(ref);
  EXPECT_EQ(child.Get(), nullptr);
  EXPECT_EQ(h.engine().Find("K"), nullptr);
}

TEST(Lifecycle, DestroyWithDelayCountsGameTime) {
  Headless h;
  GameObject* o = nullptr;
  h.LoadScene("S", [&](Engine& e) { o = e.CreateObject("Doomed"); });
  Ref<GameObject> ref(o);
  h.engine().Time().SetTimeScale(0.5f);
  h.engine().Destroy(o, 1.0f);
  h.StepSeconds(1.9);  // 0.95 s of game time
  EXPECT_TRUE(ref);
  // The total is now 2.1 s, or 1.05 s of game time, past the 1 s delay.
  h.StepSeconds(0.2);
  EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
  Headless h;
  auto j = std::make_shared<Journal>();
  GameObject* o = nullptr;
  Recorder* r = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    o = e.CreateObject("A");
    r = AddRecorder(o, j, "a");
  });
  Ref<Recorder> ref(r);
  // Given a component, Destroy removes just that one, and like an object it is gone once the frame
  // has ended.
  h.engine().Destroy(r);
  h.StepFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(o->components().empty());
  EXPECT_EQ(j->back(), "a.OnDestroy");
}

TEST(Lifecycle, EngineTeardownSaysGoodbye) {
  auto j = std::make_shared<Journal>();
  {
    // The inner scope ends the engine while the journal outside lives on to be read. The Recorder
    // was never started, yet it still gets both closing callbacks.
    Headless h;
    h.LoadScene("S", [&](Engine& e) { AddRecorder(e.CreateObject("A"), j, "a"); });
    j->clear();
  }
  EXPECT_THAT(*j, ElementsAre("a.OnDisable", "a.OnDestroy"));
}

// With no build in progress there is nothing to wait for, so the callbacks are complete without a
// frame being stepped.
TEST(Lifecycle, ComponentAddedToLiveObjectWakesAtOnce) {
  Headless h;
  auto j = std::make_shared<Journal>();
  GameObject* o = nullptr;
  h.LoadScene("S", [&](Engine& e) { o = e.CreateObject("A"); });
  AddRecorder(o, j, "late");
  EXPECT_THAT(*j, ElementsAre("late.Awake", "late.OnEnable"));
}

}  // namespace
}  // namespace gp::test

namespace gp::test {
namespace {

TEST(Lifecycle, ReEnablingDuringTheBuildWaitsForTheBuildToFinish) {
  Headless h;
  auto j = std::make_shared<Journal>();
  h.LoadScene("S", [&](Engine& e) {
    // Both switches happen before Awake and leave no trace of their own; only the final enabled
    // state counts when the build ends.
    auto* r = e.CreateObject("A")->AddComponent<Recorder>(j, "a");
    r->SetEnabled(false);
    r->SetEnabled(true);
    j->push_back("builder done");
  });
  EXPECT_THAT(*j, ElementsAre("builder done", "a.Awake", "a.OnEnable"));
}

}  // namespace
}  // namespace gp::test
