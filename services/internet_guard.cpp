#include "services/internet_guard.h"

#include "platform/engine/log.h"
#include "platform/services/http.h"
#include "platform/services/network.h"
#include "services/lasting_instance.h"

namespace grapplore {

gp::Ref<InternetGuard> InternetGuard::Instance;

/// One availability check in flight: the reachability test, the primary probe, then the
/// fallback. Dropping the last owner releases the request still running.
struct InternetGuard::Check {
  gp::Ref<InternetGuard> guard;
  gp::Http* http = nullptr;
  std::string primary, fallback;
  int timeout = 3;
  gp::HttpRequestId request = 0;
  bool finished = false;
  bool online = false;

  ~Check() {
    if (request && http) http->Cancel(request);
  }

  static bool Answered(const gp::HttpResponse& r) {
    return r.result != gp::HttpResult::ConnectionError && r.code > 0;
  }

  static void Send(const std::shared_ptr<Check>& self, const std::string& url, bool last) {
    std::weak_ptr<Check> weak = self;
    gp::HttpRequest request{url, self->timeout};
    // Any answer counts, a redirect included; following it could only lose that answer.
    request.followRedirects = false;
    request.maxBodyBytes = 64 * 1024;
    self->request = self->http->Get(request, [weak, last](const gp::HttpResponse& r) {
      auto check = weak.lock();
      if (!check) return;
      check->request = 0;
      if (InternetGuard* g = check->guard.Get()) g->lastAnswer_ = gp::HttpAnswer::Of(r);
      if (Answered(r) || last || check->fallback.empty()) {
        check->online = Answered(r);
        check->finished = true;
        return;
      }
      Send(check, check->fallback, true);
    });
  }
};

void InternetGuard::Reflect(gp::ClassInfo& c) {
  c.Method("RetryNow", &InternetGuard::RetryNow)
      .Method("ApplyUI", &InternetGuard::ApplyUI)
      .Field("checkInterval", &InternetGuard::checkInterval)
      .Field("pauseGameWhenOffline", &InternetGuard::pauseGameWhenOffline)
      .Field("requestTimeoutSeconds", &InternetGuard::requestTimeoutSeconds)
      .Field("_offlineShown", &InternetGuard::_offlineShown);
}

void InternetGuard::Awake() {
  duplicate_ = !ClaimLastingInstance(*this, Instance);
}

void InternetGuard::OnDestroy() {
  ReleaseInstance(*this, Instance);
}

void InternetGuard::Start() {
  if (duplicate_) return;
  SetActive(noInternetPanel.Get(), false);
  StartCoroutine(BackgroundCheckLoop());
}

std::shared_ptr<InternetGuard::Check> InternetGuard::StartCheck(bool withReachability,
                                                                std::string onlyUrl) {
  auto check = std::make_shared<Check>();
  check->guard = this;
  check->http = &engine().GetSystem<gp::Http>();
  check->timeout = requestTimeoutSeconds;
  if (withReachability &&
      engine().GetSystem<gp::Network>().reachability() == gp::NetworkReachability::None) {
    check->finished = true;  // no network at all: nothing is sent
    return check;
  }
  if (!onlyUrl.empty()) {
    check->primary = std::move(onlyUrl);
  } else {
    check->primary = probeUrlPrimary;
    check->fallback = probeUrlFallback;
  }
  if (check->primary.empty()) {
    check->primary = check->fallback;
    check->fallback.clear();
  }
  if (check->primary.empty()) {
    check->finished = true;
    return check;
  }
  Check::Send(check, check->primary, check->fallback.empty());
  return check;
}

void InternetGuard::RetryNow() {
  StartCoroutine(CheckNow());
}

// Awaited predicates capture plain pointers, the frame's shared_ptr keeps the check alive: g++ 12
// destroys the temporaries of a co_await operand twice, and a captured shared_ptr would drop a
// reference each time (the sanitizer build caught the check freed under a waiting loop).
gp::Coroutine InternetGuard::CheckNow() {
  auto check = StartCheck(true);
  co_await gp::WaitUntil([pending = check.get()] { return pending->finished; });
  ++checksDone_;
  ApplyUI(check->online);
}

gp::Coroutine InternetGuard::IsInternetAvailable(std::function<void(bool)> done) {
  auto check = StartCheck(true);
  co_await gp::WaitUntil([pending = check.get()] { return pending->finished; });
  if (done) done(check->online);
}

gp::Coroutine InternetGuard::Probe(std::string url, std::function<void(bool)> done) {
  auto check = StartCheck(false, std::move(url));
  co_await gp::WaitUntil([pending = check.get()] { return pending->finished; });
  if (done) done(check->online);
}

gp::Coroutine InternetGuard::BackgroundCheckLoop() {
  std::shared_ptr<Check> check;
  for (;;) {
    check = StartCheck(true);
    Check* pending = check.get();
    co_await gp::WaitUntil([pending] { return pending->finished; });
    ++checksDone_;
    ApplyUI(check->online);
    check.reset();
    co_await gp::WaitForSeconds(checkInterval);
  }
}

void InternetGuard::ApplyUI(bool online) {
  gp::GameObject* panel = noInternetPanel.Get();
  if (!panel) return;
  if (!online) {
    if (_offlineShown) return;
    panel->SetActive(true);
    if (pauseGameWhenOffline) {
      // What was in force goes back when the game is let go: a pause or a result panel that
      // held the game at 0 still holds it afterwards.
      heldTimeScale_ = Time().timeScale();
      Time().SetTimeScale(0.f);
    }
    _offlineShown = true;
    spdlog::info("InternetGuard: offline, the game is held");
    return;
  }
  if (!_offlineShown) return;
  panel->SetActive(false);
  if (pauseGameWhenOffline) Time().SetTimeScale(heldTimeScale_);
  _offlineShown = false;
  spdlog::info("InternetGuard: back online");
}

}  // namespace grapplore
