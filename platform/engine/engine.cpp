/*
 * Runs the object world of a game: it creates, copies and destroys trees of objects, sends
 * components their lifecycle callbacks, swaps scenes and advances everything frame by frame. Frame
 * is the driver, and the other methods mostly change flags and queues that it works through in a
 * fixed order. While building_ is above zero no component wakes; the pass that follows a scene
 * build or an outermost Instantiate wakes the finished objects. Destruction only marks things as
 * destroyed, so the raw pointers held in the lists and indexes stay valid until CollectGarbage
 * prunes those lists and then lets go of the memory. A scene request likewise waits for the end of
 * the frame.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/guard.h"
#include "platform/engine/log.h"
#include "platform/engine/scheduler.h"
#include "platform/store/store.h"

namespace gp {

Engine::Engine(EngineOptions options)
    : random_(options.seed),
      invokes_(std::make_unique<InvokeScheduler>(*this)),
      coroutines_(std::make_unique<CoroutineScheduler>(*this)) {}

// tearingDown_ stops components from waking while the farewell callbacks run. Those callbacks may
// create new objects, so the sweep repeats, up to eight times. Both schedulers must outlive the
// sweep because DestroyNow calls them, and systems go last, highest Order first.
Engine::~Engine() {
  tearingDown_ = true;
  // Quitting still says goodbye: OnDisable and OnDestroy run, systems are still there.
  for (int round = 0; round < 8 && !objects_.empty(); ++round) {
    // Roots are gathered before any is destroyed, because callbacks inside DestroyNow may append
    // to objects_ and invalidate a running iteration.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
      if (!o->lifetime_.destroyed && !o->transform_.parent_) roots.push_back(o.get());
    for (GameObject* r : roots)
      if (!r->lifetime_.destroyed) DestroyNow(r);
    CollectGarbage();
  }
  coroutines_.reset();
  invokes_.reset();
  byName_.Clear();
  byTag_.Clear();
  objects_.clear();
  MergePendingSystems();
  while (!systems_.empty()) systems_.pop_back();
}

// Without a store set by SetStore, the first call makes an in-memory one. SetStore replaces the
// current store, which ends the life of any reference handed out earlier.
Store& Engine::Prefs() {
  if (!store_) store_ = MakeMemoryStore();
  return *store_;
}

void Engine::SetStore(std::unique_ptr<Store> store) {
  store_ = std::move(store);
}

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
  // The index is filled at once, so a system can be looked up by type while it still waits in
  // pendingSystems_. Moving the owning pointer later doesn't change the address stored here.
  systemIndex_[type] = system.get();
  pendingSystems_.push_back(std::move(system));
  // The hooks walk `systems_`; a system made inside one of them must not change it mid-walk.
  if (!inFrame_) MergePendingSystems();
}

void Engine::MergePendingSystems() {
  while (!pendingSystems_.empty()) {
    auto system = std::move(pendingSystems_.front());
    pendingSystems_.erase(pendingSystems_.begin());
    const int order = system->Order();
    // Inserting before the first larger Order keeps the list sorted and leaves equal orders in
    // arrival sequence: adding a 10 to 0, 10, 20 puts it after the existing 10.
    auto pos = std::find_if(systems_.begin(), systems_.end(),
                            [order](const auto& s) { return s->Order() > order; });
    systems_.insert(pos, std::move(system));
  }
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, GameObject* parent, bool active) {
  auto object = std::make_shared<GameObject>(*this, std::move(name));
  GameObject* raw = object.get();
  raw->activeSelf_ = active;
  raw->creationIndex_ = nextCreationIndex_++;
  // A destroyed parent is ignored and the object becomes a root. That is why the activity test
  // below looks at the stored parent_ and not just at the argument.
  if (parent && !parent->lifetime_.destroyed) {
    raw->transform_.parent_ = parent;
    parent->transform_.children_.push_back(raw);
  }
  objects_.push_back(std::move(object));
  byName_.Add(raw, raw->name_);
  byTag_.Add(raw, raw->tag_);
  raw->indexed_ = true;
  raw->activeInHierarchy_ = active && (!raw->transform_.parent_ || parent->activeInHierarchy_);
  // A fresh object has no components yet; the ones added next wake as they arrive.
  return raw;
}

void Engine::Rename(GameObject* object, std::string name) {
  if (object->name_ == name) return;
  // A collected object (held on by someone) is out of the indexes and stays out.
  if (object->indexed_) byName_.Remove(object, object->name_);
  // The index entry must be removed under the old name before this assignment, since afterwards
  // the old key is gone.
  object->name_ = std::move(name);
  if (object->indexed_) byName_.Add(object, object->name_);
}

void Engine::Retag(GameObject* object, std::string tag) {
  if (object->tag_ == tag) return;
  if (object->indexed_) byTag_.Remove(object, object->tag_);
  object->tag_ = std::move(tag);
  if (object->indexed_) byTag_.Add(object, object->tag_);
}

void Engine::RegisterComponent(Component* c) {
  components_.push_back(c);
  ++componentsVersion_;
  // A subclass that left out its own GP_COMPONENT may override what its base does not: it is
  // visited for everything rather than missed.
  const std::uint8_t runs = typeid(*c) == c->FrameCallbacksClass()
                                ? c->FrameCallbacks()
                                : std::uint8_t{kRunsEveryCallback};
  if (runs & kRunsFixedUpdate) fixedUpdates_.push_back(c);
  if (runs & kRunsUpdate) updates_.push_back(c);
  if (runs & kRunsLateUpdate) lateUpdates_.push_back(c);
  // A component attached during a build is only listed here; its Awake comes from the wake pass
  // that follows the build.
  if (building_ == 0 && !tearingDown_ && c->object_->activeInHierarchy_) WakeComponent(c);
}

// Awake runs once, and also on a disabled component. awoken_ is set before the call, so enabling
// the component from inside its own Awake doesn't run Awake again. The enabled and active flags
// are read afterwards, so a component that switches itself off in Awake gets no OnEnable.
void Engine::WakeComponent(Component* c) {
  if (c->lifetime_.destroyed) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Guarded(c, "Awake", [c] { c->Awake(); });
  }
  if (c->enabled_ && c->object_->activeInHierarchy_) EnableComponent(c);
}

void Engine::EnableComponent(Component* c) {
  // During a build (or an Instantiate) only the flag changes; the wake pass after it delivers.
  if (c->lifetime_.destroyed || building_ > 0 || tearingDown_) return;
  // WakeComponent comes back here with awoken_ set if the component is enabled and active, so the
  // two methods call each other at most one level deep.
  if (!c->awoken_) {
    WakeComponent(c);
    return;
  }
  if (c->enableDelivered_) return;
  // Setting the flag before the callback pairs each OnEnable with one OnDisable, even when
  // OnEnable itself turns the component off.
  c->enableDelivered_ = true;
  Guarded(c, "OnEnable", [c] { c->OnEnable(); });
  QueueStart(c);
}

// Does nothing unless an OnEnable is still unmatched, so callers may call it repeatedly. Unlike
// EnableComponent it also works during teardown, which lets the destructor deliver OnDisable.
void Engine::DisableComponent(Component* c) {
  if (!c->enableDelivered_) return;
  c->enableDelivered_ = false;
  Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::QueueStart(Component* c) {
  // started_ limits Start to once in a component's life. startPending_ prevents a second queue
  // entry when the component is switched off and on again before its Start has run.
  if (c->started_ || c->startPending_) return;
  c->startPending_ = true;
  pendingStarts_.push_back(c);
}

// Recomputes activeInHierarchy_ for the whole subtree first and sends callbacks second, so a
// callback sees consistent flags everywhere. If a root is switched off, a child that was active
// flips with it, while a child whose own activeSelf_ is false was inactive already and gets no
// callback.
void Engine::RefreshHierarchy(GameObject* root) {
  std::vector<GameObject*> changed;
  auto recompute = [&](auto&& self, GameObject* o) -> void {
    GameObject* p = o->transform_.parent_;
    const bool now = o->activeSelf_ && (!p || p->activeInHierarchy_);
    if (now != o->activeInHierarchy_) {
      o->activeInHierarchy_ = now;
      changed.push_back(o);
    }
    for (GameObject* c : o->transform_.children_) self(self, c);
  };
  recompute(recompute, root);
  if (building_ > 0 || tearingDown_) return;
  for (GameObject* o : changed) {
    if (o->lifetime_.destroyed) continue;
    auto comps = o->components_;  // callbacks may add components
    for (auto& c : comps) {
      if (c->lifetime_.destroyed) continue;
      // Reads the flag as it is now, not as it was when recorded, because an earlier callback may
      // have switched the object again. A repeated wake or disable is harmless thanks to
      // enableDelivered_.
      if (o->activeInHierarchy_) {
        WakeComponent(c.get());
      } else {
        DisableComponent(c.get());
        coroutines_->StopAll(*c);
      }
    }
  }
}

// Wakes parents before children. Both lists are copied because callbacks may add components or
// children, and the active flag is tested again before each component in case a callback switched
// the object off.
void Engine::WakeTree(GameObject* o) {
  if (o->lifetime_.destroyed || !o->activeInHierarchy_) return;
  auto comps = o->components_;
  for (auto& c : comps)
    if (o->activeInHierarchy_) WakeComponent(c.get());
  auto kids = o->transform_.children_;
  for (GameObject* k : kids) WakeTree(k);
}

// Copies depth first and records each pair in the map. firstCopy is the next creation index at the
// start of the Instantiate, so anything at or above it belongs to the new copy. With firstCopy 9,
// copying object 5 under itself makes object 9 a child of 5; the loop over children then skips it,
// since 9 < 9 is false, and the recursion ends.
GameObject* Engine::CloneTree(const GameObject& original, GameObject* parent, ObjectMap& map,
                              std::uint64_t firstCopy) {
  GameObject* copy = CreateObject(original.name_, parent, original.activeSelf_);
  Retag(copy, original.tag_);
  copy->transform_.localPosition_ = original.transform_.localPosition_;
  copy->transform_.localRotation_ = original.transform_.localRotation_;
  copy->transform_.localScale_ = original.transform_.localScale_;
  copy->transform_.Touch();
  map.Add(&original, copy);
  for (const auto& c : original.components_)
    if (!c->lifetime_.destroyed) copy->Attach(c->Clone());
  // A copy placed inside its own original must not be copied again on the way down.
  for (const GameObject* child : original.transform_.children_)
    if (!child->lifetime_.destroyed && child->creationIndex_ < firstCopy)
      CloneTree(*child, copy, map, firstCopy);
  return copy;
}

GameObject* Engine::Instantiate(const GameObject& original, std::optional<Vec3> position,
                                std::optional<Quat> rotation, GameObject* parent) {
  if (original.lifetime_.destroyed) {
    spdlog::error("Instantiate: the original object is destroyed");
    return nullptr;
  }
  ObjectMap map;
  // Inside a scene build or another Instantiate, waking is left to the outer pass. Called from a
  // scene builder, building_ goes from 1 to 2 and back to 1, and BuildScene wakes the copy with
  // the rest.
  const bool outerBuild = building_ > 0;
  ++building_;  // wake the copy only once it is complete and its references point home
  GameObject* root = CloneTree(original, parent, map, nextCreationIndex_);
  // Without an explicit position or rotation the copy keeps the original's local values, now
  // relative to its new parent.
  if (position) root->transform_.SetPosition(*position);
  if (rotation) root->transform_.SetRotation(*rotation);
  auto remap = [&](auto&& self, GameObject* o) -> void {
    for (auto& c : o->components_) c->RemapReferences(map);
    for (GameObject* k : o->transform_.children_) self(self, k);
  };
  // Remapping needs the complete map, because a component may refer to an object that was cloned
  // after it.
  remap(remap, root);
  --building_;
  if (!outerBuild && !tearingDown_) WakeTree(root);
  return root;
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
  if (!object || object->lifetime_.destroyed) return;
  if (delaySeconds > 0.f) {
    // The due time is in game time, so a time scale of 0 holds the countdown. Holding a Ref lets
    // the target be destroyed sooner by other means; FlushDestruction then finds nothing to do for
    // it.
    timedDestroys_.push_back({clock_.time_ + delaySeconds, Ref<GameObject>(object), {}});
    return;
  }
  // Keeps an object from being queued twice. A delayed request doesn't set the flag, so an
  // immediate Destroy still takes effect before the delay ends.
  if (object->destroyQueued_) return;
  object->destroyQueued_ = true;
  destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component, float delaySeconds) {
  if (!component || component->lifetime_.destroyed) return;
  if (delaySeconds > 0.f) {
    timedDestroys_.push_back({clock_.time_ + delaySeconds, {}, Ref<Component>(component)});
    return;
  }
  // Duplicates are allowed in this queue, since DestroyComponentNow returns early for a component
  // that is already destroyed.
  componentDestroyQueue_.push_back(component);
}

// The mark goes on the root because a scene load examines only roots, so the whole tree around the
// object is kept with it.
void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = &object->transform_.root().gameObject();
  if (root != object)
    spdlog::warn("DontDestroyOnLoad: {} is not a root object; keeping its root {}", object->name_,
                 root->name_);
  root->surviveLoads_ = true;
}

// The component gets OnDisable if it was enabled, then OnDestroy if it ever awoke. destroyed is
// set only after both, so the component still counts as live inside them. The memory stays until
// CollectGarbage.
void Engine::DestroyComponentNow(Component* c) {
  if (c->lifetime_.destroyed) return;
  DisableComponent(c);
  coroutines_->StopAll(*c);
  invokes_->Cancel(*c);
  if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
  coroutines_->StopAll(*c);  // OnDestroy may have started one
  invokes_->Cancel(*c);
  c->lifetime_.destroyed = true;
  ++componentsVersion_;
  garbage_ = true;
}

void Engine::DestroyNow(GameObject* object) {
  if (object->lifetime_.destroyed) return;
  std::vector<GameObject*> tree;
  auto collect = [&](auto&& self, GameObject* o) -> void {
    tree.push_back(o);
    for (GameObject* k : o->transform_.children_) self(self, k);
  };
  collect(collect, object);
  // Leaving the hierarchy first: every OnDisable before any OnDestroy.
  for (GameObject* o : tree) {
    auto comps = o->components_;
    for (auto& c : comps) {
      DisableComponent(c.get());
      coroutines_->StopAll(*c);
    }
  }
  for (GameObject* o : tree) {
    // Copied afresh, so a component added by one of the OnDisable calls above is destroyed as
    // well.
    auto comps = o->components_;
    for (auto& c : comps) DestroyComponentNow(c.get());
    o->activeInHierarchy_ = false;
    o->lifetime_.destroyed = true;
  }
  // Only the top of the tree is unlinked. The links below it stay, as all those objects are
  // destroyed together.
  if (GameObject* p = object->transform_.parent_) {
    std::erase(p->transform_.children_, object);
    object->transform_.parent_ = nullptr;
    object->transform_.Touch();
  }
  garbage_ = true;
}

void Engine::FlushDestruction() {
  if (!timedDestroys_.empty()) {
    std::vector<TimedDestroy> keep;
    for (auto& t : timedDestroys_) {
      // The small tolerance lets an entry fire in the frame whose summed time falls short of its
      // due time by rounding alone.
      if (clock_.time_ + 1e-9 < t.due) {
        keep.push_back(t);
        continue;
      }
      if (GameObject* o = t.object.Get()) Destroy(o);
      if (Component* c = t.component.Get()) Destroy(c);
    }
    timedDestroys_.swap(keep);
  }
  // OnDestroy may queue more destruction; bounded so a component that respawns itself forever
  // cannot hang the frame.
  for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty());
       ++round) {
    // Taking the queues over before working through them lets callbacks queue more without
    // disturbing these loops; the additions are handled in the next round.
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps) DestroyComponentNow(c);
    for (GameObject* o : objects) DestroyNow(o);
  }
}

void Engine::CollectGarbage() {
  if (!garbage_) return;
  garbage_ = false;
  // Lists of raw pointers first, while everything is still allocated.
  const auto gone = [](Component* c) { return c->lifetime_.destroyed; };
  std::erase_if(components_, gone);
  std::erase_if(fixedUpdates_, gone);
  std::erase_if(updates_, gone);
  std::erase_if(lateUpdates_, gone);
  std::erase_if(pendingStarts_, [](Component* c) { return c->lifetime_.destroyed; });
  for (auto& o : objects_)
    if (!o->lifetime_.destroyed)
      std::erase_if(o->components_, [](const auto& c) { return c->lifetime_.destroyed; });
  // These views point into the names and tags of dead objects, so both sweeps must finish before
  // objects_ releases the objects at the end.
  std::vector<std::string_view> goneNames, goneTags;
  for (auto& o : objects_)
    if (o->lifetime_.destroyed && o->indexed_) {
      goneNames.push_back(o->name_);
      goneTags.push_back(o->tag_);
      o->indexed_ = false;
    }
  byName_.SweepDestroyed(std::move(goneNames));
  byTag_.SweepDestroyed(std::move(goneTags));
  std::erase_if(objects_, [](const auto& o) { return o->lifetime_.destroyed; });
}

// Returns the first match in the index, or null. Destroyed objects stay indexed until
// CollectGarbage, hence the check on each entry.
GameObject* Engine::FindWithTag(std::string_view tag) const {
  if (const auto* list = byTag_.Find(tag))
    for (GameObject* o : *list)
      if (o->activeInHierarchy_ && !o->lifetime_.destroyed) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  if (const auto* list = byTag_.Find(tag))
    for (GameObject* o : *list)
      if (o->activeInHierarchy_ && !o->lifetime_.destroyed) out.push_back(o);
  return out;
}

namespace {
// Path() == path, without building the string: the names are peeled off the end, leaf first.
bool HasPath(const GameObject& object, std::string_view path) {
  // For Gun under Arm under Hero, "Hero/Arm/Gun" shrinks to "Hero/Arm", then "Hero", then nothing
  // at the root, which is a match. "Arm/Gun" is used up at Arm, which still has a parent, so it
  // fails: a path must start at a root.
  for (const GameObject* o = &object;;) {
    const std::string& name = o->name();
    if (path.size() < name.size() || path.substr(path.size() - name.size()) != name) return false;
    path.remove_suffix(name.size());
    const Transform* parent = o->transform().parent();
    if (!parent) return path.empty();
    if (path.empty() || path.back() != '/') return false;
    path.remove_suffix(1);
    o = &parent->gameObject();
  }
}
}  // namespace

// Calls visit for each live match until it returns false. A text without a slash matches names at
// any depth, while one with a slash must be the full path from a root.
template <class Visit>
void Engine::ForEachActiveAt(std::string_view pathOrName, Visit&& visit) const {
  const auto live = [](const GameObject* o) {
    return o->activeInHierarchy_ && !o->lifetime_.destroyed;
  };
  if (pathOrName.find('/') == std::string_view::npos) {
    if (const auto* list = byName_.Find(pathOrName))
      for (GameObject* o : *list)
        if (live(o) && !visit(o)) return;
    return;
  }
  // The leaf's name is whatever follows one of the slashes (a name may hold slashes itself), or
  // the whole path for a root so named.
  std::vector<GameObject*> hits;
  int lists = 0;
  const auto scan = [&](std::string_view leaf) {
    const auto* list = byName_.Find(leaf);
    if (!list) return;
    ++lists;
    for (GameObject* o : *list)
      if (live(o) && HasPath(*o, pathOrName)) hits.push_back(o);
  };
  // For "A/B/C" the leaf names tried are "A/B/C", "B/C" and "C". They all differ, so no object can
  // be hit twice.
  scan(pathOrName);
  for (auto k = pathOrName.find('/'); k != std::string_view::npos; k = pathOrName.find('/', k + 1))
    scan(pathOrName.substr(k + 1));
  // A single list keeps the index's own order; hits mixed from several names are put in creation
  // order.
  if (lists > 1)
    std::sort(hits.begin(), hits.end(), [](const GameObject* a, const GameObject* b) {
      return a->creationIndex_ < b->creationIndex_;
    });
  for (GameObject* o : hits)
    if (!visit(o)) return;
}

std::vector<GameObject*> Engine::FindActive(std::string_view pathOrName) const {
  std::vector<GameObject*> out;
  ForEachActiveAt(pathOrName, [&](GameObject* o) {
    out.push_back(o);
    return true;
  });
  return out;
}

// Returns an object only when the match is unique. Null means either no match or at least two, and
// the visit stops at the second.
GameObject* Engine::Find(std::string_view pathOrName) const {
  GameObject* found = nullptr;
  int count = 0;
  ForEachActiveAt(pathOrName, [&](GameObject* o) {
    found = o;
    return ++count < 2;
  });
  return count == 1 ? found : nullptr;
}

std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_)
    if (!o->lifetime_.destroyed) out.push_back(o.get());
  return out;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, int buildIndex, SceneBuilder builder) {
  // Registering a known name again replaces its index and builder in place, without adding a
  // second entry.
  for (auto& s : scenes_)
    if (s.name == name) {
      s.buildIndex = buildIndex;
      s.builder = std::move(builder);
      return;
    }
  scenes_.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool Engine::HasScene(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
}

bool Engine::HasScene(int buildIndex) const {
  return std::any_of(scenes_.begin(), scenes_.end(),
                     [&](auto& s) { return s.buildIndex == buildIndex; });
}

// Only records the request. A later successful call in the same frame replaces it, while an
// unknown name returns false and leaves an earlier request standing.
bool Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    spdlog::error("Scene '{}' couldn't be loaded because it has not been added to the build", name);
    return false;
  }
  pendingScene_ = std::string(name);
  return true;
}

bool Engine::LoadScene(int buildIndex) {
  for (auto& s : scenes_)
    if (s.buildIndex == buildIndex) {
      pendingScene_ = s.name;
      return true;
    }
  spdlog::error(
      "Scene with build index {} couldn't be loaded because it has not been added to the build",
      buildIndex);
  return false;
}

void Engine::PerformSceneLoad() {
  // The name is copied and the request cleared before any callback runs, so a LoadScene made
  // during the teardown or the build stays pending for the next frame.
  const std::string name = *pendingScene_;
  pendingScene_.reset();
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
  if (it == scenes_.end()) return;

  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->lifetime_.destroyed && !o->transform_.parent_ && !o->surviveLoads_)
      roots.push_back(o.get());
  for (GameObject* r : roots) DestroyNow(r);
  FlushDestruction();
  CollectGarbage();
  // Drops timed entries whose target went with the old scene; those aimed at surviving objects
  // keep their due time.
  timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                      [](auto& t) { return !t.object && !t.component; }),
                       timedDestroys_.end());

  BuildScene(name);
}

// The name must be registered, since the search result is used unchecked; PerformSceneLoad tests
// this first. Objects made by the builder are recognised by a creation index of at least first.
// Their Start calls wait for the next RunPendingStarts.
void Engine::BuildScene(const std::string& name) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
  const std::uint64_t first = nextCreationIndex_;
  activeScene_ = it->name;
  activeSceneIndex_ = it->buildIndex;
  SceneBuilder builder = it->builder;  // the builder may register scenes
  ++building_;
  builder(*this);
  --building_;
  // The whole scene exists now: wake its active objects in creation order.
  std::vector<Ref<GameObject>> fresh;
  for (auto& o : objects_)
    if (o->creationIndex_ >= first) fresh.emplace_back(o.get());
  for (auto& ref : fresh) {
    GameObject* o = ref.Get();
    if (!o || !o->activeInHierarchy_) continue;
    auto comps = o->components_;
    for (auto& c : comps)
      if (o->activeInHierarchy_) WakeComponent(c.get());
  }
  ++sceneLoads_;
  for (auto& s : systems_) s->SceneLoaded(activeScene_);
}

// ---------------------------------------------------------------- the frame

void Engine::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  auto list = std::move(pendingStarts_);
  pendingStarts_.clear();
  std::vector<Component*> waiting;
  for (Component* c : list) {
    if (c->lifetime_.destroyed) continue;
    // An inactive component keeps its place and its startPending_ flag. If A is inactive and B's
    // Start adds C, the queue afterwards is A, C.
    if (!c->isActiveAndEnabled()) {
      waiting.push_back(c);
      continue;
    }
    c->startPending_ = false;
    c->started_ = true;
    Guarded(c, "Start", [c] { c->Start(); });
  }
  // Components queued during this pass start next frame, after the ones still waiting.
  waiting.insert(waiting.end(), pendingStarts_.begin(), pendingStarts_.end());
  pendingStarts_ = std::move(waiting);
}

void Engine::ForEachRunnable(const std::vector<Component*>& list, void (Component::*fn)(),
                             const char* name) {
  // Index loop: components added meanwhile append to the list (and run from next frame).
  const std::size_t n = list.size();
  // The pointer is read from the list anew at each step, since appending may move its storage.
  // Entries are removed only in CollectGarbage, never during this walk.
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->started_ && c->enabled_ && !c->lifetime_.destroyed && c->object_->activeInHierarchy_)
      Guarded(c, name, [c, fn] { (c->*fn)(); });
  }
}

// Advances the game by one frame. The clock moves first and Start calls come before the fixed
// steps, so a component has started before its first update of any kind. LateUpdate follows
// Update, delayed calls, coroutines, animation and tweens, and can therefore see their results.
void Engine::Frame(double realDeltaSeconds) {
  if (realDeltaSeconds < 0) realDeltaSeconds = 0;
  MergePendingSystems();
  inFrame_ = true;
  ++clock_.frameCount_;
  for (auto& s : systems_) s->BeginFrame();
  mainThread_.Drain();

  // After a long stall only realtime_ takes the full delta; game time and unscaled time advance by
  // at most the capped amount.
  clock_.unscaledDeltaTime_ = std::min(realDeltaSeconds, Clock::kMaxFrameTime);
  clock_.deltaTime_ = clock_.unscaledDeltaTime_ * clock_.timeScale_;
  clock_.time_ += clock_.deltaTime_;
  clock_.unscaledTime_ += clock_.unscaledDeltaTime_;
  clock_.realtime_ += realDeltaSeconds;

  RunPendingStarts();

  clock_.accumulator_ += clock_.deltaTime_;
  // At most a capped frame's worth of steps, so a huge time scale cannot stall the frame.
  const int maxSteps = static_cast<int>(std::ceil(Clock::kMaxFrameTime / Clock::kFixedStep));
  int steps = 0;
  while (clock_.accumulator_ + 1e-9 >= Clock::kFixedStep) {
    // Reached when the allowed steps are done and another is still due. The backlog is dropped,
    // not carried over, so fixedTime_ falls behind time_.
    if (steps++ == maxSteps) {
      clock_.accumulator_ = 0;
      break;
    }
    clock_.accumulator_ -= Clock::kFixedStep;
    clock_.fixedTime_ += Clock::kFixedStep;
    clock_.inFixedStep_ = true;
    ForEachRunnable(fixedUpdates_, &Component::FixedUpdate, "FixedUpdate");
    for (auto& s : systems_) s->PhysicsStep(static_cast<float>(Clock::kFixedStep));
    // A separate loop, so every system has finished its physics step before any system reacts to
    // the results.
    for (auto& s : systems_) s->AfterPhysicsStep();
    clock_.inFixedStep_ = false;
  }

  ForEachRunnable(updates_, &Component::Update, "Update");
  invokes_->RunDue();
  coroutines_->RunDue();
  const float dt = clock_.deltaTime();
  for (auto& s : systems_) s->Animate(dt);
  for (auto& s : systems_) s->Tween(dt);
  ForEachRunnable(lateUpdates_, &Component::LateUpdate, "LateUpdate");

  // Destruction and a pending scene load come before Render, so objects destroyed this frame are
  // not drawn, and a new scene is drawn once before its components have had Start.
  FlushDestruction();
  CollectGarbage();
  if (pendingScene_) PerformSceneLoad();
  for (auto& s : systems_) s->Render();
  inFrame_ = false;
  MergePendingSystems();
}

void Engine::SetApplicationPaused(bool paused) {
  // The count is fixed up front, so components added by these callbacks are not told. A component
  // that is awake but not yet started is told.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->awoken_ && c->isActiveAndEnabled())
      Guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
}

}  // namespace gp
