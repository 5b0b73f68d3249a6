#pragma once
// The ad mediation service: its operations and per-format callbacks, and the in-process network
// that stands in for it on this platform. Loads answer after a latency and fill or fail by the
// settings (or the automation's `ads` command); a shown full-screen ad is an overlay on its own
// canvas with a count-down and a close control, and the application goes to the background
// while it is up, as it does on a phone. Every callback arrives on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace gp {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };
/// The format name the service reports in its ad info ("BANNER", "MREC", "INTER", ...).
std::string_view ToString(AdFormat format);
/// "banner", "mrec", "interstitial", "rewarded", "appopen" (any case); empty otherwise.
std::optional<AdFormat> ParseAdFormat(std::string_view text);

/// What the simulated network answers a load with.
enum class AdAnswer { Fill, NoFill, Fail };
std::optional<AdAnswer> ParseAdAnswer(std::string_view text);
std::string_view ToString(AdAnswer answer);

enum class AdEvent {
  Loaded,
  LoadFailed,
  Displayed,
  DisplayFailed,
  Clicked,
  Hidden,
  RevenuePaid,
  RewardReceived,
  Expanded,
  Collapsed
};

enum class AdPosition { TopCenter, TopLeft, BottomLeft, BottomCenter, Centered };

/// The canvas stands for a phone held sideways, 360 dp tall: one dp is 3 canvas units, so a
/// window of any size shows a banner at the share of the screen a phone gives it (its pixels
/// per dp, the screen's density, are the picture's height over 360).
inline constexpr float kCanvasUnitsPerDp = 1080.f / 360.f;
/// A banner is 320 x 50 dp, a medium rectangle 300 x 250 dp; in canvas units.
Vec2 AdViewSize(AdFormat format);
/// Where a banner or medium-rectangle view of `format` created at `position` lies on the
/// canvas; the layout keeps its words and controls out of these rectangles.
Rect AdViewRect(AdFormat format, AdPosition position);

/// The ad info the service passes with its callbacks.
struct AdInfo {
  std::string networkName;
  std::string adUnitIdentifier;
  std::string adFormat;
  double revenue = 0;  // US dollars
};

struct AdCallback {
  std::string adUnitId;
  AdInfo info;
  int errorCode = 0;
  std::string errorMessage;
  std::string rewardLabel;
  int rewardAmount = 0;
};

using AdSubscription = std::uint64_t;

/// What the game's ad manager uses; a real SDK would sit behind the same operations.
class AdService {
 public:
  using Handler = std::function<void(const AdCallback&)>;
  virtual ~AdService() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual AdSubscription OnInitialized(std::function<void()> handler) = 0;
  virtual void ShowMediationDebugger() = 0;

  virtual void Load(AdFormat format, const std::string& unit) = 0;
  virtual bool IsReady(const std::string& unit) const = 0;
  virtual void Show(const std::string& unit) = 0;

  virtual void CreateBanner(const std::string& unit, AdPosition position, Vec4 background) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void CreateMRec(const std::string& unit, AdPosition position) = 0;
  virtual void ShowMRec(const std::string& unit) = 0;
  virtual void HideMRec(const std::string& unit) = 0;
  virtual void DestroyMRec(const std::string& unit) = 0;

  /// Every handler of a format hears the events of every unit of that format.
  virtual AdSubscription Subscribe(AdFormat format, AdEvent event, Handler handler) = 0;
  virtual void Unsubscribe(AdSubscription id) = 0;
};

struct AdNetworkSettings {
  std::string platformName = "Grapplore Ads";
  std::string networkName = "Simulated Network";
  double initSeconds = 0.5;     // real seconds until the service reports it is initialised
  double latencySeconds = 1.0;  // real seconds a load takes
  double fillRate = 1.0;        // share of loads that fill when the answer is Fill
  AdAnswer answer = AdAnswer::Fill;
  double interstitialSeconds = 5, rewardedSeconds = 15, appOpenSeconds = 5;
  double revenue[5] = {0.0005, 0.002, 0.01, 0.02, 0.008};  // by AdFormat
};

/// The in-process network. engine.GetSystem<gp::SimulatedAdNetwork>(); game code reaches it as
/// an AdService through AdServiceOf().
class SimulatedAdNetwork : public EngineSystem, public AdService {
 public:
  /// Names of the overlay's parts, which the automation taps.
  static constexpr std::string_view kOverlayName = "AdOverlay";
  static constexpr std::string_view kCloseName = "AdClose";
  static constexpr std::string_view kCountdownName = "AdCountdown";

  explicit SimulatedAdNetwork(Engine& engine);
  ~SimulatedAdNetwork() override;

