/*
 * Simulates an ad network inside the process, driven by the real-time clock and by BeginFrame. A
 * load only marks its unit and sets a due time; BeginFrame later finishes it through FinishLoad,
 * which picks fill or failure and tells the subscribers. Full-screen ads go through Show, an
 * overlay with a count-down, and CloseShown, one at a time. Banners and medium rectangles are
 * views instead: creating one starts its load, and RefreshView matches the objects on the canvas
 * to the unit's flags. The parsing and settings helpers at either end turn text into the values
 * the network runs on.
 */
#include "platform/services/ads.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <spdlog/fmt/fmt.h>

#include "platform/engine/log.h"
#include "platform/services/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace gp {

namespace {
std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
constexpr int kNoFillCode = 204;
constexpr int kNetworkErrorCode = -1009;
constexpr int kDisplayErrorCode = -23;
constexpr int kNotReadyCode = -24;
// Higher than the banners' order, so that a full-screen ad covers any banner left on screen.
constexpr int kOverlayOrder = 1000;
constexpr int kBannerOrder = 900;
constexpr double kViewRefreshSeconds = 30.0;
}  // namespace

std::string_view ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::MRec:
      return "MREC";
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::AppOpen:
      return "APPOPEN";
  }
  return "UNKNOWN";
}

// Not the inverse of ToString: that reports an interstitial as "INTER", which is not accepted
// here.
std::optional<AdFormat> ParseAdFormat(std::string_view text) {
  const std::string t = Lower(text);
  if (t == "banner") return AdFormat::Banner;
  if (t == "mrec") return AdFormat::MRec;
  if (t == "interstitial") return AdFormat::Interstitial;
  if (t == "rewarded") return AdFormat::Rewarded;
  if (t == "appopen") return AdFormat::AppOpen;
  return std::nullopt;
}

// In canvas units a banner comes to 960 x 150 and a medium rectangle to 900 x 750. Formats without
// a view of their own get the banner's size.
Vec2 AdViewSize(AdFormat format) {
  return (format == AdFormat::MRec ? Vec2{300.f, 250.f} : Vec2{320.f, 50.f}) * kCanvasUnitsPerDp;
}

// x and y give the view's lower left corner, with y counted up from the canvas's bottom edge. On a
// canvas 1080 units tall a banner, 150 high, has y = 930 at the top, 0 at the bottom and 465 when
// centred.
Rect AdViewRect(AdFormat format, AdPosition position) {
  const Vec2 size = AdViewSize(format);
  const Rect canvas = Canvas::referenceRect();
  const float left = 0.f, centreX = (canvas.width - size.x) * 0.5f;
  const float bottom = 0.f, top = canvas.height - size.y;
  switch (position) {
    case AdPosition::TopCenter:
      return {centreX, top, size.x, size.y};
    case AdPosition::TopLeft:
      return {left, top, size.x, size.y};
    case AdPosition::BottomLeft:
      return {left, bottom, size.x, size.y};
    case AdPosition::BottomCenter:
      return {centreX, bottom, size.x, size.y};
    case AdPosition::Centered:
      break;
  }
  return {centreX, (canvas.height - size.y) * 0.5f, size.x, size.y};
}

// "none" is the settings' word for no failure mode, so it means the same as "fill".
std::optional<AdAnswer> ParseAdAnswer(std::string_view text) {
  const std::string t = Lower(text);
  if (t == "fill" || t == "none") return AdAnswer::Fill;
  if (t == "nofill") return AdAnswer::NoFill;
  if (t == "fail") return AdAnswer::Fail;
  return std::nullopt;
}

std::string_view ToString(AdAnswer answer) {
  switch (answer) {
    case AdAnswer::Fill:
      return "fill";
    case AdAnswer::NoFill:
      return "nofill";
    case AdAnswer::Fail:
      return "fail";
  }
  return "fill";
}

// A generator of its own, seeded from the engine's seed: the same seed repeats the same draws, and
// drawing here does not advance the engine's generator.
SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine)
    : EngineSystem(engine), random_(engine.Random().seed() ^ 0xad5eedULL) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

double SimulatedAdNetwork::Now() const {
  return engine().Time().realtimeSinceStartup();
}

