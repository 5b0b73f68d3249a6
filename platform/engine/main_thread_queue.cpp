/*
 * Collects closures under a mutex and runs them on the thread that drains.
 */
#include "platform/engine/main_thread_queue.h"

#include "platform/engine/guard.h"

namespace gp {

void MainThreadQueue::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole batch releases the lock before tasks run, so a task can call Post without
    // deadlocking.
    work.swap(queue_);
  }
  for (auto& fn : work) Guarded(nullptr, "a main-thread task", fn);
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace gp
