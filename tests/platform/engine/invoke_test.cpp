/*
 * Checks delayed calls made by method name: when they fire, in which clock, and what cancels or
 * drops them. Tests schedule methods on a Recorder in a one-object scene, move the headless engine
 * forward, and read its call counter or IsInvoking. Step lengths are chosen to stop just before
 * and just after a due time, so a call that comes too early or too late shows up in the count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/links.h"
#include "platform/engine/log.h"
#include "tests/platform/engine/recorder.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

struct Looper : Component {
  GP_COMPONENT(Looper)
  int n = 0;
  // Invoke looks methods up by registered name, so without this entry the call in Again() would
  // count as an unknown method.
  static void Reflect(ClassInfo& c) { c.Method("Again", &Looper::Again); }
  void Again() {
    ++n;
    // Rescheduling itself with no delay would never finish if new calls joined the pass already
    // running.
    Invoke("Again", 0.f);
  }
};

struct InvokeFixture {
  Headless h;
  GameObject* object = nullptr;
  Recorder* r = nullptr;
  InvokeFixture() {
    h.LoadScene("S", [&](Engine& e) {
      object = e.CreateObject("A");
      r = object->AddComponent<Recorder>();
    });
  }
};

struct ScaleCase {
  float timeScale;
  double delay;
  double realSecondsBefore;  // not yet called after this much real time
  double realSecondsAfter;   // called by then (negative: never within the run)
};

class InvokeAtTimeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(InvokeAtTimeScale, FiresAfterTheDelayInGameTime) {
  const ScaleCase c = GetParam();
  InvokeFixture f;
  f.h.engine().Time().SetTimeScale(c.timeScale);
  f.r->Invoke("Ping", static_cast<float>(c.delay));
  f.h.StepSeconds(c.realSecondsBefore);
  EXPECT_EQ(f.r->calls, 0);
  EXPECT_TRUE(f.r->IsInvoking("Ping"));
  if (c.realSecondsAfter < 0) {
    // Even at scale 0.000001 the 35 real seconds add only 0.000035 s of game time, far below the
    // 0.1 s delay.
    f.h.StepSeconds(30);
    EXPECT_EQ(f.r->calls, 0);
  } else {
    f.h.StepSeconds(c.realSecondsAfter - c.realSecondsBefore);
    EXPECT_EQ(f.r->calls, 1);
    EXPECT_FALSE(f.r->IsInvoking("Ping"));
  }
}

// "TimeScale0_5": the scale, with its trailing zeros dropped.
std::string ScaleCaseName(const ::testing::TestParamInfo<ScaleCase>& info) {
  std::string scale = std::to_string(info.param.timeScale);
  // to_string gives six decimals: "0.500000" becomes "0.5" and then "0_5", while "1.000000"
  // becomes "1." and loses its dot next. The dots have to go because test names may hold only
  // letters, digits and underscores.
  scale.erase(scale.find_last_not_of('0') + 1);
  if (scale.back() == '.') scale.pop_back();
  for (char& ch : scale)
    if (ch == '.') ch = '_';
  return "TimeScale" + scale;
}

INSTANTIATE_TEST_SUITE_P(Scales, InvokeAtTimeScale,
                         ::testing::Values(ScaleCase{1.f, 0.5, 0.48, 0.52},
                                           ScaleCase{0.5f, 0.5, 0.98, 1.02},
                                           ScaleCase{0.f, 0.5, 5.0, -1},
                                           // The revive offer's hold: effectively frozen.
                                           ScaleCase{0.000001f, 0.1, 5.0, -1}),
                         ScaleCaseName);

TEST(Invoke, ExactDelayIsDueOnTheFrameItElapses) {
  InvokeFixture f;
  f.r->Invoke("Ping", 0.5f);
  const double due = f.h.engine().Time().time() + 0.5;
  while (f.r->calls == 0) {
    // Ends the test if the call never comes; otherwise the loop would not stop.
    ASSERT_LT(f.h.engine().Time().time(), due + 0.1);
    f.h.StepFrames(1);
  }
  // Called in the first frame whose game time reached the due time, not one later.
  EXPECT_GE(f.h.engine().Time().time() + 1e-9, due);
  // One frame earlier the time was still short of the due time. The 1e-9 margins absorb rounding
  // from adding up frame lengths.
  EXPECT_LT(f.h.engine().Time().time() - f.h.frameSeconds(), due - 1e-9);
}

TEST(Invoke, RealtimeVariantRunsWhileTheGameIsHeld) {
  InvokeFixture f;
  f.h.engine().Time().SetTimeScale(0.f);
  f.r->InvokeRealtime("Ping", 1.f);
  f.h.StepSeconds(0.95);
  EXPECT_EQ(f.r->calls, 0);
  f.h.StepSeconds(0.1);
  EXPECT_EQ(f.r->calls, 1);
}

TEST(Invoke, StillRunsOnInactiveObjectsAndDisabledComponents) {
  InvokeFixture f;
  f.r->Invoke("Ping", 0.2f);
  f.r->SetEnabled(false);
  f.object->SetActive(false);
  f.h.StepSeconds(0.3);
  EXPECT_EQ(f.r->calls, 1);
}

TEST(Invoke, SeveralPendingOfOneNameRunInOrderAndCancelTogether) {
  InvokeFixture f;
  auto j = std::make_shared<Journal>();
  f.r->journal = j;
  f.r->Invoke("TakeInt", 0.3f);
  f.r->Invoke("Ping", 0.1f);
  f.r->Invoke("Ping", 0.1f);  // same due time: both run, first scheduled first
  f.r->Invoke("Ping", 0.2f);
  f.h.StepSeconds(0.15);
  EXPECT_EQ(f.r->calls, 2);
  EXPECT_TRUE(f.r->IsInvoking("Ping"));
  // Two Pings ran at 0.1 and the one due at 0.2 is still waiting, so this must drop that one and
  // leave TakeInt alone.
  f.r->CancelInvoke("Ping");
  EXPECT_FALSE(f.r->IsInvoking("Ping"));
  EXPECT_TRUE(f.r->IsInvoking("TakeInt"));
  EXPECT_TRUE(f.r->IsInvoking());
  f.h.StepSeconds(0.3);
  EXPECT_EQ(f.r->calls, 2);
  EXPECT_EQ(j->back(), "r.TakeInt");
  EXPECT_FALSE(f.r->IsInvoking());
}

TEST(Invoke, FirstScheduledWinsWhenLaterOnesAreCancelledOnSight) {
  // The match manager's pattern: schedule every frame while waiting, cancel once it has fired.
  InvokeFixture f;
  int fired = 0;
  while (f.h.engine().Time().time() < 1.0) {
    // This check comes before scheduling, so once a call has fired the loop cancels the rest and
    // queues no more. Left alone, the Pings queued in later frames would fire one after another.
    if (f.r->calls > fired) {
      fired = f.r->calls;
      f.r->CancelInvoke("Ping");
    }
    if (fired == 0) f.r->Invoke("Ping", 0.5f);
    f.h.StepFrames(1);
  }
  EXPECT_EQ(f.r->calls, 1);
}

TEST(Invoke, RepeatingKeepsItsRhythmUntilCancelled) {
  InvokeFixture f;
  f.r->InvokeRepeating("Ping", 0.5f, 0.25f);
  f.h.StepSeconds(0.49);
  EXPECT_EQ(f.r->calls, 0);
  f.h.StepSeconds(1.0);  // t = 1.49: calls at 0.5, 0.75, 1.0, 1.25
  EXPECT_EQ(f.r->calls, 4);
  f.r->CancelInvoke("Ping");
  // Calls at 1.5, 1.75, 2.0 and 2.25 would fall into this second if the repeat were still
  // scheduled.
  f.h.StepSeconds(1.0);
  EXPECT_EQ(f.r->calls, 4);
}

TEST(InvokeDeathTest, AnUnknownMethodFailsWhenScheduled) {
  // This style runs the dying statement in a freshly started process, which is more dependable
  // than a plain fork when threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  InvokeFixture f;
  EXPECT_DEATH(f.r->Invoke("EnableRandomGroundWeapon", 0.1f),
               "link: Recorder on 'A' has no method 'EnableRandomGroundWeapon'");
}

TEST(Invoke, AnUnknownMethodIsLoggedAndNotScheduledWhenLinksAreNotFatal) {
  InvokeFixture f;
  // Must come before Invoke, which otherwise ends the process on an unknown name, as the test
  // above expects.
  SetLinkFailureFatal(false);
  f.r->Invoke("EnableRandomGroundWeapon", 0.1f);
  EXPECT_EQ(f.h.log().Count("has no method 'EnableRandomGroundWeapon'", spdlog::level::err), 1);
  EXPECT_FALSE(f.r->IsInvoking("EnableRandomGroundWeapon"));
  EXPECT_EQ(f.h.engine().invokes().pendingCount(), 0u);
  f.h.StepSeconds(0.2);
  EXPECT_EQ(f.h.log().Count("EnableRandomGroundWeapon"), 1) << "nothing more when it would be due";
}

TEST(Invoke, DroppedWhenTheComponentIsDestroyed) {
  InvokeFixture f;
  f.r->Invoke("Ping", 0.2f);
  f.h.engine().Destroy(f.object);
  f.h.StepSeconds(0.5);  // must not touch the freed component
  EXPECT_EQ(f.h.engine().invokes().pendingCount(), 0u);
}

TEST(Invoke, ZeroDelayFromUpdateRunsThatFrameButSelfReinvokeWaits) {
  Headless h;
  Looper* l = nullptr;
  h.LoadScene("S", [&](Engine& e) { l = e.CreateObject("L")->AddComponent<Looper>(); });
  l->Invoke("Again", 0.f);
  h.StepFrames(1);
  EXPECT_EQ(l->n, 1);
  h.StepFrames(3);
  // One call in each of the four frames: a call scheduled from inside Again() waits for the next
  // frame.
  EXPECT_EQ(l->n, 4);
}

}  // namespace
}  // namespace gp::test