// Negative times become 0, so a due time cannot lie before the request. The ad lengths are not
// limited here; Show does that when it starts a count-down.
void SimulatedAdNetwork::Configure(const AdNetworkSettings& settings) {
  settings_ = settings;
  settings_.fillRate = std::clamp(settings_.fillRate, 0.0, 1.0);
  settings_.latencySeconds = std::max(0.0, settings_.latencySeconds);
  settings_.initSeconds = std::max(0.0, settings_.initSeconds);
}

void SimulatedAdNetwork::SetAnswer(std::optional<AdFormat> format, AdAnswer answer) {
  if (format) {
    answers_[*format] = answer;
  } else {
    // An answer for all formats wipes the earlier ones for single formats, which would otherwise
    // win in AnswerFor. One set for a single format afterwards takes precedence again for that
    // format.
    answers_.clear();
    answerAll_ = answer;
  }
  spdlog::info("ads: the network answers {} from now on for {}", ToString(answer),
               format ? ToString(*format) : "every format");
}

// The most specific answer wins: the format's own, then the one for all formats, then the
// settings'.
AdAnswer SimulatedAdNetwork::AnswerFor(AdFormat format) const {
  if (auto it = answers_.find(format); it != answers_.end()) return it->second;
  if (answerAll_) return *answerAll_;
  return settings_.answer;
}

void SimulatedAdNetwork::Initialize() {
  // A repeated call must not push initAt_ further back or run the handlers a second time.
  if (initialized_ || initializing_) return;
  if (!sdkKeySet_) spdlog::warn("ads: initialising without an SDK key");
  initializing_ = true;
  initAt_ = Now() + settings_.initSeconds;
}

// Handlers run once, when BeginFrame completes the initialisation. One added after that is not
// called, so a caller that may come late has to look at IsInitialized().
AdSubscription SimulatedAdNetwork::OnInitialized(std::function<void()> handler) {
  const AdSubscription id = nextSub_++;
  initHandlers_[id] = std::move(handler);
  return id;
}

void SimulatedAdNetwork::ShowMediationDebugger() {
  ++debuggerOpened_;
  spdlog::info("ads: mediation debugger opened");
}

AdSubscription SimulatedAdNetwork::Subscribe(AdFormat format, AdEvent event, Handler handler) {
  const AdSubscription id = nextSub_++;
  subs_[id] = Sub{format, event, std::move(handler)};
  return id;
}

// Both kinds of handler take their ids from nextSub_, so an id is in at most one of the two maps
// and erasing from both is harmless.
void SimulatedAdNetwork::Unsubscribe(AdSubscription id) {
  subs_.erase(id);
  initHandlers_.erase(id);
}

// Runs the matching handlers in the order they subscribed, since ids rise and the map is sorted by
// them. One removed by an earlier handler is skipped, and one added during the walk first hears
// the next event.
void SimulatedAdNetwork::Emit(AdFormat format, AdEvent event, const AdCallback& callback) {
  // A handler may subscribe or unsubscribe others: walk a copy of the ids.
  std::vector<AdSubscription> ids;
  for (const auto& [id, s] : subs_)
    if (s.format == format && s.event == event) ids.push_back(id);
  for (AdSubscription id : ids) {
    auto it = subs_.find(id);
    if (it == subs_.end()) continue;
    // Copied, because a handler that unsubscribes itself would otherwise destroy the function
    // while it runs. Exceptions stop here, so one failing handler does not keep the event from the
    // rest.
    Handler h = it->second.handler;
    try {
      h(callback);
    } catch (const std::exception& e) {
      spdlog::error("ads: a {} handler threw: {}", ToString(format), e.what());
    } catch (...) {
      spdlog::error("ads: a {} handler threw", ToString(format));
    }
  }
}

AdCallback SimulatedAdNetwork::Callback(const std::string& unit, const Unit& u) const {
  AdCallback c;
  c.adUnitId = unit;
  c.info.networkName = settings_.networkName;
  c.info.adUnitIdentifier = unit;
  c.info.adFormat = std::string(ToString(u.format));
  // Indexed by the enum's value: reordering AdFormat means reordering the revenue defaults and
  // kRevenueKeys with it.
  c.info.revenue = settings_.revenue[static_cast<int>(u.format)];
  return c;
}

