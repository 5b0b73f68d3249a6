/*
 * Runs GET requests on a curl multi handle without blocking, and reports each result through a
 * callback. Get files a Transfer under a new id; Poll drives curl, collects the ids that ended and
 * passes them to Finish, which builds the response and calls back. In replay mode curl is left
 * out, and Poll matches queued responses to waiting ids instead. Callbacks may start or cancel
 * requests, so an entry leaves the map before its callback runs and ids are looked up again each
 * time.
 */
#include "platform/services/http.h"

#include <algorithm>
#include <vector>

#include <curl/curl.h>

#include "platform/engine/log.h"

namespace gp {

std::string_view ToString(HttpResult result) {
  switch (result) {
    case HttpResult::Success:
      return "success";
    case HttpResult::ConnectionError:
      return "connection error";
    case HttpResult::ProtocolError:
      return "protocol error";
    case HttpResult::DataProcessingError:
      return "data processing error";
  }
  return "unknown";
}

namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void EnsureCurl() {
  // A function-local static is initialised once, on the first call, so several Http objects share
  // one global curl set-up.
  static CurlGlobal global;
}

}  // namespace

// Everything one request needs until it ends. curl keeps raw pointers to this object and its error
// buffer, so it lives behind a unique_ptr and must not move while its handle exists.
struct Http::Transfer {
  HttpRequest request;
  Callback done;
  CURL* easy = nullptr;
  std::string body;
  bool overflow = false;
  char error[CURL_ERROR_SIZE] = {};
  bool failedToStart = false;

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so body never exceeds the limit. With a limit of 10 and 8 bytes
    // held, 2 more fit exactly, while 3 more stop the transfer.
    if (t->body.size() + n > t->request.maxBodyBytes) {
      t->overflow = true;
      return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
  }
};

Http::Http(Engine& engine) : EngineSystem(engine) {
  EnsureCurl();
  multi_ = curl_multi_init();
}

Http::~Http() {
  // Each handle must leave the multi handle before its own cleanup, and the multi handle goes
  // last. Callbacks of unfinished requests are not run.
  for (auto& [id, t] : transfers_) {
    if (!t->easy) continue;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    curl_easy_cleanup(t->easy);
  }
  transfers_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestId Http::Get(HttpRequest request, Callback done) {
  const HttpRequestId id = nextId_++;
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->request.timeoutSeconds = std::max(1, t->request.timeoutSeconds);
  t->done = std::move(done);
  ++started_;
  // A replayed request has no curl handle; it waits in the map until Poll finds a delivered
  // response for its id.
  if (replay_) {
    transfers_.emplace(id, std::move(t));
    return id;
  }
  t->easy = curl_easy_init();
  CURL* e = t->easy;
  bool ok = e != nullptr;
  if (ok) {
    // curl_easy_setopt is variadic and reads a long for these options, so the int is converted
    // first.
    const long timeout = t->request.timeoutSeconds;
    ok = curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str()) == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for its time-outs, which could disturb the rest of the
    // process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Each request on a connection of its own: a probe must not ride on one that worked before.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t->request.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Only web addresses: a setting must not turn a probe into a file read.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "grapplore");
    if (ok) ok = curl_multi_add_handle(static_cast<CURLM*>(multi_), e) == CURLM_OK;
  }
  if (!ok) {
    // Answered on the next poll like any other failure, so callers see one path.
    if (e) curl_easy_cleanup(e);
    t->easy = nullptr;
    t->failedToStart = true;
  }
  transfers_.emplace(id, std::move(t));
  return id;
}

void Http::Cancel(HttpRequestId id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  // The handle is null in a replay or after a failed start, and then only the entry has to go.
  if (CURL* e = it->second->easy) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), e);
    curl_easy_cleanup(e);
  }
  transfers_.erase(it);
}

bool Http::InFlight(HttpRequestId id) const {
  return transfers_.count(id) != 0;
}

void Http::Deliver(HttpRequestId id, HttpResponse response) {
  // Only queues the response; whether the id is still known is checked in Poll.
  replayed_.emplace_back(id, std::move(response));
}

