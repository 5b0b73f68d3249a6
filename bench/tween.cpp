// Cost of the tween phase: a frame with many running tweens or path followers, and the
// Begin-a-new-tween call that camera code makes on every step.
#include <benchmark/benchmark.h>

#include "platform/tween/path_follower.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "tests/support/headless.h"

namespace {

void BM_FrameWithTweens(benchmark::State& state) {
  gp::test::Headless h;
  const int n = static_cast<int>(state.range(0));
  h.LoadScene("Bench", [n](gp::Engine& e) {
    for (int i = 0; i < n; ++i) {
      gp::GameObject* o = e.CreateObject("T" + std::to_string(i));
      auto* p = o->AddComponent<gp::TweenPosition>();
      p->to = {1.f, 2.f, 3.f};
      // PingPong here and Loop below keep both tweens running however many frames are timed;
      // tweens that finished would leave later frames with little to measure.
      p->style = gp::TweenStyle::PingPong;
      auto* r = o->AddComponent<gp::TweenRotation>();
      r->to = {0.f, 360.f, 0.f};
      r->style = gp::TweenStyle::Loop;
    }
  });
  for (auto _ : state) h.StepFrames(1);
  // Two tweens sit on each object, so n = 100 counts as 200 items per frame.
  state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(BM_FrameWithTweens)->Arg(10)->Arg(100)->Arg(1000);

void BM_FrameWithPathFollowers(benchmark::State& state) {
  gp::test::Headless h;
  const int n = static_cast<int>(state.range(0));
  h.LoadScene("Bench", [n](gp::Engine& e) {
    for (int i = 0; i < n; ++i) {
      auto* p = e.CreateObject("P" + std::to_string(i))->AddComponent<gp::PathFollower>();
      // Looping keeps the followers moving for the whole run, round the corners of a 10-unit
      // square that ends at the origin.
      p->loop = true;
      p->speed = 5.f;
      p->orientToPath = true;
      for (gp::Vec3 v :
           {gp::Vec3{10, 0, 0}, gp::Vec3{10, 0, 10}, gp::Vec3{0, 0, 10}, gp::Vec3{0, 0, 0}})
        p->AddWaypoint(v);
    }
  });
  for (auto _ : state) h.StepFrames(1);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithPathFollowers)->Arg(10)->Arg(100)->Arg(1000);

// No frame is stepped inside the loop, so this times the Begin call alone, repeated on one camera
// whose earlier tween has had no time to advance. The target moves by 1 in x per call, so no two
// successive calls ask for the same end point.
void BM_BeginOnTheSameObject(benchmark::State& state) {
  gp::test::Headless h;
  gp::GameObject* cam = nullptr;
  h.LoadScene("Bench", [&](gp::Engine& e) { cam = e.CreateObject("Camera"); });
  float x = 0.f;
  for (auto _ : state) {
    x += 1.f;
    benchmark::DoNotOptimize(gp::TweenPosition::Begin(*cam, 1.f, {x, 0.f, 0.f}));
  }
}
BENCHMARK(BM_BeginOnTheSameObject);

}  // namespace
