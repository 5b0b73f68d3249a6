#pragma once
// Keeps checking that the device reaches the internet and, while it does not, holds the game
// behind the no-internet panel.
#include <functional>
#include <memory>
#include <string>

#include "common/types.h"
#include "platform/services/http.h"

namespace grapplore {

class InternetGuard : public gp::Component {
  GP_COMPONENT(InternetGuard)

 public:
  static gp::Ref<InternetGuard> Instance;

  ObjRef noInternetPanel;
  float checkInterval = 5.f;
  bool pauseGameWhenOffline = true;
  bool internetPanelRC = false;
  std::string probeUrlPrimary = "https://www.gstatic.com/generate_204";
  std::string probeUrlFallback = "http://connectivitycheck.gstatic.com/generate_204";
  int requestTimeoutSeconds = 3;
  bool _offlineShown = false;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RetryNow();
  gp::Coroutine CheckNow();
  gp::Coroutine IsInternetAvailable(std::function<void(bool)> done);
  gp::Coroutine Probe(std::string url, std::function<void(bool)> done);
  void ApplyUI(bool online);
  gp::Coroutine BackgroundCheckLoop();

  /// Checks finished since start (tests and the dump).
  int checksDone() const { return checksDone_; }
  /// The time scale the guard restores when it lets the game go.
  float heldTimeScale() const { return heldTimeScale_; }
  /// How the last probe was answered (the dump); empty before one was.
  const std::optional<gp::HttpAnswer>& lastAnswer() const { return lastAnswer_; }

  struct Check;

 private:
  std::shared_ptr<Check> StartCheck(bool withReachability, std::string onlyUrl = {});
  bool duplicate_ = false;
  float heldTimeScale_ = 1.f;
  int checksDone_ = 0;
  std::optional<gp::HttpAnswer> lastAnswer_;
};

}  // namespace grapplore
