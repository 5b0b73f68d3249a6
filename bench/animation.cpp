// One animation pass over a ring's worth of animated fighters: 40 animators, each on a controller
// of ten states that cycles by exit times through blends, curves, root motion and events into
// the fighter's components, with an IK pass.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_library.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "tests/support/headless.h"

namespace {

constexpr int kAnimators = 40;
constexpr float kFrame = 1.f / 60.f;

// Builds the JSON for one attack state that leads on to `next`. The blow lands at 60% of the clip:
// for a length of 0.4, HitReact fires at 0.24, the Attacking curve is keyed at 1 up to there, and
// it reaches 0 at 0.4. SetDamage comes early, at 0.02, so it precedes the blow.
std::string AttackState(const std::string& name, const std::string& next, float length) {
  const std::string l = std::to_string(length);
  const std::string impact = std::to_string(length * 0.6f);
  return R"({"name": ")" + name + R"(", "clip": {"length": )" + l +
         R"(, "frameRate": 30}, "rootMotion": {"velocity": [0, 0, 1.2]},
      "curves": [{"parameter": "Attacking", "keys": [[0, 1], [)" +
         impact + R"(, 1], [)" + l + R"(, 0]]}],
      "events": [{"time": 0.02, "method": "SetDamage", "float": 5},
                 {"time": )" +
         impact + R"(, "method": "HitReact", "int": 1}],
      "transitions": [{"to": ")" +
         next + R"(", "exitTime": 1, "duration": 0.1}]})";
}

// Joins the state texts into one controller. Left alone, a fighter goes from Locomotion through
// the seven attacks to Hit0 and back to Locomotion. The exit time of 1.5 on Locomotion keeps that
// loop turning when nobody sets Punch; without it the plain benchmark would never reach an attack.
std::string FighterController() {
  std::string states =
      R"({"name": "Locomotion", "clip": {"length": 1, "frameRate": 30, "loop": true},
      "rootMotion": {"parameters": ["X", "Y"], "points": [
        {"x": 0, "y": 0, "velocity": [0, 0, 0]}, {"x": 0, "y": 1, "velocity": [0, 0, 1.7]},
        {"x": 0, "y": -1, "velocity": [0, 0, -1.3]}, {"x": 1, "y": 0, "velocity": [1.2, 0, 0]},
        {"x": -1, "y": 0, "velocity": [-1.2, 0, 0]}]},
      "events": [{"time": 0.25, "method": "Footstep"}, {"time": 0.75, "method": "Footstep"}],
      "transitions": [
        {"to": "Punch0", "conditions": [{"parameter": "Punch", "op": "if"}], "duration": 0.05},
        {"to": "Punch0", "exitTime": 1.5, "duration": 0.1}]})";
  const char* chain[] = {"Punch0", "Punch1", "Punch2", "Punch3", "Kick0", "Kick1", "Kick2"};
  // Each attack names the next one in the chain, and the last, Kick2, goes to Hit0. Lengths grow
  // by 0.05 from 0.4 for Punch0 to 0.7 for Kick2, so the attacks do not all take the same time.
  // The leading comma follows the state already in the string.
  for (int i = 0; i < 7; ++i)
    states += ",\n" + AttackState(chain[i], i + 1 < 7 ? chain[i + 1] : "Hit0", 0.4f + 0.05f * i);
  states += R"(,
    {"name": "Hit0", "clip": {"length": 0.5, "frameRate": 30}, "rootMotion": {"velocity": [0, 0, -0.9]},
     "curves": [{"parameter": "Busy", "keys": [[0, 1], [0.45, 1], [0.5, 0]]}],
     "transitions": [{"to": "Locomotion", "exitTime": 1, "duration": 0.2}]},
    {"name": "Fall", "clip": {"length": 0.9, "frameRate": 30},
     "curves": [{"parameter": "Busy", "keys": [[0, 1]]}],
     "transitions": [{"to": "Locomotion", "exitTime": 1, "duration": 0.2}]})";
  // Both any-state transitions need Hit, but Fall also wants HitID above 2.5: a HitID of 3 meets
  // both, a HitID of 2 only the one to Hit0. The stricter entry is listed first.
  return R"({"name": "bench_fighter",
    "parameters": [{"name": "X", "kind": "float"}, {"name": "Y", "kind": "float"},
      {"name": "Attacking", "kind": "float"}, {"name": "Busy", "kind": "float"},
      {"name": "HitID", "kind": "float"}, {"name": "Punch", "kind": "bool"},
      {"name": "Hit", "kind": "trigger"}],
    "defaultState": "Locomotion",
    "states": [)" +
         states + R"(],
    "anyStateTransitions": [
      {"to": "Fall", "conditions": [{"parameter": "Hit", "op": "if"},
                                    {"parameter": "HitID", "op": "greater", "value": 2.5}],
       "duration": 0.05},
      {"to": "Hit0", "conditions": [{"parameter": "Hit", "op": "if"}], "duration": 0.05}]})";
}

