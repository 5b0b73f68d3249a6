// The special moves' cost on the whole "GamePlay" scene: one physics step while a thrown piece of
// furniture is in flight, and a whole autopiloted match with the moves on offer.
#include <benchmark/benchmark.h>

#include <string>

#include "app/autopilot.h"
#include "common/scene_names.h"
#include "match/fk_manage.h"
#include "moves/combo_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "progress/level_choice.h"
#include "scenes/scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;

struct Match {
  explicit Match(std::uint64_t seed) : engine(gp::EngineOptions{seed}), pilot(seed) {
    spdlog::set_level(spdlog::level::err);
    grapplore::RegisterScenes(engine);
    grapplore::WriteLevelChoice(engine.Prefs(), 0, 1);
    engine.LoadScene(grapplore::scene_names::GamePlay);
    engine.Frame(kFrame);
  }
  void Frame() {
    pilot.BeforeFrame(engine);
    engine.Frame(kFrame);
  }
  bool RoundStarted() const {
    auto* round = engine.FindObjectOfType<grapplore::FKManage>();
    return round && round->RoundStarted;
  }
  bool KnockedOut() const {
    auto* cm = grapplore::ComboManager::cm_Instance.Get();
    return cm && !cm->winnerPerson.empty();
  }
  /// The flying copy of a thrown item, once there is one.
  gp::GameObject* Flying() const {
    for (const char* tag : {"Chair", "Table", "Stair"})
      if (gp::GameObject* o = engine.FindWithTag(tag)) return o;
    return nullptr;
  }
  gp::Engine engine;
  grapplore::Autopilot pilot;
};

void BM_PhysicsStepWithFurnitureInFlight(benchmark::State& state) {
  Match m(5);
  for (int i = 0; i < 60 * 120 && !m.RoundStarted(); ++i) m.Frame();
  // By name, as a button would: a build without the moves runs the same step with nothing thrown.
  auto* cm = grapplore::ComboManager::cm_Instance.Get();
  if (cm) {
    cm->CallMethod("EnableRandomGroundWeapon");
    cm->CallMethod("ChairTableAttack", gp::Arg(std::string("Player")));
  }
  gp::GameObject* item = nullptr;
  for (int i = 0; i < 60 * 5 && !(item = m.Flying()); ++i) m.engine.Frame(kFrame);
  auto& world = m.engine.GetSystem<gp::PhysicsWorld>();
  const gp::Vec3 start = item ? item->transform().position() : gp::Vec3{0.f};
  int steps = 0;
  for (auto _ : state) {
    world.PhysicsStep(kStep);
    // Kept in the air above the ring: back to the throw's start every half second.
    if (item && ++steps % 25 == 0) {
      state.PauseTiming();
      item->transform().SetPosition(start);
      state.ResumeTiming();
    }
  }
  state.counters["items_in_flight"] = item ? 1 : 0;
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
}
BENCHMARK(BM_PhysicsStepWithFurnitureInFlight)->Unit(benchmark::kMicrosecond);

void BM_WholeMatchWithMoves(benchmark::State& state) {
  double gameSeconds = 0;
  for (auto _ : state) {
    Match m(static_cast<std::uint64_t>(state.iterations()) + 1);
    int frames = 0;
    while (!m.KnockedOut() && frames < 60 * 300) {
      m.Frame();
      ++frames;
    }
    gameSeconds += frames * kFrame;
  }
  // How many seconds of play one second of computing buys.
  state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeMatchWithMoves)->Unit(benchmark::kMillisecond);

}  // namespace
