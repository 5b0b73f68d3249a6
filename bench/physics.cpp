/*
 * Measures one physics step and a single raycast on the same field of objects, built through a
 * real engine scene. The field's constructor registers and loads that scene, runs a frame so the
 * walker list is filled, then steps until the loose bodies have had time to settle. After that a
 * step moves the walkers by hand and calls the physics world directly, which keeps the rest of the
 * engine frame out of the figures. The raycast loop does not step the field at all.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

// Counts contacts, so delivery has a receiver doing (trivial) work.
struct Tally : gp::Component {
  GP_COMPONENT(Tally)
  int n = 0;
  void OnTriggerEnter(gp::Collider&) override { ++n; }
  void OnTriggerStay(gp::Collider&) override { ++n; }
  void OnTriggerExit(gp::Collider&) override { ++n; }
  void OnCollisionEnter(gp::Collision&) override { ++n; }
};

// A ring-sized field: a floor, 20 crates and balls resting or tumbling on it, 20 fighters' parts
// walked around by their transforms, and 10 trigger volumes they pass through.
struct Field {
  gp::Engine engine;
  // Borrowed from objects the engine owns: the pointers go stale if the scene is unloaded or a
  // walker is destroyed.
  std::vector<gp::Transform*> walkers;
  float phase = 0.f;

  Field() {
    engine.RegisterScene("Field", 0, [this](gp::Engine& e) {
      gp::GameObject* floor = e.CreateObject("Floor");
      floor->transform().SetPosition({0.f, -0.5f, 0.f});
      floor->AddComponent<gp::BoxCollider>()->SetSize({40.f, 1.f, 40.f});
      for (int i = 0; i < 20; ++i) {
        gp::GameObject* o = e.CreateObject("Crate");
        o->transform().SetPosition(
            {-7.5f + 3.f * (i % 6), 0.5f + 0.3f * (i % 3), -6.f + 3.f * (i / 6)});
        if (i % 2)
          o->AddComponent<gp::BoxCollider>()->SetSize(gp::Vec3(0.6f));
        else
          o->AddComponent<gp::SphereCollider>()->SetRadius(0.3f);
        o->AddComponent<gp::Rigidbody>();
        o->AddComponent<Tally>();
      }
      for (int i = 0; i < 20; ++i) {
        gp::GameObject* o = e.CreateObject("Walker");
        o->AddComponent<gp::SphereCollider>()->SetRadius(0.4f);
        o->AddComponent<Tally>();
        walkers.push_back(&o->transform());
      }
      for (int i = 0; i < 10; ++i) {
        gp::GameObject* o = e.CreateObject("Volume");
        // Centres run from x = -9 to 9 in steps of 2 and the boxes are 1.8 wide, so gaps of 0.2
        // make the walkers keep entering and leaving volumes.
        o->transform().SetPosition({-9.f + 2.f * i, 0.5f, 0.f});
        auto* box = o->AddComponent<gp::BoxCollider>();
        box->SetSize({1.8f, 2.f, 6.f});
        box->SetIsTrigger(true);
        o->AddComponent<Tally>();
      }
    });
    engine.LoadScene("Field");
    engine.Frame(1.0 / 60);
    Walk();
    // Let the crates land first: the measured steps are the steady state of a match.
    for (int i = 0; i < 100; ++i) Step();
  }

  void Walk() {
    phase += 0.02f;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      // 0.314 is about 2*pi/20, which spaces the 20 walkers evenly over one lap. With z on twice
      // the angle, the lap is a figure of eight reaching x = 8 and z = 4.
      const float a = phase + 0.314f * static_cast<float>(i);
      walkers[i]->SetPosition({8.f * std::cos(a), 0.5f, 4.f * std::sin(2.f * a)});
    }
  }
  void Step() {
    Walk();
    engine.GetSystem<gp::PhysicsWorld>().PhysicsStep(0.02f);
  }
};

void BM_PhysicsStep40Bodies10Triggers(benchmark::State& state) {
  Field field;
  for (auto _ : state) field.Step();
  state.counters["colliders"] =
      static_cast<double>(field.engine.GetSystem<gp::PhysicsWorld>().colliderCount());
}
BENCHMARK(BM_PhysicsStep40Bodies10Triggers)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  Field field;
  gp::PhysicsWorld& world = field.engine.GetSystem<gp::PhysicsWorld>();
  gp::RaycastHit hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.Raycast({-10.f, 0.3f, 0.f}, gp::kRight, 30.f, &hit));
  }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

}  // namespace
