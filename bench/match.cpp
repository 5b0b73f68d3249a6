// The cost of the full "GamePlay" scene: one frame mid-fight, the pre-fight screens with the
// watched entrance up to the bell, and a whole match from the objective panel to the knock-out.
#include <benchmark/benchmark.h>

#include "app/autopilot.h"
#include "common/scene_names.h"
#include "match/fk_manage.h"
#include "moves/combo_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "progress/level_choice.h"
#include "scenes/scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Fight {
  explicit Fight(std::uint64_t seed) : engine(gp::EngineOptions{seed}), pilot(seed) {
    spdlog::set_level(spdlog::level::warn);
    grapplore::RegisterScenes(engine);
    gp::Store& s = engine.Prefs();
    // Level 1 is one on one: a fixed partner keeps the random draws, and so the benched match,
    // the same from run to run and from build to build.
    grapplore::WriteLevelChoice(s, 0, 1);
    engine.LoadScene(grapplore::scene_names::GamePlay);
    engine.Frame(kFrame);
  }
  void Frame() {
    pilot.BeforeFrame(engine);
    engine.Frame(kFrame);
  }
  bool RoundStarted() {
    // Looked for once the ring is up (the combo manager registers then), and kept.
    if (!round && grapplore::ComboState::Current())
      round = engine.FindObjectOfType<grapplore::FKManage>();
    return round && round->RoundStarted;
  }
  /// Through the pre-fight screens and the entrance, to the bell.
  int ToTheBell() {
    int frames = 0;
    while (!RoundStarted() && frames < 60 * 120) {
      Frame();
      ++frames;
    }
    return frames;
  }
  bool KnockedOut() const {
    auto* cm = grapplore::ComboState::Current();
    return cm && !cm->winnerPerson.empty();
  }
  gp::Engine engine;
  grapplore::Autopilot pilot;
  gp::Ref<grapplore::FKManage> round;
};

void BM_GamePlayFrame(benchmark::State& state) {
  Fight fight(3);
  fight.ToTheBell();
  for (auto _ : state) {
    fight.Frame();
    if (fight.KnockedOut()) {
      state.PauseTiming();
      fight.~Fight();
      new (&fight) Fight(3);
      fight.ToTheBell();
      state.ResumeTiming();
    }
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond);

void BM_PreFightToTheBell(benchmark::State& state) {
  double gameSeconds = 0;
  for (auto _ : state) {
    Fight fight(static_cast<std::uint64_t>(state.iterations()) + 1);
    gameSeconds += fight.ToTheBell() * kFrame;
  }
  state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreFightToTheBell)->Unit(benchmark::kMillisecond);

void BM_WholeMatch(benchmark::State& state) {
  double gameSeconds = 0;
  for (auto _ : state) {
    Fight fight(static_cast<std::uint64_t>(state.iterations()) + 1);
    int frames = 0;
    while (!fight.KnockedOut() && frames < 60 * 300) {
      fight.Frame();
      ++frames;
    }
    gameSeconds += frames * kFrame;
  }
  // How many seconds of play one second of computing buys.
  state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond);

}  // namespace
