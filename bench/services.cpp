// The services' costs: a "GamePlay" frame with a connectivity check in flight against one
// without; how long a check against a probe that never answers takes; the wall time of a second
// start from build index 0 to "MainMenu", with the virtual clock free and held to the wall clock
// while requests are in flight; the longest frame while a remote document at its size limit is
// fetched, parsed and applied.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "common/keys.h"
#include "common/scene_names.h"
#include "moves/combo_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/http.h"
#include "platform/services/network.h"
#include "platform/services/remote_config.h"
#include "platform/services/services_setup.h"
#include "platform/services/settings.h"
#include "progress/level_choice.h"
#include "scenes/scenes.h"
#include "services/firebase_initializer.h"
#include "services/internet_guard.h"
#include "tests/services/loopback.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A match in the ring, with (or without) the connectivity guard holding a check open against
/// a probe that never answers.
struct GuardedFight {
  GuardedFight(bool checkInFlight, const std::string& silentUrl)
      : engine(gp::EngineOptions{3}), pilot(3) {
    spdlog::set_level(spdlog::level::warn);
    engine.GetSystem<gp::Network>().SetOsProbe([] { return gp::NetworkReachability::Online; });
    grapplore::RegisterScenes(engine);
    if (checkInFlight) {
      engine.RegisterScene("Guard", 90, [&](gp::Engine& e) {
        auto* guard = e.CreateObject("InternetGuard")->AddComponent<grapplore::InternetGuard>();
        guard->probeUrlPrimary = silentUrl;
        guard->probeUrlFallback = silentUrl;
        guard->requestTimeoutSeconds = 3600;  // in flight for the whole bench
      });
      engine.LoadScene("Guard");
      engine.Frame(kFrame);
      engine.Frame(kFrame);
    }
    grapplore::WriteLevelChoice(engine.Prefs(), 0, 1);
    engine.LoadScene(grapplore::scene_names::GamePlay);
    engine.Frame(kFrame);
    for (int i = 0; i < 60 * 8; ++i) Frame();
  }
  void Frame() {
    pilot.BeforeFrame(engine);
    engine.Frame(kFrame);
  }
  bool KnockedOut() const {
    auto* cm = grapplore::ComboState::Current();
    return cm && !cm->winnerPerson.empty();
  }
  gp::Engine engine;
  grapplore::Autopilot pilot;
};