  void Configure(const AdNetworkSettings& settings);
  const AdNetworkSettings& settings() const { return settings_; }
  /// The answer from now on, for one format or (empty) for all; replaces the settings' fill
  /// rate with a sure answer.
  void SetAnswer(std::optional<AdFormat> format, AdAnswer answer);
  AdAnswer AnswerFor(AdFormat format) const;

  // AdService
  void SetSdkKey(const std::string& key) override { sdkKeySet_ = !key.empty(); }
  void SetUserId(const std::string& id) override { userId_ = id; }
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  AdSubscription OnInitialized(std::function<void()> handler) override;
  void ShowMediationDebugger() override;
  void Load(AdFormat format, const std::string& unit) override;
  bool IsReady(const std::string& unit) const override;
  void Show(const std::string& unit) override;
  void CreateBanner(const std::string& unit, AdPosition position, Vec4 background) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void CreateMRec(const std::string& unit, AdPosition position) override;
  void ShowMRec(const std::string& unit) override;
  void HideMRec(const std::string& unit) override;
  void DestroyMRec(const std::string& unit) override;
  AdSubscription Subscribe(AdFormat format, AdEvent event, Handler handler) override;
  void Unsubscribe(AdSubscription id) override;

  // What tests and the dump look at.
  bool sdkKeySet() const { return sdkKeySet_; }
  const std::string& userId() const { return userId_; }
  int debuggerOpened() const { return debuggerOpened_; }
  int loadRequests(const std::string& unit) const;
  /// The unit whose full-screen ad is up, or empty.
  const std::string& showing() const { return showing_; }
  /// Real seconds left on the shown ad's count-down (0 when done or none).
  double countdownLeft() const;
  bool BannerVisible(const std::string& unit) const;
  bool BannerExists(const std::string& unit) const;
  /// Closes the shown ad as its close control does (the overlay's button calls this).
  void CloseShown();

  /// The units of one format taken together (a unit's id is the ad account's, so a report
  /// goes by format).
  struct FormatState {
    int units = 0;
    int loaded = 0;   // ready to show
    int loading = 0;  // a load under way
    int loads = 0;    // load requests so far
    int shows = 0;    // full-screen ads put up so far
    int visible = 0;  // banners and MRecs on screen
  };
  std::map<AdFormat, FormatState> formatStates() const;
  /// The format of the last full-screen ad put up; empty before one.
  std::optional<AdFormat> lastShown() const { return lastShown_; }

  void BeginFrame() override;

 private:
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    bool loading = false, ready = false, failNextShow = false;
    double loadDoneAt = 0;
    int loads = 0;
    bool isView = false, viewCreated = false, visible = false, destroyed = false;
    AdPosition position = AdPosition::TopCenter;
    Vec4 background{0.f};
    Ref<GameObject> view;
  };
  void Emit(AdFormat format, AdEvent event, const AdCallback& callback);
  void Later(AdFormat format, AdEvent event, AdCallback callback);
  void UpdateCountdown();
  AdCallback Callback(const std::string& unit, const Unit& u) const;
  void FinishLoad(const std::string& unit);
  void BuildOverlay(const std::string& unit, AdFormat format);
  void RefreshView(const std::string& unit, Unit& u);
  double Now() const;

  AdNetworkSettings settings_;
  std::map<AdFormat, AdAnswer> answers_;  // the automation's sure answers
  std::optional<AdAnswer> answerAll_;
  std::mt19937_64 random_;
  std::map<std::string, Unit> units_;
  struct Sub {
    AdFormat format;
    AdEvent event;
    Handler handler;
  };
  std::map<AdSubscription, Sub> subs_;
  std::map<AdSubscription, std::function<void()>> initHandlers_;
  AdSubscription nextSub_ = 1;
  bool sdkKeySet_ = false, initializing_ = false, initialized_ = false;
  double initAt_ = 0;
  std::string userId_;
  int debuggerOpened_ = 0;
  std::string showing_;
  AdFormat showingFormat_ = AdFormat::Interstitial;
  std::optional<AdFormat> lastShown_;
  std::map<AdFormat, int> shows_;
  double countdownEnd_ = 0;
  bool rewardPaid_ = false;
  struct Pending {
    AdFormat format;
    AdEvent event;
    AdCallback callback;
  };
  std::vector<Pending> later_;
  Ref<GameObject> overlay_;
  Ref<Component> countdownText_;
};

/// The ad service game code talks to.
AdService& AdServiceOf(Engine& engine);

/// Reads the "ads.network" block of the settings (latency, fill rate, failure mode, lengths).
AdNetworkSettings AdNetworkSettingsFrom(Engine& engine);

}  // namespace gp