void Http::Poll() {
  if (replay_) {
    // Takes the whole queue first, so a response delivered from inside a callback waits for the
    // next poll and does not disturb this loop.
    auto due = std::move(replayed_);
    replayed_.clear();
    for (auto& [id, response] : due) {
      auto it = transfers_.find(id);
      if (it == transfers_.end()) continue;  // cancelled meanwhile, as in the recorded run
      Callback done = std::move(it->second->done);
      transfers_.erase(it);
      if (observer_) observer_(id, response);
      if (!done) continue;
      try {
        done(response);
      } catch (const std::exception& e) {
        spdlog::error("http: a request's callback threw: {}", e.what());
      } catch (...) {
        spdlog::error("http: a request's callback threw");
      }
    }
    return;
  }
  // With nothing in flight the pacing anchor is dropped, so idle time is not counted against the
  // next request.
  if (transfers_.empty()) paceAnchored_ = false;
  if (polling_ || transfers_.empty()) return;
  polling_ = true;
  std::vector<std::pair<HttpRequestId, int>> finished;
  // Failed starts never entered the multi handle, so curl will not report them and they are added
  // by hand.
  for (auto& [id, t] : transfers_)
    if (t->failedToStart) finished.emplace_back(id, CURLE_FAILED_INIT);
  Perform(finished);
  // Waits only when there is no result to hand over yet.
  if (pacing_ && finished.empty()) WaitForWallClock(finished);
  // Cleared before the callbacks run; from here on the loop works on its own list of ids, not on
  // the map.
  polling_ = false;
  for (auto [id, code] : finished) Finish(id, code);
  if (transfers_.empty()) paceAnchored_ = false;
}

void Http::Perform(std::vector<std::pair<HttpRequestId, int>>& finished) {
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  int queued = 0;
  // The result is copied out now because a message does not outlive the removal of its handle,
  // which happens later in Finish.
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    for (auto& [id, t] : transfers_)
      if (t->easy == msg->easy_handle) finished.emplace_back(id, msg->data.result);
  }
}

void Http::WaitForWallClock(std::vector<std::pair<HttpRequestId, int>>& finished) {
  using Clock = std::chrono::steady_clock;
  const double clock = engine().Time().realtimeSinceStartup();
  const Clock::time_point now = Clock::now();
  // The first paced poll only pairs the two clocks. If the engine clock read 10.0 then and reads
  // 10.5 now, due is half a second after the anchor; with 0.1 s of wall time gone, about 0.4 s is
  // left to wait.
  if (!paceAnchored_) {
    paceAnchored_ = true;
    paceAnchorClock_ = clock;
    paceAnchorWall_ = now;
    return;
  }
  const Clock::time_point due =
      paceAnchorWall_ + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(clock - paceAnchorClock_));
  for (Clock::time_point at = now; at < due && finished.empty(); at = Clock::now()) {
    // Rounds down to whole milliseconds, so a remainder of 0.4 ms becomes 0 and is raised to 1 to
    // avoid spinning. Network activity can end the wait early.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - at).count();
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0,
                    static_cast<int>(std::max<long long>(1, left)), nullptr);
    Perform(finished);
  }
}

void Http::Finish(HttpRequestId id, int curlCode) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;  // cancelled by an earlier callback of this poll
  std::unique_ptr<Transfer> t = std::move(it->second);
  transfers_.erase(it);

  HttpResponse r;
  if (t->easy) {
    long status = 0;
    // The status has to be read before the handle is cleaned up.
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    r.code = status;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;
  }
  const auto code = static_cast<CURLcode>(curlCode);
  // A completed transfer can still carry an error status: a 404 becomes a ProtocolError, with its
  // body kept. An oversized body was stopped by Write and is told apart from a connection failure
  // by the overflow flag.
  if (code == CURLE_OK) {
    r.result = r.code >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
    r.body = std::move(t->body);
  } else if (t->overflow || (code == CURLE_WRITE_ERROR && r.code > 0)) {
    r.result = HttpResult::DataProcessingError;
    r.error = "the response body is too large";
  } else {
    // A cut or time-out after the status line still carries a code: the server answered.
    r.result = HttpResult::ConnectionError;
    // Prefers curl's detailed message and falls back to the general text for the code when the
    // buffer is empty.
    r.error = t->error[0] ? t->error : curl_easy_strerror(code);
  }
  // Runs ahead of the callback, and also for a request that has none.
  if (observer_) observer_(id, r);
  if (t->done) {
    Callback done = std::move(t->done);
    // A throwing callback is the caller's fault; the other transfers go on.
    try {
      done(r);
    } catch (const std::exception& e) {
      spdlog::error("http: a request's callback threw: {}", e.what());
    } catch (...) {
      spdlog::error("http: a request's callback threw");
    }
  }
}

}  // namespace gp
