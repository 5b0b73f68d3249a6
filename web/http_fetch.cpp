// gp::Http in the browser: the same interface as the desktop's libcurl transfers, carried by
// emscripten_fetch (the page's XMLHttpRequest). Where the browser differs:
// - redirects are always followed by the browser (up to its own limit), whatever
//   followRedirects says; a request that asks not to follow one gets the final answer;
// - the time-out covers the whole request as on the desktop, but the browser reports it as an
//   error without a status, so it is a connection error as there;
// - a cross-origin answer the page may not read arrives as status 0: a connection error;
// - only http and https addresses are requested; anything else is refused before it starts.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/services/http.h"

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

struct Http::Transfer {
  HttpRequest request;
  Callback done;
  emscripten_fetch_t* fetch = nullptr;
  bool finished = false;
  // Cancelled (or its engine gone) while the browser still works on it: the transfer then owns
  // itself and goes when the browser ends the request.
  bool orphaned = false;
  HttpResponse response;

  // Called by the browser between frames; the answer waits for the next Poll.
  static void Ended(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    t->fetch = nullptr;
    if (t->orphaned) {
      emscripten_fetch_close(f);
      delete t;
      return;
    }
    HttpResponse& r = t->response;
    r.code = f->status;
    if (f->status >= 200 && f->status < 400 && f->readyState == 4) {
      if (f->numBytes > t->request.maxBodyBytes) {
        r.result = HttpResult::DataProcessingError;
        r.error = "the response body is too large";
      } else {
        r.result = HttpResult::Success;
        r.body.assign(f->data, static_cast<std::size_t>(f->numBytes));
      }
    } else if (f->status >= 400) {
      r.result = HttpResult::ProtocolError;
      r.body.assign(f->data ? f->data : "",
                    f->data ? std::min<std::size_t>(f->numBytes, t->request.maxBodyBytes) : 0);
    } else {
      r.result = HttpResult::ConnectionError;
      r.code = 0;
      r.error = f->statusText[0] ? f->statusText : "no answer (refused, blocked or timed out)";
    }
    t->finished = true;
    emscripten_fetch_close(f);
  }

  // Closing a fetch the browser has not finished does not stop its request: the request's
  // handlers would later write into the freed fetch. An unfinished one is left to end by itself.
  static void Release(std::unique_ptr<Transfer> t) {
    if (!t->fetch) return;
    t->orphaned = true;
    t->done = nullptr;
    t.release();
  }
};

Http::Http(Engine& engine) : EngineSystem(engine) {}

Http::~Http() {
  for (auto& [id, t] : transfers_) Transfer::Release(std::move(t));
  transfers_.clear();
}

HttpRequestId Http::Get(HttpRequest request, Callback done) {
  const HttpRequestId id = nextId_++;
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->request.timeoutSeconds = std::max(1, t->request.timeoutSeconds);
  t->done = std::move(done);
  ++started_;
  if (replay_) {
    transfers_.emplace(id, std::move(t));
    return id;
  }
  const std::string& url = t->request.url;
  // Outside a page (node) there is nothing to fetch with; the request fails as unreachable.
  const bool canFetch = EM_ASM_INT({ return typeof XMLHttpRequest == 'undefined' ? 0 : 1; });
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    t->finished = true;
    t->response.error = "only http and https addresses are fetched";
  } else if (!canFetch) {
    t->finished = true;
    t->response.error = "no browser to fetch with";
  } else {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned>(t->request.timeoutSeconds) * 1000u;
    attr.onsuccess = &Transfer::Ended;
    attr.onerror = &Transfer::Ended;
    attr.userData = t.get();
    t->fetch = emscripten_fetch(&attr, url.c_str());
    if (!t->fetch) {
      t->finished = true;
      t->response.error = "the browser refused to start the request";
    }
  }
  transfers_.emplace(id, std::move(t));
  return id;
}

void Http::Cancel(HttpRequestId id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  Transfer::Release(std::move(it->second));
  transfers_.erase(it);
}

bool Http::InFlight(HttpRequestId id) const {
  return transfers_.count(id) != 0;
}

void Http::Deliver(HttpRequestId id, HttpResponse response) {
  replayed_.emplace_back(id, std::move(response));
}

namespace {
void Answer(const Http::Callback& done, const HttpResponse& r) {
  if (!done) return;
  try {
    done(r);
  } catch (const std::exception& e) {
    spdlog::error("http: a request's callback threw: {}", e.what());
  } catch (...) {
    spdlog::error("http: a request's callback threw");
  }
}
}  // namespace

void Http::Poll() {
  if (polling_) return;
  polling_ = true;
  std::vector<std::pair<HttpRequestId, HttpResponse>> due;
  if (replay_) {
    due = std::move(replayed_);
    replayed_.clear();
  } else {
    for (auto& [id, t] : transfers_)
      if (t->finished) due.emplace_back(id, std::move(t->response));
  }
  polling_ = false;
  for (auto& [id, response] : due) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) continue;  // cancelled by an earlier callback of this poll
    Callback done = std::move(it->second->done);
    transfers_.erase(it);
    if (observer_) observer_(id, response);
    Answer(done, response);
  }
}

}  // namespace gp
