// The in-match panels: building them, an idle frame with them on screen (they rewrite the three
// balance texts from the store every frame), and a whole win from the panel opening to the next
// level's load, count-down included.
#include <benchmark/benchmark.h>

#include "common/keys.h"
#include "common/scene_names.h"
#include "moves/health_manager_according_level.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"
#include "progress/level_choice.h"
#include "progress/ui.h"
#include "scenes/gameplay_panels.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BuildScene(gp::Engine& e) {
  auto* tuning = e.CreateObject("Tuning")->AddComponent<grapplore::HealthManagerAccordingLevel>();
  tuning->SetEnabled(false);
  tuning->coins = 1500;
  grapplore::HealthManagerAccordingLevel::h_Instance = tuning;
  e.CreateObject("EventSystem")->AddComponent<gp::EventSystem>();
  gp::GameObject* hud = e.CreateObject("HUD");
  hud->AddComponent<gp::Canvas>();
  grapplore::BuildInMatchPanels(e, hud);
}

struct Match {
  Match() {
    spdlog::set_level(spdlog::level::warn);
    engine.RegisterScene(std::string(grapplore::scene_names::GamePlay),
                         grapplore::kGamePlayBuildIndex, BuildScene);
    grapplore::keys::E_UnlockLevel.Set(engine.Prefs(), 5);
    engine.LoadScene(grapplore::scene_names::GamePlay);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
  }
  gp::Engine engine;
};

void BM_BuildInMatchPanels(benchmark::State& state) {
  gp::Engine engine;
  spdlog::set_level(spdlog::level::warn);
  for (auto _ : state) {
    gp::GameObject* hud = engine.CreateObject("HUD");
    hud->AddComponent<gp::Canvas>();
    benchmark::DoNotOptimize(grapplore::BuildInMatchPanels(engine, hud));
    state.PauseTiming();
    engine.Destroy(hud);
    engine.Destroy(engine.Find("UI"));
    engine.Frame(kFrame);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildInMatchPanels);

void BM_PanelsIdleFrame(benchmark::State& state) {
  Match m;
  for (auto _ : state) m.engine.Frame(kFrame);
}
BENCHMARK(BM_PanelsIdleFrame);

// 1500 coins: 38 count-down frames, then the load of the next level.
void BM_WinToNextLevel(benchmark::State& state) {
  Match m;
  for (auto _ : state) {
    gp::Store& s = m.engine.Prefs();
    grapplore::keys::E_UnlockLevel.Set(s, 5);  // never the last level: no menu
    grapplore::WriteLevelChoice(s, 0, grapplore::DrawTagPartner(s, m.engine.Random()));
    const auto loads = m.engine.sceneLoadCount();
    grapplore::UI::ui_Intance->onLevelComplete();
    for (int i = 0; i < 40; ++i) m.engine.Frame(kFrame);
    grapplore::UI::ui_Intance->Claim_button_Pressed();
    while (m.engine.sceneLoadCount() == loads) m.engine.Frame(kFrame);
    m.engine.Frame(kFrame);
  }
}
BENCHMARK(BM_WinToNextLevel)->Unit(benchmark::kMillisecond);

}  // namespace
