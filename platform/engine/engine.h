#pragma once
// The engine runtime: objects, the frame loop, time, delayed calls, coroutines, scenes.
// Include this one header to write components.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/math.h"
#include "platform/engine/object_index.h"
#include "platform/engine/random.h"
#include "platform/engine/ref.h"
#include "platform/engine/reflect.h"

namespace gp {

class Store;

/// A facility that runs at fixed points of the frame (input, physics, animation, tweens, UI,
/// rendering). Created on first use with Engine::GetSystem<T>(), one per engine, destroyed after
/// every object. Within a phase, systems run by ascending Order(), then creation order.
class EngineSystem {
 public:
  explicit EngineSystem(Engine& engine) : engine_(engine) {}
  virtual ~EngineSystem() = default;
  EngineSystem(const EngineSystem&) = delete;
  EngineSystem& operator=(const EngineSystem&) = delete;

  virtual int Order() const { return 0; }
  /// Start of the frame, before time advances: input latching, pointer routing.
  virtual void BeginFrame() {}
  /// Each physics step, after every FixedUpdate: simulate and deliver contacts.
  virtual void PhysicsStep(float dt) {}
  /// After each physics step's contacts.
  virtual void AfterPhysicsStep() {}
  /// After the coroutine pass: animators.
  virtual void Animate(float dt) {}
  /// After animation: tweens and path followers.
  virtual void Tween(float dt) {}
  /// After LateUpdate and destruction and any scene load.
  virtual void Render() {}
  /// A scene has been built and woken.
  virtual void SceneLoaded(std::string_view name) {}

  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
};

using SceneBuilder = std::function<void(Engine&)>;

struct EngineOptions {
  std::uint64_t seed = 1;
};

class InvokeScheduler;
class CoroutineScheduler;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- objects
  /// A new object under `parent` (root when null). Active by default; outside a scene build an
  /// active object is woken at once.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr, bool active = true);
  /// A deep copy of `original`'s tree with its components' field values. The copy keeps the
  /// original's name and active flag; with no parent it is a root. Position and rotation are
  /// world values when given.
  GameObject* Instantiate(const GameObject& original, std::optional<Vec3> position = {},
                          std::optional<Quat> rotation = {}, GameObject* parent = nullptr);
  /// Destroys at the end of the frame (or once `delaySeconds` of game time have passed).
  void Destroy(GameObject* object, float delaySeconds = 0.f);
  void Destroy(Component* component, float delaySeconds = 0.f);
  /// Keeps a root object (and its tree) alive across scene loads.
  void DontDestroyOnLoad(GameObject* object);