// Counts each request, even one that starts nothing. The outcome arrives from BeginFrame, not from
// inside this call.
void SimulatedAdNetwork::Load(AdFormat format, const std::string& unit) {
  Unit& u = units_[unit];
  u.format = format;
  ++u.loads;
  if (!initialized_) {
    // The real service refuses work before it is up, with a failed load.
    u.loading = true;
    u.loadDoneAt = Now();
    return;
  }
  // A unit already loading or ready keeps what it has: the due time does not move, and this
  // request brings no callback of its own.
  if (u.loading || u.ready) return;
  u.loading = true;
  u.loadDoneAt = Now() + settings_.latencySeconds;
}

int SimulatedAdNetwork::loadRequests(const std::string& unit) const {
  auto it = units_.find(unit);
  return it == units_.end() ? 0 : it->second.loads;
}

bool SimulatedAdNetwork::IsReady(const std::string& unit) const {
  auto it = units_.find(unit);
  return it != units_.end() && it->second.ready && !it->second.isView;
}

// Ends a load and settles its outcome. It fails while the service is not initialised or when the
// answer is NoFill or Fail; otherwise the fill rate may still turn it down. The flags are set
// before any event goes out, so a handler that asks about the unit or loads it again sees the
// finished state.
void SimulatedAdNetwork::FinishLoad(const std::string& unit) {
  Unit& u = units_[unit];
  u.loading = false;
  AdCallback c = Callback(unit, u);
  const AdAnswer answer = AnswerFor(u.format);
  bool fills = initialized_ && answer != AdAnswer::NoFill && answer != AdAnswer::Fail;
  // Chance only counts when no sure answer was set through SetAnswer. With a fill rate of 0.25 a
  // draw of 0.2 fills and one of 0.3 ends as no fill. At a rate of 1 nothing is drawn.
  if (fills && !answerAll_ && !answers_.count(u.format) && settings_.fillRate < 1.0)
    fills = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < settings_.fillRate;
  if (!fills) {
    c.errorCode = !initialized_              ? kNetworkErrorCode
                  : answer == AdAnswer::Fail ? kNetworkErrorCode
                                             : kNoFillCode;
    c.errorMessage = c.errorCode == kNoFillCode ? "No Fill" : "Network error";
    if (u.isView && !u.destroyed) {
      // A banner view asks again by itself, as the real views refresh.
      u.loading = true;
      // With a latency of 1 second the next try is finished 31 seconds after this failure.
      u.loadDoneAt = Now() + kViewRefreshSeconds + settings_.latencySeconds;
    }
    Emit(u.format, AdEvent::LoadFailed, c);
    return;
  }
  u.ready = true;
  if (u.isView) {
    RefreshView(unit, u);
    // A view earns when it is both loaded and visible. If it loads while hidden, ShowBanner
    // reports the revenue once it is shown.
    if (u.visible) Emit(u.format, AdEvent::RevenuePaid, c);
  }
  Emit(u.format, AdEvent::Loaded, c);
}

// Puts up a loaded full-screen ad. Success and failure alike are reported through Later, so the
// display callbacks come from a following BeginFrame. A view, a unit that is not ready, or a
// second ad while one is up is refused as not ready.
void SimulatedAdNetwork::Show(const std::string& unit) {
  auto it = units_.find(unit);
  if (it == units_.end() || !it->second.ready || it->second.isView || !showing_.empty()) {
    AdCallback c;
    c.adUnitId = unit;
    c.errorCode = kNotReadyCode;
    c.errorMessage = "Ad not ready";
    // A unit that was never loaded has no format on record, so its failure goes to the
    // interstitial handlers.
    const AdFormat format = it == units_.end() ? AdFormat::Interstitial : it->second.format;
    Later(format, AdEvent::DisplayFailed, c);
    return;
  }
  Unit& u = it->second;
  // The loaded ad is used up even if displaying it fails below; the unit needs a new Load before
  // another Show.
  u.ready = false;
  AdCallback c = Callback(unit, u);
  // A Fail answer set after the load still applies, which lets a ready ad fail at display.
  if (AnswerFor(u.format) == AdAnswer::Fail) {
    c.errorCode = kDisplayErrorCode;
    c.errorMessage = "Failed to display";
    Later(u.format, AdEvent::DisplayFailed, c);
    return;
  }
  showing_ = unit;
  showingFormat_ = u.format;
  lastShown_ = u.format;
  ++shows_[u.format];
  rewardPaid_ = false;
  const double length = u.format == AdFormat::Rewarded  ? settings_.rewardedSeconds
                        : u.format == AdFormat::AppOpen ? settings_.appOpenSeconds
                                                        : settings_.interstitialSeconds;
  // Must be set before BuildOverlay, as must showing_ and showingFormat_: building ends with
  // UpdateCountdown, which reads all three to write the first text.
  countdownEnd_ = Now() + std::max(0.0, length);
  BuildOverlay(unit, u.format);
  // On a phone the game's activity goes behind the ad's.
  engine().SetApplicationPaused(true);
  Later(u.format, AdEvent::Displayed, c);
  Later(u.format, AdEvent::RevenuePaid, c);
}

