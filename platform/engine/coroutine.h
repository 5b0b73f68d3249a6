#pragma once
// Timed sequences as C++20 coroutines. A coroutine belongs to the component that started it:
// the engine destroys (never resumes) it when that object leaves the active hierarchy, is
// destroyed, or the coroutine is stopped. Locals of a destroyed coroutine are destructed, so
// clean-up that must survive a kill belongs in an RAII guard.
//
//   gp::Coroutine Fighter::GetUp() {
//     co_await gp::WaitForSeconds(1.5f);
//     animator->SetTrigger("Reset");
//   }
//   StartCoroutine(GetUp());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace gp {

class CoroutineScheduler;

/// How a suspended coroutine waits.
struct CoroutineWait {
  enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Until };
  Kind kind = Kind::None;
  double until = 0;        // game time or real time, by kind
  std::int64_t frame = 0;  // frame in which the wait began
  std::function<bool()> predicate;
};

class Coroutine {
 public:
  struct promise_type {
    CoroutineScheduler* scheduler = nullptr;
    CoroutineWait wait;
    std::exception_ptr error;  // what ended the body, if it threw
    Coroutine get_return_object() {
      return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : handle_(h) {}
  Coroutine(Coroutine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Coroutine& operator=(Coroutine&& o) noexcept;
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine();

  /// Hands the frame over (to the scheduler); this object is empty afterwards.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_{};
};

/// Identifies a started coroutine for StopCoroutine; 0 is "none".
using CoroutineId = std::uint64_t;

namespace detail {
// Shared body of the four waits: they differ only in what they record.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
double SchedulerGameTime(const CoroutineScheduler* s);
double SchedulerRealTime(const CoroutineScheduler* s);
std::int64_t SchedulerFrame(const CoroutineScheduler* s);
}  // namespace detail

/// Waits `seconds` of game time (stretches under slow motion, stops at time scale 0).
struct WaitForSeconds : detail::WaitBase {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Coroutine::Handle h) const {
    auto& p = h.promise();
    p.wait = {CoroutineWait::Kind::GameSeconds,
              detail::SchedulerGameTime(p.scheduler) + seconds,
              detail::SchedulerFrame(p.scheduler),
              {}};
  }
};

/// Waits `seconds` of real time (runs while the game is held at time scale 0).
struct WaitForSecondsRealtime : detail::WaitBase {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Coroutine::Handle h) const {
    auto& p = h.promise();
    p.wait = {CoroutineWait::Kind::RealSeconds,
              detail::SchedulerRealTime(p.scheduler) + seconds,
              detail::SchedulerFrame(p.scheduler),
              {}};
  }
};

/// Resumes in the next frame's coroutine pass.
struct NextFrame : detail::WaitBase {
  void await_suspend(Coroutine::Handle h) const {
    auto& p = h.promise();
    p.wait = {CoroutineWait::Kind::NextFrame, 0, detail::SchedulerFrame(p.scheduler), {}};
  }
};

/// Resumes in the first coroutine pass (from the next frame on) in which `pred` holds.
struct WaitUntil : detail::WaitBase {
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  void await_suspend(Coroutine::Handle h) {
    auto& p = h.promise();
    p.wait = {CoroutineWait::Kind::Until, 0, detail::SchedulerFrame(p.scheduler), std::move(pred)};
  }
};

}  // namespace gp