  /// First active object with the tag, in creation order.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// Active objects whose path ("A/B/C") or, failing that, whose name equals `pathOrName`.
  std::vector<GameObject*> FindActive(std::string_view pathOrName) const;
  /// The one active object so named (null when none or several).
  GameObject* Find(std::string_view pathOrName) const;
  template <class T>
  T* FindObjectOfType() const {
    // The cheap tests first: most components are of other types, and the cast is the cost.
    for (Component* c : components_)
      if (!c->isDestroyed() && c->gameObject().activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (!c->isDestroyed() && c->gameObject().activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  /// Every live object, active or not, in creation order.
  std::vector<GameObject*> AllObjects() const;
  std::size_t objectCount() const { return objects_.size(); }

  // ---- scenes
  void RegisterScene(std::string name, int buildIndex, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  bool HasScene(int buildIndex) const;
  /// Loads at the end of this frame. An unknown scene logs an error and changes nothing.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneBuildIndex() const { return activeSceneIndex_; }
  /// Counts completed loads, so drivers can wait for one.
  std::uint64_t sceneLoadCount() const { return sceneLoads_; }
  bool sceneLoadPending() const { return pendingScene_.has_value(); }

  // ---- the frame
  /// One frame of `realDeltaSeconds` real time, in the documented order.
  void Frame(double realDeltaSeconds);
  Clock& Time() { return clock_; }
  const Clock& Time() const { return clock_; }
  RandomGenerator& Random() { return random_; }
  Store& Prefs();
  void SetStore(std::unique_ptr<Store> store);
  MainThreadQueue& MainThread() { return mainThread_; }
  /// Tells every active component that the application paused or resumed.
  void SetApplicationPaused(bool paused);
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- systems
  template <class T>
  T& GetSystem() {
    if (T* s = FindSystem<T>()) return *s;
    auto owned = std::make_unique<T>(*this);
    T* raw = owned.get();
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return *raw;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- used by components (the schedulers are declared in scheduler.h)
  InvokeScheduler& invokes() { return *invokes_; }
  CoroutineScheduler& coroutines() { return *coroutines_; }
  /// Components in creation order (destroyed ones leave at the end of the frame).
  const std::vector<Component*>& allComponents() const { return components_; }
  /// Moves whenever a component is added anywhere or destroyed: caches of which components an
  /// object carries compare it.
  std::uint64_t componentsVersion() const { return componentsVersion_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);
  void RegisterComponent(Component* c);
  void Rename(GameObject* object, std::string name);
  void Retag(GameObject* object, std::string tag);
  // Calls visit(object) for each live active object at the path or name, in creation order,
  // until it returns false.
  template <class Visit>
  void ForEachActiveAt(std::string_view pathOrName, Visit&& visit) const;
  // Activation plumbing.
  void RefreshHierarchy(GameObject* root);
  void WakeComponent(Component* c);
  void WakeTree(GameObject* object);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void QueueStart(Component* c);
  // Destruction.
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* c);
  void FlushDestruction();
  void CollectGarbage();
  // Scene loading.
  void PerformSceneLoad();
  void BuildScene(const std::string& name);
  void RunPendingStarts();
  void ForEachRunnable(const std::vector<Component*>& list, void (Component::*fn)(),
                       const char* name);
  GameObject* CloneTree(const GameObject& original, GameObject* parent, ObjectMap& map,
                        std::uint64_t firstCopy);

  Clock clock_;
  RandomGenerator random_;
  MainThreadQueue mainThread_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<InvokeScheduler> invokes_;
  std::unique_ptr<CoroutineScheduler> coroutines_;

  std::vector<std::shared_ptr<GameObject>> objects_;
  // Every object not yet collected, by name and by tag. Activation, parents and destruction
  // are checked when a lookup reads a list, so only creation, renames, tags and collection
  // change them.
  ObjectIndex byName_;
  ObjectIndex byTag_;
  std::vector<Component*> components_;
  // The same components, in the same order, each list holding only the classes that override
  // its callback.
  std::vector<Component*> fixedUpdates_;
  std::vector<Component*> updates_;
  std::vector<Component*> lateUpdates_;
  std::vector<Component*> pendingStarts_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  struct TimedDestroy {
    double due;
    Ref<GameObject> object;
    Ref<Component> component;
  };
  std::vector<TimedDestroy> timedDestroys_;
  bool garbage_ = false;
  std::uint64_t componentsVersion_ = 0;
  std::uint64_t nextCreationIndex_ = 0;

  struct SceneEntry {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
  };
  std::vector<SceneEntry> scenes_;
  std::optional<std::string> pendingScene_;
  std::string activeScene_;
  int activeSceneIndex_ = -1;
  std::uint64_t sceneLoads_ = 0;
  int building_ = 0;  // > 0 while a scene builder runs: activation waits for the build

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  // Systems first asked for during a frame join the frame's hooks from the next frame on.
  std::vector<std::unique_ptr<EngineSystem>> pendingSystems_;
  bool inFrame_ = false;
  void MergePendingSystems();
  std::unordered_map<std::type_index, EngineSystem*> systemIndex_;
  bool quitRequested_ = false;
  bool tearingDown_ = false;
};

}  // namespace gp