void SimulatedAdNetwork::Later(AdFormat format, AdEvent event, AdCallback callback) {
  // As from the real service: the show call returns first, its callbacks come after.
  later_.push_back({format, event, std::move(callback)});
}

std::map<AdFormat, SimulatedAdNetwork::FormatState> SimulatedAdNetwork::formatStates() const {
  std::map<AdFormat, FormatState> out;
  for (const auto& [unit, u] : units_) {
    FormatState& f = out[u.format];
    ++f.units;
    f.loaded += u.ready ? 1 : 0;
    f.loading += u.loading ? 1 : 0;
    f.loads += u.loads;
    f.visible += u.isView && u.visible && !u.destroyed ? 1 : 0;
  }
  // Shows are counted by format in shows_ as they happen, not per unit, so they are added after
  // the walk over the units.
  for (const auto& [format, n] : shows_) out[format].shows = n;
  return out;
}

double SimulatedAdNetwork::countdownLeft() const {
  if (showing_.empty()) return 0;
  return std::max(0.0, countdownEnd_ - Now());
}

// Works before the count-down ends too. A rewarded ad closed early pays nothing, because
// UpdateCountdown pays only while showing_ is set.
void SimulatedAdNetwork::CloseShown() {
  if (showing_.empty()) return;
  // Copied, since showing_ is cleared next and the Hidden callback still needs the unit's id.
  const std::string unit = showing_;
  const AdFormat format = showingFormat_;
  showing_.clear();
  if (GameObject* o = overlay_.Get()) engine().Destroy(o);
  overlay_ = nullptr;
  countdownText_ = nullptr;
  Unit& u = units_[unit];
  Emit(format, AdEvent::Hidden, Callback(unit, u));
  engine().SetApplicationPaused(false);
}

void SimulatedAdNetwork::BuildOverlay(const std::string& unit, AdFormat format) {
  GameObject* root = engine().CreateObject(std::string(kOverlayName));
  engine().DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kOverlayOrder;
  root->AddComponent<RectTransform>()->Stretch();
  GameObject* back = engine().CreateObject("AdBackdrop", root);
  back->AddComponent<RectTransform>()->Stretch();
  auto* backImage = back->AddComponent<Image>();
  backImage->sprite = "ad_backdrop";
  backImage->color = {0.05f, 0.05f, 0.08f, 1.f};
  backImage->raycastTarget = true;  // the game behind takes no touch
  GameObject* title = engine().CreateObject("AdTitle", root);
  title->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, 120.f}, {1400.f, 120.f});
  title->AddComponent<Text>(fmt::format("{} ad", format == AdFormat::Rewarded  ? "Rewarded"
                                                 : format == AdFormat::AppOpen ? "App-open"
                                                                               : "Interstitial"));
  GameObject* count = engine().CreateObject(std::string(kCountdownName), root);
  count->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, -40.f}, {1400.f, 100.f});
  countdownText_ = count->AddComponent<Text>();
  GameObject* close = engine().CreateObject(std::string(kCloseName), root);
  close->AddComponent<RectTransform>()->Place({1.f, 1.f}, {-90.f, -90.f}, {120.f, 120.f});
  close->AddComponent<Image>()->sprite = "ad_close";
  // The mark the player looks for on a full-screen ad; the square alone reads as nothing.
  close->AddComponent<Text>("\u00d7")->fontSize = 96;
  close->AddComponent<Button>()->AddListener([this] { CloseShown(); });
  overlay_ = root;
  (void)unit;
  UpdateCountdown();
}

