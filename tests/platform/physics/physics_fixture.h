#pragma once
// Small scenes for the physics tests: a probe that journals every contact it receives, a mover
// that slides its object each physics step, and builders for the usual shapes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/headless.h"

namespace gp::test {

struct ContactNote {
  std::string what;    // "<receiver> Enter <other>", ...
  std::uint64_t step;  // physics step it arrived in
};

using ContactJournal = std::vector<ContactNote>;

/// Journals the contacts of its object as "<object> <Kind> <other object>".
class Probe : public Component {
  GP_COMPONENT(Probe)

 public:
  Probe() = default;
  explicit Probe(std::shared_ptr<ContactJournal> j) : journal(std::move(j)) {}

  std::shared_ptr<ContactJournal> journal;
  std::function<void(Probe&, Collider&)> onTriggerEnter;
  std::function<void(Probe&, Collision&)> onCollisionEnter;
  std::vector<Collision> collisions;

  void OnTriggerEnter(Collider& other) override {
    Note("Enter", other);
    if (onTriggerEnter) onTriggerEnter(*this, other);
  }
  void OnTriggerStay(Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(Collider& other) override { Note("Exit", other); }
  void OnCollisionEnter(Collision& c) override {
    collisions.push_back(c);
    Note("Collision", *c.collider);
    if (onCollisionEnter) onCollisionEnter(*this, c);
  }

  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& note : *journal)
      if (note.what.rfind(name() + " " + kind + " ", 0) == 0) ++n;
    return n;
  }

 private:
  void Note(const char* kind, Collider& other) {
    const std::uint64_t step = engine().GetSystem<PhysicsWorld>().stepCount();
    // A note no expectation contains, so any such call fails the test that caused it.
    if (isDestroyed() || !isActiveAndEnabled())
      journal->push_back({name() + " called while gone", step});
    // The other side's object must stay readable, even when it is on its way out.
    journal->push_back({name() + " " + kind + " " + other.gameObject().name(), step});
  }
};

/// Slides its object by `velocity` × step in every FixedUpdate.
class Mover : public Component {
  GP_COMPONENT(Mover)

 public:
  Vec3 velocity{0.f};
  void FixedUpdate() override {
    transform().SetPosition(transform().position() + velocity * Time().fixedDeltaTime());
  }
};

/// The journal's lines (without step numbers), optionally only those starting with `who`.
inline std::vector<std::string> Lines(const ContactJournal& j, const std::string& who = "") {
  std::vector<std::string> out;
  for (const auto& n : j)
    if (who.empty() || n.what.rfind(who + " ", 0) == 0) out.push_back(n.what);
  return out;
}

inline GameObject* Spawn(Engine& e, const std::string& name, const Vec3& position,
                         GameObject* parent = nullptr) {
  GameObject* o = e.CreateObject(name, parent);
  o->transform().SetPosition(position);
  return o;
}

inline BoxCollider* AddBox(GameObject* o, const Vec3& size, bool trigger = false) {
  auto* b = o->AddComponent<BoxCollider>();
  b->SetSize(size);
  b->SetIsTrigger(trigger);
  return b;
}

inline SphereCollider* AddSphere(GameObject* o, float radius, bool trigger = false) {
  auto* s = o->AddComponent<SphereCollider>();
  s->SetRadius(radius);
  s->SetIsTrigger(trigger);
  return s;
}

inline Rigidbody* AddBody(GameObject* o, bool kinematic = false, bool gravity = true,
                          float mass = 1.f) {
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetIsKinematic(kinematic);
  rb->SetUseGravity(gravity);
  rb->SetMass(mass);
  return rb;
}

inline PhysicsWorld& World(Headless& h) {
  return h.engine().GetSystem<PhysicsWorld>();
}

/// Runs frames until the world has simulated `n` more steps.
inline void StepPhysics(Headless& h, int n) {
  const std::uint64_t target = World(h).stepCount() + static_cast<std::uint64_t>(n);
  for (int guard = 0; World(h).stepCount() < target && guard < 10 * n + 10; ++guard)
    h.StepFrames(1);
}

}  // namespace gp::test
