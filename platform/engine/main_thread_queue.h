#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace gp {

/// Work handed to the main thread by services that run elsewhere (HTTP, fetches).
/// Post from any thread; the engine drains it once a frame, in posting order.
class MainThreadQueue {
 public:
  void Post(std::function<void()> fn);
  /// Runs what was posted before the call; work posted meanwhile waits for the next drain.
  void Drain();
  std::size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace gp
