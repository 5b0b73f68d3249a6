/*
 * Reports the state of the game's outside services as one JSON object. ServicesDump calls one
 * helper for nearly every section, and each of these looks up its system or manager and reads
 * counters and flags from it. Lookups go through FindSystem or an instance reference, either of
 * which can come back empty, so null marks a source that is absent while 0 or false is a real
 * reading. Enum values pass through small word tables, which keeps the output readable and
 * independent of their numbers.
 */
#include "app/dump_services.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "common/keys.h"
#include "platform/engine/engine.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/http.h"
#include "platform/services/network.h"
#include "platform/services/push.h"
#include "platform/services/remote_config.h"
#include "services/ad_manager_app_lovin.h"
#include "services/firebase_initializer.h"
#include "services/internet_guard.h"
#include "services/rate_us_popup.h"

namespace grapplore {
namespace {

using Json = nlohmann::ordered_json;

// A table written in place at the call. Its pairs last only until the call ends, but the words are
// views of string literals, which live as long as the program.
template <class E>
using Words = std::initializer_list<std::pair<E, std::string_view>>;

// Linear search by value. A value missing from the table gives "?", so an enum that gains a member
// still produces a dump.
template <class E>
std::string_view WordOf(E value, Words<E> words) {
  for (const auto& [e, word] : words)
    if (e == value) return word;
  return "?";
}

// The words of the script's `ads` command.
std::string_view FormatWord(gp::AdFormat format) {
  using F = gp::AdFormat;
  return WordOf(format, {{F::Banner, "banner"},
                         {F::MRec, "mrec"},
                         {F::Interstitial, "interstitial"},
                         {F::Rewarded, "rewarded"},
                         {F::AppOpen, "appopen"}});
}

std::string_view FetchStatusWord(gp::LastFetchStatus status) {
  using S = gp::LastFetchStatus;
  return WordOf(status,
                {{S::Success, "success"}, {S::Failure, "failure"}, {S::Pending, "pending"}});
}

std::string_view FailureWord(gp::FetchFailureReason reason) {
  using R = gp::FetchFailureReason;
  return WordOf(reason, {{R::None, "none"}, {R::Throttled, "throttled"}, {R::Error, "error"}});
}

// Null means there is no answer to show; otherwise both the result and the code are given, because
// the code alone does not say how the request ended.
Json Answer(const std::optional<gp::HttpAnswer>& a) {
  if (!a) return nullptr;
  return Json{{"result", gp::ToString(a->result)}, {"code", a->code}};
}

// ToString is called unqualified so that the namespace of the argument's type can supply it, which
// lets one template serve different enums.
template <class T>
Json OrNull(const std::optional<T>& v) {
  return v ? Json(ToString(*v)) : Json(nullptr);
}

// False for an unset or dead reference as well as for an inactive object. Asking for the hierarchy
// means that a panel under a hidden parent counts as closed.
bool Open(const ObjRef& o) {
  return o && o->activeInHierarchy();
}

// A dump reads and never writes: a service system the run has not started yet is left unstarted
// and shows as null, and the device's reachability shows as the script or the settings pin it
// (asking the OS would move the game's own reading of it).

Json Connectivity(const gp::Engine& engine) {
  Json out = Json::object();
  const auto* network = engine.FindSystem<gp::Network>();
  // The override and the setting are reported apart, so a reader can tell which of them pins the
  // reachability; null in both can also mean that the network system has not started.
  out["override"] = network ? OrNull(network->driverOverride()) : Json(nullptr);
  out["setting"] = network ? OrNull(network->setting()) : Json(nullptr);
  const auto* http = engine.FindSystem<gp::Http>();
  // Null says the HTTP system has not started, whereas 0 says it runs with nothing under way.
  out["requestsInFlight"] = http ? Json(http->inFlight()) : Json(nullptr);
  out["requestsStarted"] = http ? Json(http->requestsStarted()) : Json(nullptr);
  // Stays null without a guard. In "gameHeld" two things must hold: the offline state is showing
  // and the guard is set to pause the game for it. With the panel up and that setting off, the
  // game is not held.
  Json guard = nullptr;
  if (const InternetGuard* g = InternetGuard::Instance.Get())
    guard = Json{{"checksDone", g->checksDone()},
                 {"offlineShown", g->_offlineShown},
                 {"panelOpen", Open(g->noInternetPanel)},
                 {"gameHeld", g->_offlineShown && g->pauseGameWhenOffline},
                 {"lastProbe", Answer(g->lastAnswer())}};
  out["guard"] = std::move(guard);
  return out;
}

Json Ads(const gp::Engine& engine) {
  const auto* network = engine.FindSystem<gp::SimulatedAdNetwork>();
  if (!network) return nullptr;
  Json out = Json{{"initialized", network->IsInitialized()}, {"sdkKeySet", network->sdkKeySet()}};
  Json formats = Json::object();
  for (const auto& [format, f] : network->formatStates())
    formats[std::string(FormatWord(format))] =
        Json{{"units", f.units}, {"loaded", f.loaded}, {"loading", f.loading},
             {"loads", f.loads}, {"shows", f.shows},   {"visible", f.visible}};
  out["formats"] = std::move(formats);
  // "lastShown" keeps its value after the ad closes, while "showing" needs something on show as
  // well. After a closed interstitial they read "interstitial" and null.
  const std::optional<gp::AdFormat> last = network->lastShown();
  // The ad up now is the last one put up.
  out["showing"] = last && !network->showing().empty() ? Json(FormatWord(*last)) : Json(nullptr);
  out["lastShown"] = last ? Json(FormatWord(*last)) : Json(nullptr);
  // The pacing belongs to the game's ad manager, not to the network, so it can be null while the
  // formats above are filled.
  Json pacing = nullptr;
  if (const AdManagerAppLovin* m = AdManagerAppLovin::Instance.Get())
    pacing = Json{{"adPlaying", m->IsAdPlay},
                  {"adCallCounter", m->adCallCounter},
                  {"lastAdShownAt", m->lastAdShownAt},
                  {"appOpenAdCounter", m->appOpenAdCounter}};
  out["pacing"] = std::move(pacing);
  return out;
}

Json RemoteConfiguration(const gp::Engine& engine) {
  const auto* config = engine.FindSystem<gp::RemoteConfig>();
  if (!config) return nullptr;
  const gp::FetchInfo& info = config->info();
  // The two fetch counts have different owners: the config system counts those started, the
  // initializer those completed. Without the initializer the second is null, which must not be
  // read as 0.
  const FirebaseInitializer* starter = FirebaseInitializer::instance.Get();
  Json out = Json{{"fetchesStarted", config->fetchesStarted()},
                  {"fetchesCompleted", starter ? Json(starter->fetchesCompleted()) : Json(nullptr)},
                  {"lastFetchStatus", FetchStatusWord(info.lastFetchStatus)},
                  {"failureReason", FailureWord(info.lastFetchFailureReason)},
                  {"fetchTime", info.fetchTime},
                  {"lastAnswer", Answer(config->lastAnswer())},
                  {"fetchedThisRun", config->hasFetchedValues()}};
  // What the game runs on now, by the document's keys: the fetched value once one applied,
  // the built-in one before.
  const AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get();
  // The first two values are read from the ad manager and the third from the initializer, so
  // either group can be null without the other.
  out["applied"] =
      Json{{"inter_ads_from_level", ads ? Json(ads->firstAdLevel) : Json(nullptr)},
           {"repeat_inter_after_level", ads ? Json(ads->repeatAdLevel) : Json(nullptr)},
           {"show_rateus_after_level", starter ? Json(starter->showAfterLevel) : Json(nullptr)}};
  return out;
}

// Mixes three sources. The session flag is static and can be read without a popup, the store
// supplies the level count and the rating, and only "asked" and "panelOpen" need the popup and
// turn null without it.
Json RatingPrompt(gp::Engine& engine) {
  gp::Store& s = engine.Prefs();
  const RateUsPopup* popup = RateUsPopup::Instance.Get();
  return Json{{"shownThisSession", RateUsPopup::rateUsShownThisSession},
              {"asked", popup ? Json(popup->isShowRateUS) : Json(nullptr)},
              {"panelOpen", popup ? Json(Open(popup->ratePanel)) : Json(nullptr)},
              {"levelsCompleted", keys::RateUsLevelsCompleted.Get(s)},
              {"rated", keys::RateUsDone.Get(s) == 1}};
}

// The installation's token identifies it: only whether messaging may start shows.
Json Push(const gp::Engine& engine) {
  const auto* push = engine.FindSystem<gp::PushMessaging>();
  if (!push) return nullptr;
  return Json{{"dependencyStatus", gp::ToString(push->dependencyStatus())}};
}

Json AttributionReport(const gp::Engine& engine) {
  const auto* attribution = engine.FindSystem<gp::Attribution>();
  if (!attribution) return nullptr;
  // Gives only how many impressions there are, not what they contain.
  return Json{{"available", attribution->available()},
              {"impressions", attribution->impressions().size()}};
}

}  // namespace

// Sections whose system has not started are null, except analytics: it falls back to 0 and an
// empty string, so its fields keep the same types throughout a run.
Json ServicesDump(gp::Engine& engine) {
  const auto* analytics = engine.FindSystem<gp::Analytics>();
  return Json{{"connectivity", Connectivity(engine)},
              {"ads", Ads(engine)},
              {"remoteConfig", RemoteConfiguration(engine)},
              // No analytics system yet: nothing was sent.
              {"analytics", Json{{"sent", analytics ? analytics->sent() : 0},
                                 {"last", analytics ? analytics->lastSent() : std::string()}}},
              {"rateUs", RatingPrompt(engine)},
              {"push", Push(engine)},
              {"attribution", AttributionReport(engine)}};
}

}  // namespace grapplore