void BM_GamePlayFrameWithCheck(benchmark::State& state) {
  const bool inFlight = state.range(0) != 0;
  grapplore::test::RawServer silent(grapplore::test::RawServer::Mode::Silent);
  auto fight = std::make_unique<GuardedFight>(inFlight, silent.Url("/generate_204"));
  for (auto _ : state) {
    fight->Frame();
    if (fight->KnockedOut()) {
      state.PauseTiming();
      fight.reset();
      fight = std::make_unique<GuardedFight>(inFlight, silent.Url("/generate_204"));
      state.ResumeTiming();
    }
  }
  state.counters["requests_in_flight"] =
      static_cast<double>(fight->engine.GetSystem<gp::Http>().inFlight());
}
BENCHMARK(BM_GamePlayFrameWithCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Wall seconds from the start of a check against a probe that never answers to its answer.
void BM_CheckAgainstSilentProbe(benchmark::State& state) {
  const int timeout = static_cast<int>(state.range(0));
  spdlog::set_level(spdlog::level::warn);
  grapplore::test::RawServer silent(grapplore::test::RawServer::Mode::Silent);
  double worst = 0;
  for (auto _ : state) {
    gp::Engine engine(gp::EngineOptions{1});
    engine.GetSystem<gp::Network>().SetOsProbe([] { return gp::NetworkReachability::Online; });
    grapplore::InternetGuard* guard = nullptr;
    engine.RegisterScene("Guard", 90, [&](gp::Engine& e) {
      guard = e.CreateObject("InternetGuard")->AddComponent<grapplore::InternetGuard>();
      guard->probeUrlPrimary = silent.Url("/generate_204");
      guard->probeUrlFallback.clear();
      guard->requestTimeoutSeconds = timeout;
    });
    engine.LoadScene("Guard");
    engine.Frame(kFrame);
    const auto start = std::chrono::steady_clock::now();
    engine.Frame(kFrame);  // the guard's first frame sends the probe
    while (guard->checksDone() == 0) {
      engine.Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    worst = std::max(worst, took);
    state.SetIterationTime(took);
  }
  state.counters["timeout_s"] = timeout;
  state.counters["worst_s"] = worst;
}
BENCHMARK(BM_CheckAgainstSilentProbe)
    ->Arg(1)
    ->Arg(3)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// A second start (the notice already answered) from build index 0 to "MainMenu", headless,
/// with the probes and the remote configuration on loopback servers.
void BM_SecondStartToMainMenu(benchmark::State& state) {
  const bool paced = state.range(0) != 0;
  spdlog::set_level(spdlog::level::warn);
  grapplore::test::LoopbackServer server;
  server.Answer("/generate_204", 204);
  server.Answer("/rc.json", 200, R"({"inter_ads_from_level": 2})", "application/json");
  double gameSeconds = 0;
  for (auto _ : state) {
    gp::Engine engine(gp::EngineOptions{1});
    engine.GetSystem<gp::Network>().SetOsProbe([] { return gp::NetworkReachability::Online; });
    gp::Settings& s = engine.GetSystem<gp::Settings>();
    s.LoadDefaults(std::filesystem::path(GRAPPLORE_BENCH_ASSETS) / "settings.json");
    s.Overlay(nlohmann::json{
        {"connectivity",
         {{"probeUrlPrimary", server.Url("/generate_204")}, {"probeUrlFallback", ""}}},
        {"remoteConfig", {{"url", server.Url("/rc.json")}}}});
    gp::ApplyServiceSettings(engine);
    engine.GetSystem<gp::Http>().SetRealTimePacing(paced);
    grapplore::keys::PrivacyPolicy.Set(engine.Prefs(), 2);
    grapplore::RegisterScenes(engine);
    if (!engine.HasScene(grapplore::scene_names::MainMenu))
      engine.RegisterScene(std::string(grapplore::scene_names::MainMenu),
                           grapplore::BuildIndexOf(grapplore::scene_names::MainMenu),
                           [](gp::Engine&) {});
    engine.LoadScene(0);
    while (engine.activeSceneName() != grapplore::scene_names::MainMenu &&
           engine.Time().time() < 60)
      engine.Frame(kFrame);
    gameSeconds = engine.Time().time();
  }
  state.counters["game_seconds"] = gameSeconds;
  state.counters["paced"] = paced;
}
BENCHMARK(BM_SecondStartToMainMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// A remote document just under the 1 MiB the fetch accepts: the three tuning numbers among
/// many other keys.
std::string LargeRemoteDocument() {
  nlohmann::json doc = {
      {"inter_ads_from_level", 2}, {"repeat_inter_after_level", 4}, {"show_rateus_after_level", 3}};
  for (int i = 0; doc.dump().size() < (1u << 20) - 4096; ++i)
    doc["operator_key_" + std::to_string(i)] =
        "a value the game does not read, " + std::to_string(i);
  return doc.dump();
}

/// The longest frame while a document at the size limit is fetched from 127.0.0.1, parsed,
/// activated and applied by the remote-configuration starter.
void BM_LargeRemoteDocumentLongestFrame(benchmark::State& state) {
  spdlog::set_level(spdlog::level::warn);
  const std::string document = LargeRemoteDocument();
  grapplore::test::LoopbackServer server;
  server.Answer("/rc.json", 200, document, "application/json");
  double longest = 0;
  for (auto _ : state) {
    gp::Engine engine(gp::EngineOptions{1});
    engine.GetSystem<gp::RemoteConfig>().Configure(server.Url("/rc.json"), 10, {});
    engine.GetSystem<gp::Http>().SetRealTimePacing(true);
    grapplore::FirebaseInitializer* starter = nullptr;
    engine.RegisterScene("Config", 90, [&](gp::Engine& e) {
      starter =
          e.CreateObject("FirebaseInitializer")->AddComponent<grapplore::FirebaseInitializer>();
    });
    engine.LoadScene("Config");
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    starter->FetchDataAsync();
    double worst = 0;
    for (int i = 0; i < 600 && starter->showAfterLevel != 3; ++i) {
      const auto start = std::chrono::steady_clock::now();
      engine.Frame(kFrame);
      worst = std::max(
          worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (starter->showAfterLevel != 3) state.SkipWithError("the document was not applied");
    longest = std::max(longest, worst);
    state.SetIterationTime(worst);
  }
  state.counters["document_bytes"] = static_cast<double>(document.size());
  state.counters["longest_frame_ms"] = longest * 1000;
}
BENCHMARK(BM_LargeRemoteDocumentLongestFrame)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
