#pragma once
// Push messaging and the check of the services' dependencies, in process: the check answers on
// a later frame with the status the settings name ("services.dependencyStatus", default
// "available"); a subscriber is handed a registration token on the frame after it subscribes,
// and messages arrive when something (a test, the automation) delivers them.
#include <functional>
#include <map>
#include <string>

#include "platform/engine/engine.h"

namespace gp {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther
};
std::string_view ToString(DependencyStatus status);
DependencyStatus ParseDependencyStatus(std::string_view text);

struct PushMessage {
  std::string from;
  std::map<std::string, std::string> data;
};

class PushMessaging : public EngineSystem {
 public:
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const PushMessage&)>;

  explicit PushMessaging(Engine& engine);

  void SetDependencyStatus(DependencyStatus status) { status_ = status; }
  DependencyStatus dependencyStatus() const { return status_; }
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);

  int SubscribeTokenReceived(TokenHandler handler);
  int SubscribeMessageReceived(MessageHandler handler);
  void Unsubscribe(int id);
  void Deliver(const PushMessage& message);
  /// The token this installation got (tests compare; nothing logs it).
  const std::string& token() const { return token_; }

 private:
  DependencyStatus status_ = DependencyStatus::Available;
  std::map<int, TokenHandler> tokenHandlers_;
  std::map<int, MessageHandler> messageHandlers_;
  int next_ = 1;
  std::string token_;
};

}  // namespace gp
