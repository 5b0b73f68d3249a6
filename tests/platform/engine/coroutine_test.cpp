/*
 * Checks when an engine coroutine starts, resumes and ends. A Sequencer component holds coroutine
 * bodies that append to its steps list around their waits; a test starts one, moves a headless
 * engine on by seconds or frames, and compares the list with what should have run by then. The
 * CoroutineKilled suite ends a suspended coroutine in several ways and also watches a flag set by
 * a local's destructor, which tells a frame that was freed from one that merely stopped resuming.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "tests/platform/engine/recorder.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;

// Sets a flag when destroyed, so tests can tell "destroyed" from "still suspended".
struct Guard {
  bool* flag;
  ~Guard() { *flag = true; }
};

class Sequencer : public Component {
  GP_COMPONENT(Sequencer)
  std::vector<std::string> steps;
  bool destroyed = false;
  bool* frameGone = nullptr;  // outlives the component, for tests that destroy it

  Coroutine GameSeconds(double s) {
    // The pointer is read when the body begins, so frameGone has to be set before StartCoroutine.
    // The guard lives in the coroutine frame, so its destructor runs on normal completion and also
    // when a suspended frame is destroyed.
    Guard g{frameGone ? frameGone : &destroyed};
    steps.push_back("begin");
    co_await WaitForSeconds(s);
    steps.push_back("after game wait");
  }
  Coroutine RealSeconds(double s) {
    steps.push_back("begin");
    co_await WaitForSecondsRealtime(s);
    steps.push_back("after real wait");
  }
  Coroutine Frames() {
    steps.push_back("f0");
    co_await NextFrame();
    steps.push_back("f1");
    co_await NextFrame();
    steps.push_back("f2");
  }
  Coroutine Until(bool* flag) {
    // The flag is read through the pointer at each check, so the caller's variable must outlive
    // the wait.
    co_await WaitUntil([flag] { return *flag; });
    steps.push_back("until");
  }
  Coroutine DeactivatesItself() {
    steps.push_back("before");
    gameObject().SetActive(false);
    steps.push_back("runs to its next wait");
    co_await NextFrame();
    steps.push_back("never");
  }
};

struct CoFixture {
  Headless h;
  GameObject* object = nullptr;
  Sequencer* s = nullptr;
  CoFixture() {
    h.LoadScene("S", [&](Engine& e) {
      object = e.CreateObject("A");
      s = object->AddComponent<Sequencer>();
    });
  }
};

TEST(Coroutine, BodyRunsAtOnceUpToItsFirstWait) {
  CoFixture f;
  f.s->StartCoroutine(f.s->GameSeconds(1.0));
  EXPECT_THAT(f.s->steps, ElementsAre("begin"));
  f.h.StepSeconds(0.95);
  EXPECT_THAT(f.s->steps, ElementsAre("begin"));
  // 0.95 s falls just short of the 1 s wait; this brings the total to 1.05 s, just past it.
  f.h.StepSeconds(0.1);
  EXPECT_THAT(f.s->steps, ElementsAre("begin", "after game wait"));
  EXPECT_TRUE(f.s->destroyed);  // finished frames are freed
  EXPECT_EQ(f.h.engine().coroutines().runningCount(), 0u);
}

TEST(Coroutine, GameWaitStopsAtTimeScaleZeroRealWaitDoesNot) {
  CoFixture f;
  f.h.engine().Time().SetTimeScale(0.f);
  Sequencer* other = f.object->AddComponent<Sequencer>();
  f.s->StartCoroutine(f.s->GameSeconds(0.5));
  other->StartCoroutine(other->RealSeconds(0.5));
  f.h.StepSeconds(2.0);
  EXPECT_THAT(f.s->steps, ElementsAre("begin"));
  EXPECT_THAT(other->steps, ElementsAre("begin", "after real wait"));
}

TEST(Coroutine, NextFrameResumesOncePerFrame) {
  CoFixture f;
  f.s->StartCoroutine(f.s->Frames());
  EXPECT_THAT(f.s->steps, ElementsAre("f0"));
  f.h.StepFrames(1);
  EXPECT_THAT(f.s->steps, ElementsAre("f0", "f1"));
  f.h.StepFrames(1);
  EXPECT_THAT(f.s->steps, ElementsAre("f0", "f1", "f2"));
}

TEST(Coroutine, WaitUntilChecksEachFrame) {
  CoFixture f;
  bool ready = false;
  f.s->StartCoroutine(f.s->Until(&ready));
  f.h.StepFrames(5);
  EXPECT_TRUE(f.s->steps.empty());
  ready = true;
  f.h.StepFrames(1);
  EXPECT_THAT(f.s->steps, ElementsAre("until"));
}

struct KillCase {
  const char* name;
  std::function<void(CoFixture&, CoroutineId)> kill;
};

class CoroutineKilled : public ::testing::TestWithParam<KillCase> {};

TEST_P(CoroutineKilled, IsDestroyedNotResumed) {
  CoFixture f;
  bool frameGone = false;
  f.s->frameGone = &frameGone;
  // Tests false once the object is gone, which keeps the check below from touching a destroyed
  // object or its Sequencer.
  Ref<GameObject> object(f.object);
  const CoroutineId id = f.s->StartCoroutine(f.s->GameSeconds(0.5));
  f.h.StepSeconds(0.1);
  // The kill comes 0.1 s into a 0.5 s wait, so the coroutine is suspended with about 0.4 s left.
  GetParam().kill(f, id);
  f.h.StepFrames(1);
  EXPECT_TRUE(frameGone);
  EXPECT_EQ(f.h.engine().coroutines().runningCount(), 0u);
  if (object) {
    object->SetActive(true);
    if (auto* p = object->transform().parent()) p->gameObject().SetActive(true);
    // A full second is well past the 0.4 s left, so a wait that had survived would add its second
    // step here.
    f.h.StepSeconds(1.0);
    EXPECT_THAT(f.s->steps, ElementsAre("begin"));  // reactivation does not bring it back
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CoroutineKilled,
    ::testing::Values(
        KillCase{"Deactivated", [](CoFixture& f, CoroutineId) { f.object->SetActive(false); }},
        KillCase{"ParentDeactivated",
                 [](CoFixture& f, CoroutineId) {
                   GameObject* p = f.h.engine().CreateObject("Parent");
                   // The object itself is not switched off here, only its parent, which is why the
                   // test reactivates both.
                   f.object->transform().SetParent(&p->transform());
                   p->SetActive(false);
                 }},
        KillCase{"Stopped", [](CoFixture& f, CoroutineId id) { f.s->StopCoroutine(id); }},
        KillCase{"StopAll", [](CoFixture& f, CoroutineId) { f.s->StopAllCoroutines(); }},
        KillCase{"Destroyed", [](CoFixture& f, CoroutineId) { f.h.engine().Destroy(f.object); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Coroutine, DisablingTheComponentAloneKeepsItRunning) {
  CoFixture f;
  f.s->StartCoroutine(f.s->GameSeconds(0.2));
  f.s->SetEnabled(false);
  f.h.StepSeconds(0.3);
  EXPECT_THAT(f.s->steps, ElementsAre("begin", "after game wait"));
}

TEST(Coroutine, DeactivatingItsOwnObjectEndsItAtTheNextWait) {
  CoFixture f;
  f.s->StartCoroutine(f.s->DeactivatesItself());
  // The body switched the object off inside StartCoroutine. Switching it on again before any frame
  // runs shows that reactivation does not save the coroutine.
  f.object->SetActive(true);
  f.h.StepFrames(3);
  EXPECT_THAT(f.s->steps, ElementsAre("before", "runs to its next wait"));
  EXPECT_EQ(f.h.engine().coroutines().runningCount(), 0u);
}

TEST(Coroutine, StartingOnAnInactiveObjectLogsAnError) {
  CoFixture f;
  f.object->SetActive(false);
  // An id of 0 means nothing was started. The empty list also shows that calling Frames() runs
  // none of its body by itself.
  EXPECT_EQ(f.s->StartCoroutine(f.s->Frames()), 0u);
  EXPECT_TRUE(f.s->steps.empty());
  EXPECT_EQ(f.h.log().Count("inactive", spdlog::level::err), 1);
}

}  // namespace
}  // namespace gp::test