// Creates the view's record and starts its first load. The view does not appear until ShowBanner
// has been called and a load has filled. There is no check for initialisation: with the default
// times, a banner created together with Initialize is due at 1.0 s, after the service came up at
// 0.5 s, and fills.
void SimulatedAdNetwork::CreateBanner(const std::string& unit, AdPosition position,
                                      Vec4 background) {
  Unit& u = units_[unit];
  u.format = AdFormat::Banner;
  u.isView = true;
  u.viewCreated = true;
  u.destroyed = false;
  u.position = position;
  u.background = background;
  ++u.loads;
  u.loading = true;
  u.loadDoneAt = Now() + settings_.latencySeconds;
}

void SimulatedAdNetwork::CreateMRec(const std::string& unit, AdPosition position) {
  CreateBanner(unit, position, {0.f, 0.f, 0.f, 0.f});
  // CreateBanner has just set the format to Banner. Correcting it here is early enough, because
  // the load finishes in BeginFrame and no event goes out before that. The background's zero alpha
  // makes RefreshView use its default grey.
  units_[unit].format = AdFormat::MRec;
}

void SimulatedAdNetwork::ShowBanner(const std::string& unit) {
  auto it = units_.find(unit);
  if (it == units_.end() || !it->second.viewCreated || it->second.destroyed) return;
  Unit& u = it->second;
  const bool was = u.visible;
  u.visible = true;
  RefreshView(unit, u);
  // Revenue is reported on the change from hidden to shown, so showing a visible banner again adds
  // nothing. If the ad is not loaded yet, FinishLoad reports it instead.
  if (!was && u.ready) Emit(u.format, AdEvent::RevenuePaid, Callback(unit, u));
}

void SimulatedAdNetwork::HideBanner(const std::string& unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  it->second.visible = false;
  RefreshView(unit, it->second);
}

void SimulatedAdNetwork::ShowMRec(const std::string& unit) {
  ShowBanner(unit);
}
void SimulatedAdNetwork::HideMRec(const std::string& unit) {
  HideBanner(unit);
}

// The record stays in units_, so the load count survives; the flags mark the view as gone, and
// RefreshView then takes it off the screen.
void SimulatedAdNetwork::DestroyMRec(const std::string& unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  it->second.visible = false;
  it->second.destroyed = true;
  it->second.ready = false;
  it->second.viewCreated = false;
  RefreshView(unit, it->second);
}

// Tells whether the view has been asked to show; it is true even while the ad is still loading and
// nothing is drawn.
bool SimulatedAdNetwork::BannerVisible(const std::string& unit) const {
  auto it = units_.find(unit);
  return it != units_.end() && it->second.visible && !it->second.destroyed;
}

bool SimulatedAdNetwork::BannerExists(const std::string& unit) const {
  auto it = units_.find(unit);
  return it != units_.end() && it->second.viewCreated && !it->second.destroyed;
}

// Called after a change to a view's flags. The objects are built the first time the view has
// something to show and are switched on and off from then on.
void SimulatedAdNetwork::RefreshView(const std::string& unit, Unit& u) {
  const bool show = u.visible && u.ready && !u.destroyed;
  GameObject* view = u.view.Get();
  if (!show) {
    if (view) view->SetActive(false);
    return;
  }
  if (!view) {
    view = engine().CreateObject(u.format == AdFormat::MRec ? "AdMRec" : "AdBanner");
    engine().DontDestroyOnLoad(view);
    view->AddComponent<Canvas>()->sortingOrder = kBannerOrder;
    view->AddComponent<RectTransform>()->Stretch();
    GameObject* box = engine().CreateObject("AdView", view);
    const Rect r = AdViewRect(u.format, u.position);
    box->AddComponent<RectTransform>()->Place({0.f, 0.f}, {r.x, r.y}, {r.width, r.height},
                                              {0.f, 0.f});
    auto* img = box->AddComponent<Image>();
    img->sprite = "ad_banner";
    img->color = u.background.a > 0.f ? u.background : Vec4{0.9f, 0.9f, 0.9f, 1.f};
    auto* label = box->AddComponent<Text>("Ad");
    label->fontSize = 40;
    u.view = view;
  }
  view->SetActive(true);
  (void)unit;
}

