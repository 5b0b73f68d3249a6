/*
 * Connects the game to push messaging and remote configuration. Start checks the dependencies and,
 * only if they are available, subscribes to tokens and messages and sets the defaults. It fetches
 * nothing by itself: that begins with FetchDataAsync, whose completion leads through FetchComplete
 * to an activation and then to ApplyRemoteValues, which writes the ad pacing levels and
 * showAfterLevel. The callbacks hold a Ref to this object, so one that arrives after its
 * destruction does nothing.
 */
#include "services/firebase_initializer.h"

#include "platform/engine/log.h"
#include "services/ad_manager_app_lovin.h"
#include "services/lasting_instance.h"

namespace grapplore {

gp::Ref<FirebaseInitializer> FirebaseInitializer::instance;

void FirebaseInitializer::Reflect(gp::ClassInfo& c) {
  c.Method("FetchFireBase", &FirebaseInitializer::FetchFireBase)
      .Method("FetchDataAsync", &FirebaseInitializer::FetchDataAsync)
      .Method("InitializeFirebase", &FirebaseInitializer::InitializeFirebase)
      .Field("showAfterLevel", &FirebaseInitializer::showAfterLevel);
}

void FirebaseInitializer::Awake() {
  ClaimLastingInstance(*this, instance);
}

void FirebaseInitializer::OnDestroy() {
  auto& push = engine().GetSystem<gp::PushMessaging>();
  // There is no subscription to remove when the dependency check failed or has not come back yet,
  // so each id is tested before it is used.
  if (tokenSub_) push.Unsubscribe(tokenSub_);
  if (messageSub_) push.Unsubscribe(messageSub_);
  ReleaseInstance(*this, instance);
}

void FirebaseInitializer::Start() {
  // A duplicate that lost the claim in Awake stops here, so the subscriptions are made once.
  if (instance.Get() != this) return;
  gp::Ref<FirebaseInitializer> self = this;
  engine().GetSystem<gp::PushMessaging>().CheckAndFixDependencies(
      [self](gp::DependencyStatus status) {
        FirebaseInitializer* me = self.Get();
        if (!me) return;
        if (status != gp::DependencyStatus::Available) {
          // A failed check ends the set-up: no subscriptions are made and no defaults are set.
          spdlog::error("Could not resolve all Firebase dependencies: {}", gp::ToString(status));
          return;
        }
        auto& push = me->engine().GetSystem<gp::PushMessaging>();
        me->tokenSub_ = push.SubscribeTokenReceived([self](const std::string& token) {
          if (FirebaseInitializer* f = self.Get()) f->OnTokenReceived(token);
        });
        me->messageSub_ = push.SubscribeMessageReceived([self](const gp::PushMessage& m) {
          if (FirebaseInitializer* f = self.Get()) f->OnMessageReceived(m);
        });
        me->InitializeFirebase();
      });
}

void FirebaseInitializer::InitializeFirebase() {
  // The defaults are empty, so until a remote value is applied the fields keep what they already
  // hold.
  engine().GetSystem<gp::RemoteConfig>().SetDefaults({});
}

void FirebaseInitializer::OnTokenReceived(const std::string&) {
  // The token identifies the installation; it stays out of the log.
  spdlog::info("Received Registration Token");
}

void FirebaseInitializer::OnMessageReceived(const gp::PushMessage& e) {
  spdlog::info("Received a new message from: {}", e.from);
}

void FirebaseInitializer::FetchFireBase() {
  FetchDataAsync();
}

void FirebaseInitializer::FetchDataAsync() {
  spdlog::info("Fetching data...");
  gp::Ref<FirebaseInitializer> self = this;
  engine().GetSystem<gp::RemoteConfig>().FetchAsync(0, [self](gp::FetchTaskStatus status) {
    if (FirebaseInitializer* me = self.Get()) me->FetchComplete(status);
  });
}

void FirebaseInitializer::FetchComplete(gp::FetchTaskStatus fetchTask) {
  // Counts every completion, cancelled and faulted ones included.
  ++fetchesCompleted_;
  switch (fetchTask) {
    case gp::FetchTaskStatus::Canceled:
      spdlog::info("Fetch canceled.");
      break;
    case gp::FetchTaskStatus::Faulted:
      spdlog::info("Fetch encountered an error.");
      break;
    case gp::FetchTaskStatus::Completed:
      spdlog::info("Fetch completed successfully!");
      break;
  }
  gp::RemoteConfig& config = engine().GetSystem<gp::RemoteConfig>();
  // The task status above is only logged. What happens next is decided by the last fetch status
  // that the configuration itself holds.
  const gp::FetchInfo& info = config.info();
  switch (info.lastFetchStatus) {
    case gp::LastFetchStatus::Success: {
      gp::Ref<FirebaseInitializer> self = this;
      // Activation finishes later, so the values are read in its callback and not here. The flag
      // it passes is ignored: the values are applied either way.
      config.ActivateAsync([self](bool) {
        if (FirebaseInitializer* me = self.Get()) me->ApplyRemoteValues();
      });
      break;
    }
    case gp::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == gp::FetchFailureReason::Throttled)
        spdlog::info("Fetch throttled until {}", info.throttledEndTime);
      else if (info.lastFetchFailureReason == gp::FetchFailureReason::Error)
        spdlog::info("Fetch failed for unknown reason");
      // Nothing changes: the values in force (this run's last activated fetch, or the built-in
      // ones) stay.
      break;
    case gp::LastFetchStatus::Pending:
      spdlog::info("Latest Fetch call still pending.");
      break;
  }
}

void FirebaseInitializer::ApplyRemoteValues() {
  gp::RemoteConfig& config = engine().GetSystem<gp::RemoteConfig>();
  spdlog::info("Remote data loaded and ready (last fetch time {}).", config.info().fetchTime);
  // A key the document does not hold, or holds as something other than a number, leaves its
  // value as it was.
  auto take = [&config](const char* key, int& into) {
    const gp::ConfigValue v = config.GetValue(key);
    if (!v.exists()) return;
    const std::optional<std::int64_t> n = v.TryLong();
    if (!n) {
      spdlog::warn("remote config: \"{}\" is not a whole number; it stays {}", key, into);
      return;
    }
    into = static_cast<int>(*n);
  };
  // Without a live ad manager its two pacing levels are skipped, while showAfterLevel below is
  // still taken.
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) {
    take("inter_ads_from_level", ads->firstAdLevel);
    take("repeat_inter_after_level", ads->repeatAdLevel);
  }
  take("show_rateus_after_level", showAfterLevel);
}

}  // namespace grapplore
