#include "platform/engine/scheduler.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/guard.h"
#include "platform/engine/links.h"
#include "platform/engine/log.h"

namespace gp {

// ---------------------------------------------------------------- delayed calls

namespace {
bool Later(const auto& a, const auto& b) {
  // std heaps keep the largest on top; "larger" is later here, so the earliest is on top.
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
bool IsDue(double due, double now) {
  return due <= now + 1e-9 * std::max(1.0, now);
}
}  // namespace

void InvokeScheduler::Schedule(Component& c, std::string_view method, double delay, double rate,
                               bool realtime) {
  const MethodEntry* entry = LinkMethod(&c, method, ArgKind::None);
  if (!entry) return;
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Entry& e = slots_[slot];
  e.target = c.weak_from_this();
  e.raw = &c;
  e.method.assign(method);
  e.entry = entry;
  const Clock& clock = engine_.Time();
  e.due = (realtime ? clock.realtimeSinceStartup() : clock.time()) + std::max(0.0, delay);
  e.rate = rate;
  e.seq = nextSeq_++;
  e.realtime = realtime;
  e.live = true;
  auto& list = byComponent_[&c];
  e.listPos = static_cast<std::uint32_t>(list.size());
  list.push_back(slot);
  ++liveCount_;
  Push(slot);
}

void InvokeScheduler::Push(std::uint32_t slot) {
  const Entry& e = slots_[slot];
  auto& heap = e.realtime ? realHeap_ : gameHeap_;
  heap.push_back({e.due, e.seq, slot});
  std::push_heap(heap.begin(), heap.end(), [](auto& a, auto& b) { return Later(a, b); });
}

void InvokeScheduler::Release(std::uint32_t slot) {
  Entry& e = slots_[slot];
  if (!e.live) return;
  if (auto it = byComponent_.find(e.raw); it != byComponent_.end()) {
    auto& list = it->second;
    const std::uint32_t last = list.back();
    list[e.listPos] = last;
    slots_[last].listPos = e.listPos;
    list.pop_back();
    if (list.empty()) byComponent_.erase(it);
  }
  e.live = false;
  e.target.reset();
  e.raw = nullptr;
  --liveCount_;
  // Stale heap items of this slot carry an old sequence number and are skipped.
  freeSlots_.push_back(slot);
}

void InvokeScheduler::Cancel(Component& c) {
  auto it = byComponent_.find(&c);
  if (it == byComponent_.end()) return;
  const std::vector<std::uint32_t> slots = it->second;
  for (auto s : slots) Release(s);
}

void InvokeScheduler::Cancel(Component& c, std::string_view method) {
  auto it = byComponent_.find(&c);
  if (it == byComponent_.end()) return;
  std::vector<std::uint32_t> slots;
  for (auto s : it->second)
    if (slots_[s].method == method) slots.push_back(s);
  for (auto s : slots) Release(s);
}

bool InvokeScheduler::IsPending(const Component& c, std::string_view method) const {
  auto it = byComponent_.find(&c);
  if (it == byComponent_.end()) return false;
  for (auto s : it->second)
    if (slots_[s].method == method) return true;
  return false;
}

bool InvokeScheduler::IsPending(const Component& c) const {
  return byComponent_.contains(&c);
}

void InvokeScheduler::RunDue() {
  // Calls scheduled while this pass runs wait for the next pass, even with no delay, so a
  // method that re-invokes itself cannot spin the frame.
  const std::uint64_t passStart = nextSeq_;
  const Clock& clock = engine_.Time();
  for (bool realtime : {false, true}) {
    auto& heap = realtime ? realHeap_ : gameHeap_;
    const double now = realtime ? clock.realtimeSinceStartup() : clock.time();
    std::vector<HeapItem> deferred;
    while (!heap.empty() && IsDue(heap.front().due, now)) {
      std::pop_heap(heap.begin(), heap.end(), [](auto& a, auto& b) { return Later(a, b); });
      const HeapItem item = heap.back();
      heap.pop_back();
      Entry& e = slots_[item.slot];
      if (!e.live || e.seq != item.seq) continue;
      if (item.seq >= passStart) {
        deferred.push_back(item);
        continue;
      }
      std::shared_ptr<Component> target = e.target.lock();
      if (!target || target->isDestroyed()) {
        Release(item.slot);
        continue;
      }
      const MethodEntry* entry = e.entry;
      // A repeating call is put back before it runs, so one that throws stays scheduled: like
      // an Update that throws, it is the component's own rhythm, and it goes on (logging each
      // time) until the component cancels it.
      if (e.rate > 0) {
        // Next due from the previous due, so repeating calls keep their rhythm.
        e.due += e.rate;
        e.seq = nextSeq_++;
        Push(item.slot);
      } else {
        Release(item.slot);
      }
      Arg converted;
      ConvertArg(Arg{}, entry->kind, converted);
      Guarded(target.get(), entry->name, [&] { entry->call(*target, converted); });
    }
    for (auto& d : deferred) {
      heap.push_back(d);
      std::push_heap(heap.begin(), heap.end(), [](auto& a, auto& b) { return Later(a, b); });
    }
  }
}

// ---------------------------------------------------------------- coroutines

void Coroutine::promise_type::unhandled_exception() noexcept {
  // Reported by the scheduler, which knows the owner; the body is finished either way.
  error = std::current_exception();
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Coroutine::~Coroutine() {
  if (handle_) handle_.destroy();
}

namespace detail {
double SchedulerGameTime(const CoroutineScheduler* s) {
  return s ? s->gameTime() : 0;
}
double SchedulerRealTime(const CoroutineScheduler* s) {
  return s ? s->realTime() : 0;
}
std::int64_t SchedulerFrame(const CoroutineScheduler* s) {
  return s ? s->frame() : 0;
}
}  // namespace detail

CoroutineScheduler::~CoroutineScheduler() {
  for (auto& r : running_)
    if (r.handle) r.handle.destroy();
}

double CoroutineScheduler::gameTime() const {
  return engine_.Time().time();
}
double CoroutineScheduler::realTime() const {
  return engine_.Time().realtimeSinceStartup();
}
std::int64_t CoroutineScheduler::frame() const {
  return engine_.Time().frameCount();
}

CoroutineId CoroutineScheduler::Start(Component& owner, Coroutine co) {
  if (!co.Valid()) return 0;
  if (!owner.object_ || !owner.gameObject().activeInHierarchy() || owner.isDestroyed()) {
    spdlog::error("Coroutine couldn't be started because the game object '{}' is inactive!",
                  owner.object_ ? owner.name() : std::string("?"));
    return 0;  // `co` destroys the frame
  }
  Coroutine::Handle h = co.Release();
  h.promise().scheduler = this;
  const CoroutineId id = nextId_++;
  running_.push_back({id, &owner, h, -1});
  ++passDepth_;  // no compaction while a body runs
  Resume(running_.size() - 1);
  --passDepth_;
  Compact();
  return id;
}

bool CoroutineScheduler::IsDue(const Running& r) const {
  const std::int64_t f = frame();
  if (r.lastResumeFrame == f) return false;
  const CoroutineWait& w = r.handle.promise().wait;
  auto due = [](double until, double now) { return until <= now + 1e-9 * std::max(1.0, now); };
  switch (w.kind) {
    case CoroutineWait::Kind::GameSeconds:
      return due(w.until, gameTime());
    case CoroutineWait::Kind::RealSeconds:
      return due(w.until, realTime());
    case CoroutineWait::Kind::NextFrame:
    case CoroutineWait::Kind::None:
      return f > w.frame;
    case CoroutineWait::Kind::Until:
      return f > w.frame && (!w.predicate || w.predicate());
  }
  return false;
}

void CoroutineScheduler::Resume(std::size_t index) {
  // Index, not reference: the body may start coroutines and grow the list.
  {
    Running& r = running_[index];
    r.resuming = true;
    r.lastResumeFrame = frame();
    r.handle.promise().wait = {};
  }
  // Not const: some standard libraries declare resume and destroy non-const.
  Coroutine::Handle h = running_[index].handle;
  const Component* owner = running_[index].owner;
  Guarded(owner, "coroutine", [h]() mutable {
    h.resume();
    if (h.promise().error) std::rethrow_exception(h.promise().error);
  });
  Running& r = running_[index];
  r.resuming = false;
  if (r.dead || h.done()) {
    r.dead = true;
    h.destroy();
    r.handle = {};
  }
}

void CoroutineScheduler::Kill(std::size_t index) {
  Running& r = running_[index];
  if (r.dead) return;
  r.dead = true;
  if (r.resuming) return;  // the body is on the stack: destroyed once it suspends
  Coroutine::Handle h = r.handle;
  r.handle = {};
  h.destroy();  // locals' destructors may run engine code
}

void CoroutineScheduler::Stop(CoroutineId id) {
  for (std::size_t i = 0; i < running_.size(); ++i)
    if (running_[i].id == id) Kill(i);
  Compact();
}

void CoroutineScheduler::StopAll(const Component& owner) {
  for (std::size_t i = 0; i < running_.size(); ++i)
    if (running_[i].owner == &owner) Kill(i);
  Compact();
}

bool CoroutineScheduler::IsRunning(CoroutineId id) const {
  return std::any_of(running_.begin(), running_.end(),
                     [id](auto& r) { return r.id == id && !r.dead; });
}

std::size_t CoroutineScheduler::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](auto& r) { return !r.dead; }));
}

void CoroutineScheduler::RunDue() {
  ++passDepth_;
  const std::size_t n = running_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (running_[i].dead) continue;
    bool due = false;
    // A WaitUntil predicate is game code too; one that throws ends its coroutine.
    if (!Guarded(running_[i].owner, "coroutine wait", [&] { due = IsDue(running_[i]); })) {
      Kill(i);
      continue;
    }
    if (due) Resume(i);
  }
  --passDepth_;
  Compact();
}

void CoroutineScheduler::Compact() {
  if (passDepth_ > 0) return;
  std::erase_if(running_, [](const Running& r) { return r.dead && !r.handle; });
}

}  // namespace gp
