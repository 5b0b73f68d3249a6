#pragma once
// The two schedulers behind a component's delayed calls by name and its coroutines. Components
// reach them through Component::Invoke and StartCoroutine; only the engine and tests need these.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/reflect.h"

namespace gp {

class Engine;

/// Delayed calls by name. Game-time calls are due when `time` >= schedule time + delay, real-time
/// ones by `realtimeSinceStartup`; due calls run in the frame's delayed-call pass in due order,
/// then scheduling order. Calls still run on inactive objects and disabled components.
class InvokeScheduler {
 public:
  explicit InvokeScheduler(Engine& engine) : engine_(engine) {}
  void Schedule(Component& c, std::string_view method, double delay, double rate, bool realtime);
  void Cancel(Component& c);
  void Cancel(Component& c, std::string_view method);
  bool IsPending(const Component& c, std::string_view method) const;
  bool IsPending(const Component& c) const;
  void RunDue();
  std::size_t pendingCount() const { return liveCount_; }

 private:
  struct Entry {
    std::weak_ptr<Component> target;
    Component* raw = nullptr;
    std::string method;
    const MethodEntry* entry = nullptr;
    double due = 0;
    double rate = 0;
    std::uint64_t seq = 0;
    bool realtime = false;
    bool live = false;
    std::uint32_t listPos = 0;  // index in the owner's list, for O(1) removal
  };
  struct HeapItem {
    double due;
    std::uint64_t seq;
    std::uint32_t slot;
  };
  void Push(std::uint32_t slot);
  void Release(std::uint32_t slot);

  Engine& engine_;
  std::vector<Entry> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<HeapItem> gameHeap_, realHeap_;
  std::unordered_map<const Component*, std::vector<std::uint32_t>> byComponent_;
  std::uint64_t nextSeq_ = 0;
  std::size_t liveCount_ = 0;
};

/// Runs the coroutines started by components, once per frame each at most.
class CoroutineScheduler {
 public:
  explicit CoroutineScheduler(Engine& engine) : engine_(engine) {}
  ~CoroutineScheduler();
  CoroutineId Start(Component& owner, Coroutine co);
  void Stop(CoroutineId id);
  void StopAll(const Component& owner);
  bool IsRunning(CoroutineId id) const;
  void RunDue();
  std::size_t runningCount() const;
  double gameTime() const;
  double realTime() const;
  std::int64_t frame() const;

 private:
  struct Running {
    CoroutineId id;
    Component* owner;
    Coroutine::Handle handle;
    std::int64_t lastResumeFrame;
    bool dead = false;
    bool resuming = false;
  };
  void Resume(std::size_t index);
  bool IsDue(const Running& r) const;
  void Kill(std::size_t index);
  void Compact();

  Engine& engine_;
  std::vector<Running> running_;
  CoroutineId nextId_ = 1;
  int passDepth_ = 0;
};

}  // namespace gp
