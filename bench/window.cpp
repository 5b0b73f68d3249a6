// The window's cost: a mid-fight frame of "GamePlay" drawn offscreen by Mesa at 1280x720 (the
// game's frame and the drawing), the same frame headless, the drawing alone, and the start of a
// window to its first drawn frame. Run pinned to two cores as the figure asks:
//   taskset -c 0,1 build/bench/bench_window
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/runner.h"
#include "app/window_front.h"
#include "platform/engine/engine.h"
#include "render/front_end.h"
#include "scenes/scenes.h"

namespace grapplore {
namespace {

constexpr const char* kToTheFight = R"(
store set-int Mode 1
store set-int E_LevelNumber 0
store set-string GamePlay "SinglePlayer"
store set-int E_UnlockLevel 1
scene "GamePlay"
seconds 6
click "Intro/ObjectiveCanvas/ObjectivePanel/OK"
click "PreFight/FightCanvas/LineUp/Entrances"
click "PreFight/FightCanvas/Styles/Select"
click "PreFight/FightCanvas/LetsFight/Fight"
click "PreFight/DanceEntrance/Canvas/Skip"
seconds 6
)";

struct Run {
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<Runner> runner;

  explicit Run(bool withWindow, bool toTheFight = true) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RunOptions options;
    options.headless = !withWindow;
    RunnerHooks hooks;
    hooks.registerScenes = [](gp::Engine& e) { RegisterScenes(e); };
    if (withWindow) {
      window = GameWindow::Open(options);
      if (window) window->Hook(hooks);
    }
    runner = std::make_unique<Runner>(options, std::move(hooks));
    if (window) window->Attach(*runner);
    runner->Start();
    if (toTheFight) runner->RunScript(ParseScript(kToTheFight));
  }
  ~Run() {
    runner.reset();
    window.reset();
  }
};

// The match goes on frame by frame; every 600 frames a fresh match, so the fight stays a fight.
void Frames(benchmark::State& state, bool withWindow) {
  auto run = std::make_unique<Run>(withWindow);
  if (withWindow && !run->window) {
    state.SkipWithError("no offscreen OpenGL 3.3");
    return;
  }
  int frames = 0;
  double drawSeconds = 0;
  for (auto _ : state) {
    if (++frames % 600 == 0) {
      state.PauseTiming();
      run = std::make_unique<Run>(withWindow);
      state.ResumeTiming();
    }
    run->runner->StepFrame();
    if (run->window) drawSeconds += run->window->frontEnd().times().totalSeconds;
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (withWindow)
    state.counters["draw_ms"] = drawSeconds * 1000.0 / static_cast<double>(state.iterations());
}

void BM_MidFightFrameHeadless(benchmark::State& state) {
  Frames(state, false);
}
void BM_MidFightFrameInTheWindow(benchmark::State& state) {
  Frames(state, true);
}
BENCHMARK(BM_MidFightFrameHeadless)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidFightFrameInTheWindow)->Iterations(600)->Unit(benchmark::kMillisecond);

// From nothing to the first frame of the first scene drawn in the window: SDL, the GL context,
// the font atlas, the shaders, the scenes registered and the splash's first frame.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Run run(true, false);
    benchmark::DoNotOptimize(run.window.get());
    state.PauseTiming();
    run.runner.reset();
    run.window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grapplore
