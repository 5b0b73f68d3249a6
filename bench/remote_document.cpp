// The frames a player sees while the remote document, at the size the fetch accepts (1 MiB), is
// fetched from 127.0.0.1, parsed and applied: a second start (the privacy notice already
// answered) in the window, from the splash through the start-up's fetch to the main menu's own
// fetch. Counters: document_longest_ms, the longest of the frames in which a document arrived,
// was read or was activated (document_frames of them), and over_50ms, how many of those took
// longer than 50 ms; longest_ms, the longest frame of the whole stretch from the first fetch to
// two seconds into the main menu, with the scene it was in as the label; fetches, the documents
// parsed. Run pinned to two cores:
//   LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
//   taskset -c 4,5 build/bench/bench_remote_document
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runner.h"
#include "app/window_front.h"
#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/remote_config.h"
#include "scenes/scenes.h"
#include "tests/services/loopback.h"

namespace grapplore {
namespace {

using Clock = std::chrono::steady_clock;

// Documents being read over several frames; a build that reads one in the frame it arrives has
// none.
template <class Config>
std::size_t WorkPending(const Config& c) {
  if constexpr (requires { c.workPending(); })
    return c.workPending();
  else
    return 0;
}

// Just under the 1 MiB the fetch accepts: the three tuning numbers among many other keys.
std::string LargeDocument() {
  std::string doc =
      R"({"inter_ads_from_level": 2, "repeat_inter_after_level": 4, "show_rateus_after_level": 3)";
  for (int i = 0; doc.size() < (1u << 20) - 4096; ++i)
    doc += ", \"operator_key_" + std::to_string(i) + "\": \"a value the game does not read, " +
           std::to_string(i) + "\"";
  return doc + "}";
}

void BM_RemoteDocumentFramesInTheWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  spdlog::set_level(spdlog::level::warn);
  const std::string document = LargeDocument();
  test::LoopbackServer server;
  server.Answer("/generate_204", 204);
  server.Answer("/rc.json", 200, document, "application/json");
  const auto dir =
      std::filesystem::temp_directory_path() / ("bench-remote-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto settings = dir / "settings.json";
  std::ofstream(settings) << nlohmann::json{
      {"connectivity",
       {{"probeUrlPrimary", server.Url("/generate_204")}, {"probeUrlFallback", ""}}},
      {"remoteConfig", {{"url", server.Url("/rc.json")}}}};

  double longest = 0, documentLongest = 0;
  std::string longestWhere;
  int over = 0, fetches = 0, documentFrames = 0;
  for (auto _ : state) {
    RunOptions options;
    options.headless = false;
    options.settings = settings;
    RunnerHooks hooks;
    hooks.registerScenes = [](gp::Engine& e) { RegisterScenes(e); };
    std::unique_ptr<GameWindow> window = GameWindow::Open(options);
    if (!window) {
      state.SkipWithError("no offscreen OpenGL 3.3");
      break;
    }
    window->Hook(hooks);
    auto runner = std::make_unique<Runner>(options, std::move(hooks));
    window->Attach(*runner);
    gp::Engine& engine = runner->engine();
    keys::PrivacyPolicy.Set(engine.Prefs(), 2);
    runner->Start();
    const gp::RemoteConfig& config = engine.GetSystem<gp::RemoteConfig>();
    bool fetching = false, watching = false;
    double menuAt = -1;
    // Until two seconds into the main menu, which asks for the document again on its first
    // frame (or takes the one the start-up fetched).
    while ((menuAt < 0 || engine.Time().unscaledTime() < menuAt + 2.0) &&
           engine.Time().unscaledTime() < 40) {
      const bool pendingBefore = config.fetchesStarted() > 0 &&
                                 config.info().lastFetchStatus == gp::LastFetchStatus::Pending;
      const std::size_t workBefore = WorkPending(config);
      const std::string scene = engine.activeSceneName();
      const auto start = Clock::now();
      runner->StepFrame();
      const double frame = std::chrono::duration<double>(Clock::now() - start).count();
      if (menuAt < 0 && engine.activeSceneName() == scene_names::MainMenu)
        menuAt = engine.Time().unscaledTime();
      fetching = fetching || config.fetchesStarted() > 0;
      if (!fetching) continue;
      watching = true;
      if (frame > longest) {
        longest = frame;
        longestWhere =
            scene == engine.activeSceneName() ? scene : scene + " to " + engine.activeSceneName();
      }
      const bool answered =
          pendingBefore && config.info().lastFetchStatus != gp::LastFetchStatus::Pending;
      // A frame that received a document, read some of it or activated some of its keys.
      if (answered || workBefore > 0 || WorkPending(config) > 0) {
        ++documentFrames;
        documentLongest = std::max(documentLongest, frame);
        if (frame > 0.05) ++over;
      }
      if (answered && config.info().lastFetchStatus == gp::LastFetchStatus::Success) ++fetches;
    }
    if (!watching || fetches == 0) state.SkipWithError("no document was fetched and applied");
    runner.reset();
    window.reset();
  }
  std::filesystem::remove_all(dir);
  state.counters["document_bytes"] = static_cast<double>(document.size());
  state.counters["longest_ms"] = longest * 1000;
  state.counters["document_frames"] = documentFrames;
  state.counters["document_longest_ms"] = documentLongest * 1000;
  state.counters["over_50ms"] = over;
  state.counters["fetches"] = fetches;
  state.SetLabel("longest frame in " + longestWhere);
}
BENCHMARK(BM_RemoteDocumentFramesInTheWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grapplore
