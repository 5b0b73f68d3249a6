#pragma once
// HTTP GET on libcurl's multi interface, driven from the frame loop: each frame's BeginFrame
// moves every transfer on without waiting, and finished ones call back there, on the main
// thread. No frame ever blocks on the network.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace gp {

/// How a request ended, in the kinds the game's callers distinguish.
enum class HttpResult {
  Success,             // a response with a status below 400
  ConnectionError,     // no response: refused, unresolved, timed out, cut before a status line
  ProtocolError,       // a response with an error status (400 and up)
  DataProcessingError  // a response whose body could not be taken in
};
std::string_view ToString(HttpResult result);

struct HttpResponse {
  HttpResult result = HttpResult::ConnectionError;
  /// The status code; 0 when no response arrived.
  long code = 0;
  std::string body;
  /// What went wrong, for the log (never a header or body).
  std::string error;
};

/// How a response ended, as a status report keeps it: no body, no headers.
struct HttpAnswer {
  HttpResult result = HttpResult::ConnectionError;
  long code = 0;
  static HttpAnswer Of(const HttpResponse& r) { return {r.result, r.code}; }
};

struct HttpRequest {
  std::string url;
  /// Whole seconds for the whole request, connection included; at least 1.
  int timeoutSeconds = 10;
  bool followRedirects = true;
  /// Bodies beyond this are a data-processing error (a remote document is small).
  std::size_t maxBodyBytes = 1 << 20;
};

using HttpRequestId = std::uint64_t;

class Http : public EngineSystem {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  explicit Http(Engine& engine);
  ~Http() override;

  /// Starts a GET; `done` runs once, on the main thread, in a later BeginFrame (never inside
  /// this call). A URL curl refuses at once still answers through `done`.
  HttpRequestId Get(HttpRequest request, Callback done);
  /// Releases the request; its callback never runs. Unknown ids are ignored.
  void Cancel(HttpRequestId id);
  bool InFlight(HttpRequestId id) const;
  std::size_t inFlight() const { return transfers_.size(); }
  /// Requests started since the engine began (tests check that none was sent).
  std::uint64_t requestsStarted() const { return started_; }

  /// Moves transfers on and delivers finished ones; the frame calls it.
  void Poll();

  // ---- input logs
  /// Told of every response as it is handed to its caller.
  void SetResponseObserver(std::function<void(HttpRequestId, const HttpResponse&)> observer) {
    observer_ = std::move(observer);
  }
  /// A replay: no request leaves the machine, and responses come only from Deliver.
  void SetReplay(bool on) { replay_ = on; }
  /// Hands `response` to request `id` at the next poll (a replay's recorded answer).
  void Deliver(HttpRequestId id, HttpResponse response);
  void BeginFrame() override { Poll(); }

  /// A virtual clock runs far faster than the network: with pacing on, while a request is in
  /// flight each poll waits (moving the transfers on) until the wall clock has caught up with
  /// the engine's real-time clock, or until a transfer finishes. A time-out then counts game
  /// seconds as a player's would, and an answer lands within a frame or two of being sent.
  void SetRealTimePacing(bool on) { pacing_ = on; }
  bool realTimePacing() const { return pacing_; }

 private:
  struct Transfer;
  void Finish(HttpRequestId id, int curlCode);
  // Moves the transfers on once; adds the ones that ended to `finished`.
  void Perform(std::vector<std::pair<HttpRequestId, int>>& finished);
  void WaitForWallClock(std::vector<std::pair<HttpRequestId, int>>& finished);

  void* multi_ = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
  HttpRequestId nextId_ = 1;
  std::uint64_t started_ = 0;
  bool polling_ = false;
  bool replay_ = false;
  bool pacing_ = false;
  bool paceAnchored_ = false;  // a request in flight since the anchor was taken
  double paceAnchorClock_ = 0;
  std::chrono::steady_clock::time_point paceAnchorWall_{};
  std::vector<std::pair<HttpRequestId, HttpResponse>> replayed_;
  std::function<void(HttpRequestId, const HttpResponse&)> observer_;
};

}  // namespace gp
