// The menu scenes: each one built and run to its first frame, as the player sees it on arrival
// (the load of the scene before it included). "Loading" is the small scene they are measured
// against.
#include <benchmark/benchmark.h>

#include <spdlog/spdlog.h>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/engine/engine.h"
#include "scenes/scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_MenuSceneFirstFrame(benchmark::State& state, std::string_view scene) {
  spdlog::set_level(spdlog::level::warn);
  gp::Engine engine;
  grapplore::EnsureAnimationAssets(engine);
  grapplore::RegisterScenes(engine);
  grapplore::keys::E_UnlockLevel.Set(engine.Prefs(), 13);
  grapplore::keys::Music.Set(engine.Prefs(), "On");
  const auto loadsBefore = engine.sceneLoadCount();
  for (auto _ : state) {
    engine.LoadScene(scene);
    engine.Frame(kFrame);  // the old scene goes, this one is built and woken
    engine.Frame(kFrame);  // its first frame
    benchmark::DoNotOptimize(engine.activeSceneName());
  }
  if (engine.activeSceneName() != scene) state.SkipWithError("the scene did not load");
  // One load per iteration, and what each one built: the figure covers the whole scene.
  state.counters["loads"] =
      benchmark::Counter(static_cast<double>(engine.sceneLoadCount() - loadsBefore),
                         benchmark::Counter::kAvgIterations);
  state.counters["objects"] = static_cast<double>(engine.objectCount());
}

BENCHMARK_CAPTURE(BM_MenuSceneFirstFrame, MainMenu, grapplore::scene_names::MainMenu)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuSceneFirstFrame, CharacterSelection,
                  grapplore::scene_names::CharacterSelection)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuSceneFirstFrame, LevelSelection, grapplore::scene_names::LevelSelection)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuSceneFirstFrame, ModesSelection, grapplore::scene_names::ModesSelection)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuSceneFirstFrame, Loading, grapplore::scene_names::Loading)
    ->Unit(benchmark::kMillisecond);

}  // namespace
