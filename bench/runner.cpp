// How long the game takes from nothing to its first frame: engine, SQLite store on disk, the
// first scene built and run once. Target: under 50 ms.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "app/runner.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/store.h"

namespace {

namespace fs = std::filesystem;

class Weight : public gp::Component {
  GP_COMPONENT(Weight)
  float value = 0;
  void Update() override { value += 1.f; }
};

// A splash-sized first scene: a few hundred objects, a component on each.
void RegisterSplash(gp::Engine& engine) {
  engine.RegisterScene("Splash", 0, [](gp::Engine& e) {
    for (int i = 0; i < 20; ++i) {
      gp::GameObject* group = e.CreateObject("Group" + std::to_string(i));
      for (int j = 0; j < 10; ++j) e.CreateObject("Item", group)->AddComponent<Weight>();
    }
  });
}

grapplore::RunnerHooks SplashHooks() {
  grapplore::RunnerHooks hooks;
  hooks.registerScenes = RegisterSplash;
  return hooks;
}

// The per-start info lines would drown the figures.
const bool kQuietLog = [] {
  spdlog::set_level(spdlog::level::warn);
  return true;
}();

fs::path FreshDir(const char* tag, std::int64_t n) {
  fs::path dir = fs::temp_directory_path() / ("grapplore-bench-" + std::string(tag) + "-" +
                                              std::to_string(getpid()) + "-" + std::to_string(n));
  fs::remove_all(dir);
  return dir;
}

// A first start: the data directory and the database do not exist yet.
void BM_RunnerFirstFrameNewData(benchmark::State& state) {
  std::int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    grapplore::RunOptions options;
    options.dataDir = FreshDir("new", n++);
    state.ResumeTiming();
    {
      grapplore::Runner runner(options, SplashHooks());
      runner.Start();
      benchmark::DoNotOptimize(runner.framesRun());
    }
    state.PauseTiming();
    fs::remove_all(options.dataDir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RunnerFirstFrameNewData)->Unit(benchmark::kMillisecond);

// Every later start: the database is there with some keys in it.
void BM_RunnerFirstFrameExistingData(benchmark::State& state) {
  grapplore::RunOptions options;
  options.dataDir = FreshDir("existing", 0);
  {
    grapplore::Runner seed(options);
    for (int i = 0; i < 100; ++i) seed.engine().Prefs().SetInt("Key" + std::to_string(i), i);
  }
  for (auto _ : state) {
    grapplore::Runner runner(options, SplashHooks());
    runner.Start();
    benchmark::DoNotOptimize(runner.framesRun());
  }
  fs::remove_all(options.dataDir);
}
BENCHMARK(BM_RunnerFirstFrameExistingData)->Unit(benchmark::kMillisecond);

// The same with nothing registered: the fixed cost of the runner itself.
void BM_RunnerFirstFrameEmptyWorld(benchmark::State& state) {
  grapplore::RunOptions options;
  options.dataDir = FreshDir("empty", 0);
  for (auto _ : state) {
    grapplore::Runner runner(options);
    runner.Start();
    runner.StepFrame();
    benchmark::DoNotOptimize(runner.framesRun());
  }
  fs::remove_all(options.dataDir);
}
BENCHMARK(BM_RunnerFirstFrameEmptyWorld)->Unit(benchmark::kMillisecond);

}  // namespace
