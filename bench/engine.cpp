/*
 * Measures two engine costs with components that do next to nothing: stepping a frame over many
 * objects, and scheduling calls by method name. Each benchmark builds its own engine, registers
 * and loads a one-off scene, and runs frames before timing starts, so that setup is not counted.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {

// Trivial components: the cost measured is the engine's dispatch, not game work.
struct Spinner : gp::Component {
  GP_COMPONENT(Spinner)
  float angle = 0;
  void Update() override { angle += 1.f; }
};
struct Counter : gp::Component {
  GP_COMPONENT(Counter)
  int n = 0;
  void Update() override { ++n; }
  void FixedUpdate() override { ++n; }
};
struct Idle : gp::Component {
  GP_COMPONENT(Idle)
  int n = 0;
  // Invoke finds Ping by this name; the string must match the one BM_Invoke10000 passes.
  static void Reflect(gp::ClassInfo& c) { c.Method("Ping", &Idle::Ping); }
  void Ping() { ++n; }
  void LateUpdate() override { ++n; }
};

void BM_Frame1000x3(benchmark::State& state) {
  gp::Engine engine;
  engine.RegisterScene("Bench", 0, [](gp::Engine& e) {
    for (int i = 0; i < 1000; ++i) {
      gp::GameObject* o = e.CreateObject("Object");
      o->AddComponent<Spinner>();
      o->AddComponent<Counter>();
      o->AddComponent<Idle>();
    }
  });
  engine.LoadScene("Bench");
  engine.Frame(1.0 / 60);
  engine.Frame(1.0 / 60);
  for (auto _ : state) engine.Frame(1.0 / 60);
  // 3000 is 1000 objects times 3 components. The rate flag scales it by the iterations and divides
  // by the time; the inversion turns components per second into time per component.
  state.counters["ns_per_component"] = benchmark::Counter(
      3000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame1000x3)->Unit(benchmark::kMicrosecond);

void BM_Invoke10000(benchmark::State& state) {
  gp::Engine engine;
  Idle* target = nullptr;
  engine.RegisterScene(
      "Bench", 0, [&](gp::Engine& e) { target = e.CreateObject("Target")->AddComponent<Idle>(); });
  engine.LoadScene("Bench");
  engine.Frame(1.0 / 60);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) target->Invoke("Ping", static_cast<float>(i % 50) * 0.001f);
    engine.Frame(1.0 / 60);  // all due within one frame
  }
  benchmark::DoNotOptimize(target->n);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Invoke10000)->Unit(benchmark::kMillisecond);

}  // namespace