// Delivers what has come due, in a fixed order: queued display events, then initialisation, then
// loads. Initialisation must precede the loads, so that one due in the same frame finds the
// service up.
void SimulatedAdNetwork::BeginFrame() {
  const double now = Now();
  if (!later_.empty()) {
    std::vector<Pending> due;
    // Swapped out first: a handler that calls Show adds to later_, which would upset a walk over
    // it. What it adds goes out in the next frame.
    due.swap(later_);
    for (const Pending& p : due) Emit(p.format, p.event, p.callback);
  }
  if (initializing_ && now >= initAt_) {
    initializing_ = false;
    initialized_ = true;
    spdlog::info("ads: the service is initialised");
    std::vector<AdSubscription> ids;
    for (const auto& [id, h] : initHandlers_) ids.push_back(id);
    for (AdSubscription id : ids)
      if (auto it = initHandlers_.find(id); it != initHandlers_.end()) {
        auto h = it->second;
        h();
      }
  }
  // The due units are listed before any is finished, so a load that a callback starts waits for a
  // later frame even with a latency of 0.
  std::vector<std::string> due;
  for (const auto& [unit, u] : units_)
    if (u.loading && now >= u.loadDoneAt) due.push_back(unit);
  for (const std::string& unit : due) FinishLoad(unit);

  UpdateCountdown();
}

void SimulatedAdNetwork::UpdateCountdown() {
  if (!showing_.empty()) {
    const double left = countdownLeft();
    // The reward comes when the count-down runs out, with the ad still up. This runs every frame
    // until the ad is closed, so rewardPaid_ holds it to one reward per ad.
    if (left <= 0 && showingFormat_ == AdFormat::Rewarded && !rewardPaid_) {
      rewardPaid_ = true;
      AdCallback c = Callback(showing_, units_[showing_]);
      c.rewardLabel = "coins";
      c.rewardAmount = 1;
      Emit(AdFormat::Rewarded, AdEvent::RewardReceived, c);
    }
    // Looked up after the event above, since a reward handler may call CloseShown, which clears
    // this reference.
    if (auto* t = dynamic_cast<Text*>(countdownText_.Get())) {
      // Rounded up, so 4.2 seconds left reads as 5 and the text does not reach 0 before the time
      // is over.
      const int secs = static_cast<int>(std::ceil(left));
      if (left > 0)
        t->text = showingFormat_ == AdFormat::Rewarded ? fmt::format("Reward in {}", secs)
                                                       : fmt::format("Ad ends in {}", secs);
      else
        t->text = showingFormat_ == AdFormat::Rewarded ? "Reward earned" : "Ad over";
    }
  }
}

AdService& AdServiceOf(Engine& engine) {
  return engine.GetSystem<SimulatedAdNetwork>();
}

// Each value falls back to the default in AdNetworkSettings when its key is absent. An unknown
// failure mode only logs a warning and leaves the answer at Fill.
AdNetworkSettings AdNetworkSettingsFrom(Engine& engine) {
  const Settings& s = engine.GetSystem<Settings>();
  AdNetworkSettings out;
  out.platformName = s.GetString("ads.platformName", out.platformName);
  out.networkName = s.GetString("ads.network.name", out.networkName);
  out.initSeconds = s.GetDouble("ads.network.initSeconds", out.initSeconds);
  out.latencySeconds = s.GetDouble("ads.network.latencySeconds", out.latencySeconds);
  out.fillRate = s.GetDouble("ads.network.fillRate", out.fillRate);
  const std::string mode = s.GetString("ads.network.failureMode", "none");
  if (auto a = ParseAdAnswer(mode))
    out.answer = *a;
  else
    spdlog::warn("settings: \"ads.network.failureMode\" should be none, nofill or fail");
  out.interstitialSeconds = s.GetDouble("ads.network.interstitialSeconds", out.interstitialSeconds);
  out.rewardedSeconds = s.GetDouble("ads.network.rewardedSeconds", out.rewardedSeconds);
  out.appOpenSeconds = s.GetDouble("ads.network.appOpenSeconds", out.appOpenSeconds);
  // In the order of AdFormat, because Callback looks the revenue up by the format's value.
  static constexpr const char* kRevenueKeys[5] = {"banner", "mrec", "interstitial", "rewarded",
                                                  "appopen"};
  for (int i = 0; i < 5; ++i)
    out.revenue[i] =
        s.GetDouble(std::string("ads.network.revenue.") + kRevenueKeys[i], out.revenue[i]);
  return out;
}

}  // namespace gp