// What a fighter's animation events land on.
class FighterStub : public gp::Component {
  GP_COMPONENT(FighterStub)
 public:
  // Holds the last value received, not a sum, so the benchmark's tally can take only one event
  // from it.
  float damage = 0;
  int hits = 0;
  int steps = 0;
  static void Reflect(gp::ClassInfo& c) {
    // These strings must match the "method" names in the controller's events, which is how an
    // event finds its handler.
    c.Method("SetDamage", &FighterStub::SetDamage)
        .Method("HitReact", &FighterStub::HitReact)
        .Method("Footstep", &FighterStub::Footstep);
  }
  void SetDamage(float d) { damage = d; }
  void HitReact(int) { ++hits; }
  void Footstep() { ++steps; }
};

class HandIK : public gp::Component {
  GP_COMPONENT(HandIK)
 public:
  // Must be set before the first IK pass, since OnAnimatorIK uses it unchecked; Ring sets it as it
  // adds the component.
  gp::Animator* animator = nullptr;
  void OnAnimatorIK(int) override {
    animator->SetIKPositionWeight(gp::AvatarIKGoal::RightHand, 0.5f);
    animator->SetIKPosition(gp::AvatarIKGoal::RightHand, {0.f, 1.f, 0.5f});
  }
};

// The fixture both benchmarks share: a headless engine with forty fighters on one parsed
// controller, already spread over the cycle. The animator pointers are borrowed from the engine's
// objects, so they are good only while `h` and its scene live.
struct Ring {
  gp::test::Headless h{1, kFrame};
  std::vector<gp::Animator*> animators;

  Ring() {
    std::vector<gp::AssetError> errors;
    auto controller = gp::ParseControllerText(FighterController(), "bench_fighter.json", errors);
    // Without a controller there is nothing to measure, so the parse errors are logged and the
    // program stops.
    if (!controller) {
      for (const auto& e : errors) spdlog::error("{}", e.text());
      std::abort();
    }
    // The loop below indexes `animators`, so this builder has to have run by the time the loop
    // starts.
    h.LoadScene("Ring", [&](gp::Engine& e) {
      for (int i = 0; i < kAnimators; ++i) {
        gp::GameObject* o = e.CreateObject("Fighter" + std::to_string(i));
        auto* a = o->AddComponent<gp::Animator>();
        a->SetController(controller);
        o->AddComponent<FighterStub>();
        o->AddComponent<HandIK>()->animator = a;
        animators.push_back(a);
      }
    });
    // Spread them over the cycle so transitions, blends and events fall on different frames.
    for (int i = 0; i < kAnimators; ++i) {
      // 0.6 lies between the blend points at 0 and 1, so the root motion has to be blended and not
      // just read off one point.
      animators[static_cast<std::size_t>(i)]->SetFloat("Y", 0.6f);
      // Start offsets are 0.09 apart, from 0 for the first fighter to 3.51 for the last.
      animators[static_cast<std::size_t>(i)]->Play("Locomotion", 0.09f * static_cast<float>(i));
    }
    // Run before the timed loop, so the first frames after setup are not part of the measurement.
    h.StepFrames(2);
  }
};

void BM_AnimationPass40(benchmark::State& state) {
  Ring ring;
  auto& system = ring.h.engine().GetSystem<gp::AnimationSystem>();
  // Calls the animation system directly, so the rest of an engine frame is not timed. The fighters
  // carry on from one pass to the next, which is how they move through their states.
  for (auto _ : state) system.Animate(kFrame);
  // One item is one fighter animated once: 1000 passes report 40,000 items.
  state.SetItemsProcessed(state.iterations() * kAnimators);
  // Shows the passes did real work: events landing, and the state machines cycling.
  double events = 0;
  for (gp::Animator* a : ring.animators) {
    const auto* f = a->GetComponent<FighterStub>();
    // Damage adds at most one per fighter: 3 hits, 5 steps and a damage of 5 make 9.
    events += f->hits + f->steps + (f->damage > 0 ? 1 : 0);
  }
  state.counters["events/pass"] = events / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AnimationPass40);

// The same pass, after game code has written each fighter's stick and attack intents by name.
void BM_AnimationPass40WithParameterWrites(benchmark::State& state) {
  Ring ring;
  auto& system = ring.h.engine().GetSystem<gp::AnimationSystem>();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // These writes sit inside the timed loop on purpose, so the figure includes reaching
    // parameters by name. Set against the plain pass, it shows what they add.
    for (gp::Animator* a : ring.animators) {
      a->SetFloat("X", 0.1f);
      a->SetFloat("Y", 0.6f);
      // True on one frame in 64, first on frame 64 because the counter is raised before use, and
      // false again on the next: a short press, not a held button.
      a->SetBool("Punch", (frame & 63) == 0);
      // The value read is not used otherwise, so this keeps the compiler from dropping the read.
      benchmark::DoNotOptimize(a->GetFloat("Attacking"));
    }
    system.Animate(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_AnimationPass40WithParameterWrites);

}  // namespace
