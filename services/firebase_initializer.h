#pragma once
// Starts analytics, remote configuration and push messaging, fetches the remote configuration
// when asked and copies its tuning numbers into the game.
#include "common/types.h"
#include "platform/services/push.h"
#include "platform/services/remote_config.h"

namespace grapplore {

class FirebaseInitializer : public gp::Component {
  GP_COMPONENT(FirebaseInitializer)

 public:
  static gp::Ref<FirebaseInitializer> instance;

  gp::DependencyStatus dependencyStatus = gp::DependencyStatus::UnavailableOther;
  int showAfterLevel = 1;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void FetchFireBase();
  /// Starts the fetch chain; its end arrives through FetchComplete.
  void FetchDataAsync();
  void FetchComplete(gp::FetchTaskStatus fetchTask);
  void InitializeFirebase();
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const gp::PushMessage& e);

  /// Fetches that reached FetchComplete (tests).
  int fetchesCompleted() const { return fetchesCompleted_; }

 private:
  void ApplyRemoteValues();
  int tokenSub_ = 0, messageSub_ = 0;
  int fetchesCompleted_ = 0;
};

}  // namespace grapplore
