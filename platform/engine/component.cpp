/*
 * Gives components their access to the engine: most calls forward to the engine's scheduler,
 * coroutines, clock or store with this component as the owner. Enabling, field dumps and calls by
 * name hold the logic of their own, the last two through the class's reflected Info.
 */
#include "platform/engine/component.h"

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scheduler.h"

namespace gp {

// Null when the object has no counterpart in the map.
GameObject* ObjectMap::Find(const GameObject* from) const {
  auto it = map_.find(from);
  return it == map_.end() ? nullptr : it->second;
}

Component::~Component() = default;

// Replaces whatever out held; each field writes under its own name.
void Component::DumpFields(nlohmann::json& out) const {
  out = nlohmann::json::object();
  for (const auto& f : Info().Fields()) f.dump(*this, out[f.name]);
}

Engine& Component::engine() const {
  return object_->engine();
}
Clock& Component::Time() const {
  return engine().Time();
}
RandomGenerator& Component::Random() const {
  return engine().Random();
}
Store& Component::Prefs() const {
  return engine().Prefs();
}

void Component::SetEnabled(bool on) {
  // Setting the same value again does nothing, so the engine is not told twice, and a destroyed
  // component cannot be switched back on.
  if (enabled_ == on || lifetime_.destroyed) return;
  enabled_ = on;
  // On an inactive object only the flag is stored; the engine is told of changes just while the
  // object is active.
  if (!object_ || !object_->activeInHierarchy()) return;
  if (on)
    engine().EnableComponent(this);
  else
    engine().DisableComponent(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !lifetime_.destroyed && object_ && object_->activeInHierarchy();
}

void Component::Invoke(std::string_view method, float delaySeconds) {
  // The 0 is the repeat rate, meaning one call, and the final flag picks real time over game time.
  engine().invokes().Schedule(*this, method, delaySeconds, 0, false);
}
void Component::InvokeRealtime(std::string_view method, float delaySeconds) {
  engine().invokes().Schedule(*this, method, delaySeconds, 0, true);
}
void Component::InvokeRepeating(std::string_view method, float firstDelay, float rate) {
  // A rate of 0 would reach the scheduler as a single call anyway; here that is done openly, with
  // a warning.
  if (rate <= 0.f) {
    spdlog::warn("InvokeRepeating {}.{}: rate {} is not positive; calling once", TypeName(), method,
                 rate);
    Invoke(method, firstDelay);
    return;
  }
  engine().invokes().Schedule(*this, method, firstDelay, rate, false);
}
void Component::CancelInvoke() {
  engine().invokes().Cancel(*this);
}
void Component::CancelInvoke(std::string_view method) {
  engine().invokes().Cancel(*this, method);
}
bool Component::IsInvoking(std::string_view method) const {
  return engine().invokes().IsPending(*this, method);
}
bool Component::IsInvoking() const {
  return engine().invokes().IsPending(*this);
}

// The component is passed as owner, which is how StopAllCoroutines finds what it started.
CoroutineId Component::StartCoroutine(Coroutine co) {
  return engine().coroutines().Start(*this, std::move(co));
}
void Component::StopCoroutine(CoroutineId id) {
  engine().coroutines().Stop(id);
}
void Component::StopAllCoroutines() {
  engine().coroutines().StopAll(*this);
}

bool Component::HasMethod(std::string_view method) const {
  return Info().FindMethod(method) != nullptr;
}

// True only when the method ran. An unknown name fails silently, while an argument that cannot be
// converted to the method's kind is logged.
bool Component::CallMethod(std::string_view method, const Arg& arg) {
  const MethodEntry* m = Info().FindMethod(method);
  if (!m) return false;
  Arg converted;
  if (!ConvertArg(arg, m->kind, converted)) {
    spdlog::warn("{}.{}: argument {} does not fit", TypeName(), method, ArgToString(arg));
    return false;
  }
  m->call(*this, converted);
  return true;
}

namespace detail {
const Lifetime& LifetimeOf(const Component& c) {
  return c.lifetime_;
}
GameObject* OwnerObject(Component* c) {
  return &c->gameObject();
}
// Empty unless a shared_ptr owns the component, and it does not keep the component alive.
std::weak_ptr<Component> WeakOf(Component* c) {
  return c->weak_from_this();
}
}  // namespace detail

}  // namespace gp
