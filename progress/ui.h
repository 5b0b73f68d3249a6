#pragma once
// The match scene's panels: pause, revive, fail, win with its reward count-down, the rating
// prompt, the closing count, and the ways out of the match. Which panel is up, the counter's
// sounds and the coins paid are its base UIState (progress/ui_state.h), the header other folders
// include for them.
#include <string>
#include <string_view>
#include <vector>

#include "common/types.h"
#include "progress/ui_state.h"

namespace gp {
class Button;
class Image;
class Text;
class AudioSource;
}  // namespace gp

namespace grapplore {

class UI : public gp::Component, public UIState {
  GP_COMPONENT(UI)

 public:
  std::vector<std::string> MockUpImages;  // sprite names of the teaser pictures, 0..6
  gp::Ref<gp::Image> MockUp;
  ObjList fillStar;
  gp::AudioClipPtr popUp;
  gp::Ref<gp::Button> Double_Reward;
  gp::Ref<gp::Text> totalScore;
  gp::Ref<gp::Image> healthImage;
  gp::Ref<gp::Text> Counter;
  ObjRef pauseBtn;
  ObjRef Coins_Img_To_Move;
  int coins_to_back_count = 0;
  gp::Ref<gp::Text> Upper_Text, Upper_Text_Failed, Upper_Text_Paused;
  gp::Ref<gp::Text> level_no_text;

  static inline gp::Ref<UI> ui_Intance;

  static void Reflect(gp::ClassInfo& c);

  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Called by the match.
  void onFail();
  void onLevelComplete();
  void LastCounter();
  void Double_Rewards();

  // Buttons and animation events.
  void OnPause();
  void onResume();
  void Wait();
  void PopUpSound();
  void Modes();
  void onRestart();
  void onHome();
  void OnLevelScreen();
  void Waiting();
  void CongratulationPanelBack();
  void PlayerHealth(float damage);
  void onClickRate();
  void onClickLater();
  void onClickLater_2();
  void onClickLater_3();
  void onClickRate_4();
  void onClickRate_5();
  void Claim_button_Pressed();
  void onrewardComplete();
  void OnReward_For_Skip_Level();
  void ReviveAdSuccessful();
  void CloseRevivePanel();
  void OnRewardedCompleted();

  // Delayed calls.
  void Level_No_Text_Off();
  void WaitingForComplete();
  void RateOnComplete();

  /// The level's reward: `coins` of the per-level tuning, 0 without one (never negative).
  static int LevelReward();

 private:
  gp::Coroutine Claim();
  gp::Coroutine CountCoinsBack();
  gp::Coroutine CountDown(int multiplier);
  gp::Coroutine Load_Level_Selection();
  gp::Coroutine CounterAtEnd();

  void ShowBalance();
  void LightStars(int count);
  /// Starts leaving the win panel; false (and a log line) when it is already on its way out,
  /// so a second tap or a late reward callback cannot pay or load twice.
  bool BeginLeaving(std::string_view why);
  /// Runs the win summary now when a button beat its half-second delay, so a quick tap still
  /// advances the ladder before the scene changes.
  void FinishPendingSummary();
  void LoadScene(std::string_view scene);
  static bool Online(gp::Engine& e);
  static gp::AudioSource* SourceOf(gp::GameObject* o);
  static void SetSourceEnabled(gp::GameObject* o, bool on);

  // The outside services (banners, interstitials, the rating popup), each skipped the way a
  // missing instance is.
  void ShowSmallBanner();
  void ShowBanner();
  bool ShouldShowAd();
  void ShowInterstitial();
  void TryShowRateUsPanel();
  void OpenStorePage();

  bool summaryDone_ = false;       // the win bookkeeping runs once per match
  bool leaving_ = false;           // a count-down or a skip is taking the player out
  bool doubleRewardPaid_ = false;  // the instant double reward pays once per match
  gp::CoroutineId closingCount_ = 0;
};

}  // namespace grapplore
