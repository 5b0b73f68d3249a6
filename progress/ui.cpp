/*
 * Runs the match's screens: balance, pause, revive, fail, win, rating and the closing count. A win
 * opens its panel and schedules WaitingForComplete, which moves the ladder on and sets up the
 * reward; claiming or doubling then counts the coins down, pays them and loads the next scene. The
 * ways out of the win panel first finish a pending summary, then pass BeginLeaving, which lets one
 * of them through. The time scale is shared by the panels, so whatever must run while the clock is
 * stopped waits in real time.
 */
#include "progress/ui.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include <spdlog/spdlog.h>

#include "common/keys.h"
#include "common/scene_names.h"
#include "match/fk_manage.h"
#include "match/user_stats.h"
#include "moves/combo_manager.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/services/analytics.h"
#include "platform/services/network.h"
#include "platform/services/platform_links.h"
#include "platform/services/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/rank_progress.h"
#include "services/ad_manager_app_lovin.h"
#include "services/rate_us_popup.h"

namespace grapplore {

namespace {

constexpr float kLevelLabelSeconds = 2.f;
constexpr float kSummaryDelay = 0.5f;
constexpr float kRateDelay = 0.5f;
constexpr double kCountStepSeconds = 0.01;
constexpr int kCountStepCoins = 40;
constexpr double kLeaveDelaySeconds = 0.01;
constexpr float kReviveHealth = 100.f;
// The second level's win would interrupt the player's first streak with a prompt.
constexpr int kNoRatePromptLevel = 2;
constexpr int kRatePanelEvery = 2;  // the count after which the next eligible win opens it
constexpr int kRateAnswered = 2;

// A teaser shows a wrestler the balance could buy now; the first that holds wins.
struct TeaserRule {
  IntKey price;
  int coins;
};
// Order matters twice: the cheapest offer comes first, and a rule's position is also its index in
// MockUpImages. With 3000 coins and the first key already non-zero, the second rule holds and
// picture 1 is shown.
constexpr TeaserRule kTeasers[] = {
    {{"Big"}, 1500}, {{"G1"}, 2500},    {{"P5"}, 3000},    {{"P4"}, 4000},
    {{"G2"}, 5000},  {{"Brix"}, 10000}, {{"Slab"}, 15000},
};

void SetText(gp::Text* t, std::string value) {
  if (t) t->text = std::move(value);
}

// The level as the player reads it: a stored index outside the ladder (a hand-edited store)
// counts as its nearest end, as a win counts it.
int ShownLevel(gp::Store& s) {
  return std::clamp(keys::E_LevelNumber.Get(s), 0, values::LadderLevels - 1) + 1;
}

gp::GameObject* ObjectOf(gp::Component* c) {
  return c ? &c->gameObject() : nullptr;
}

// The balance is an int in the store; a reward must not wrap it round. Returns what was paid:
// the amount, less what the top of the range cut off (a balance below 0, which only a hand edit
// makes, is put right to 0, which is no payment).
std::int64_t AddCoins(gp::Store& s, std::int64_t amount) {
  // Widened to 64 bits so the sum can pass INT_MAX before the clamp brings it back.
  const std::int64_t before = keys::Coin.Get(s);
  keys::Coin.Set(s, static_cast<int>(std::clamp<std::int64_t>(before + amount, 0, INT_MAX)));
  // With INT_MAX - 300 in the store and 1000 to add, the balance stops at INT_MAX and 300 is
  // returned. Raising a negative balance to 0 in the bound keeps that bound within the int range.
  return std::clamp<std::int64_t>(amount, 0, INT_MAX - std::max<std::int64_t>(before, 0));
}

gp::Analytics& AnalyticsOf(gp::Engine& e) {
  return e.GetSystem<gp::Analytics>();
}

}  // namespace

void UI::Reflect(gp::ClassInfo& c) {
  // Invoke, InvokeRealtime, IsInvoking and CancelInvoke below name methods by these strings;
  // rename both together.
  c.Method("onFail", &UI::onFail)
      .Method("onLevelComplete", &UI::onLevelComplete)
      .Method("LastCounter", &UI::LastCounter)
      .Method("Double_Rewards", &UI::Double_Rewards)
      .Method("OnPause", &UI::OnPause)
      .Method("onResume", &UI::onResume)
      .Method("Wait", &UI::Wait)
      .Method("PopUpSound", &UI::PopUpSound)
      .Method("Modes", &UI::Modes)
      .Method("onRestart", &UI::onRestart)
      .Method("onHome", &UI::onHome)
      .Method("OnLevelScreen", &UI::OnLevelScreen)
      .Method("Waiting", &UI::Waiting)
      .Method("CongratulationPanelBack", &UI::CongratulationPanelBack)
      .Method("PlayerHealth", &UI::PlayerHealth)
      .Method("onClickRate", &UI::onClickRate)
      .Method("onClickLater", &UI::onClickLater)
      .Method("onClickLater_2", &UI::onClickLater_2)
      .Method("onClickLater_3", &UI::onClickLater_3)
      .Method("onClickRate_4", &UI::onClickRate_4)
      .Method("onClickRate_5", &UI::onClickRate_5)
      .Method("Claim_button_Pressed", &UI::Claim_button_Pressed)
      .Method("onrewardComplete", &UI::onrewardComplete)
      .Method("OnReward_For_Skip_Level", &UI::OnReward_For_Skip_Level)
      .Method("ReviveAdSuccessful", &UI::ReviveAdSuccessful)
      .Method("CloseRevivePanel", &UI::CloseRevivePanel)
      .Method("OnRewardedCompleted", &UI::OnRewardedCompleted)
      .Method("Level_No_Text_Off", &UI::Level_No_Text_Off)
      .Method("WaitingForComplete", &UI::WaitingForComplete)
      .Method("RateOnComplete", &UI::RateOnComplete)
      .Field("coins_to_back_count", &UI::coins_to_back_count);
}

// ---- match start and the balance

void UI::OnEnable() {
  const std::string balance = std::to_string(keys::Coin.Get(Prefs()));
  for (gp::Text* t : {Upper_Text.Get(), Upper_Text_Failed.Get(), Upper_Text_Paused.Get()})
    SetText(t, balance);
  SetActive(Coins_Img_To_Move.Get(), false);
}

UIState* UIState::Current() {
  // Reads the reference that Start fills, so callers must expect null before the first UI has
  // started.
  return UI::ui_Intance.Get();
}

void UI::Start() {
  // The first UI keeps the place; a second one does not replace it while the reference holds.
  if (!ui_Intance) ui_Intance = this;
  // The win path loads the next scene with the clock still stopped, so the match sets its own
  // scale here.
  Time().SetTimeScale(1.f);
  for (gp::GameObject* panel : {pausePanel.Get(), winPanel.Get(), failPanel.Get(), ratePanel.Get()})
    SetActive(panel, false);
  SetText(level_no_text, "LEVEL  " + std::to_string(ShownLevel(Prefs())));
  Invoke("Level_No_Text_Off", kLevelLabelSeconds);
  SetActive(ObjectOf(Counter.Get()), false);
  SetActive(pauseBtn.Get(), true);
  for (const ObjRef& star : fillStar) SetActive(star.Get(), false);
  SetSourceEnabled(music.Get(), keys::Music.IsOn(Prefs()));
  SetSourceEnabled(sound.Get(), keys::Sound.IsOn(Prefs()));
}

void UI::Update() {
  const std::string balance = " " + std::to_string(keys::Coin.Get(Prefs()));
  for (gp::Text* t : {Upper_Text.Get(), Upper_Text_Failed.Get(), Upper_Text_Paused.Get()})
    SetText(t, balance);
  // Written again on each frame the pause panel shows, so a scale set elsewhere meanwhile cannot
  // keep the match running behind it.
  if (gp::GameObject* p = pausePanel.Get(); p && p->activeInHierarchy()) Time().SetTimeScale(0.f);
}

void UI::ShowBalance() {
  const std::string balance = std::to_string(keys::Coin.Get(Prefs()));
  for (gp::Text* t : {Upper_Text.Get(), Upper_Text_Failed.Get(), Upper_Text_Paused.Get()})
    SetText(t, balance);
}

void UI::Level_No_Text_Off() {
  SetText(level_no_text, "");
}

// ---- pause and resume

void UI::OnPause() {
  SetActive(pausePanel.Get(), true);
  ShowSmallBanner();
  Time().SetTimeScale(0.f);
  spdlog::info("Pause panel opens");
}

void UI::onResume() {
  Time().SetTimeScale(1.f);
  // Closing the panel is what lets the scale of 1 last: while it stays active, Update puts 0 back.
  SetActive(pausePanel.Get(), false);
  // Wait may have switched the source off. The stored switch decides whether music returns, not
  // what was playing before.
  SetSourceEnabled(music.Get(), keys::Music.IsOn(Prefs()));
  ShowBanner();
}

void UI::Wait() {
  SetSourceEnabled(music.Get(), false);
  Time().SetTimeScale(0.f);
}

void UI::PopUpSound() {
  if (!popUp || !keys::Sound.IsOn(Prefs())) return;
  gp::AudioSource::PlayClipAtPoint(engine(), popUp, transform().position(), 1.f);
}

// ---- revive

void UI::ReviveAdSuccessful() {
  // Clock and panel come before the search for the fighter, so the early return below still leaves
  // the match running.
  Time().SetTimeScale(1.f);
  SetActive(RevivePanel.Get(), false);
  FKManage* match = engine().FindObjectOfType<FKManage>();
  gp::GameObject* player = match ? match->LocalPlayer.Get() : nullptr;
  User_Stats* stats = player ? player->GetComponent<User_Stats>() : nullptr;
  if (!stats) {
    spdlog::warn("UI: no player fighter to revive; the revive panel just closes");
    return;
  }
  // Set outright, not added, so health is the same after a revive whatever was left.
  stats->Health = kReviveHealth;
  spdlog::info("Revived: health {}", kReviveHealth);
}

void UI::CloseRevivePanel() {
  Time().SetTimeScale(1.f);
  SetActive(RevivePanel.Get(), false);
}

// ---- fail

void UI::onFail() {
  ShowSmallBanner();
  SetActive(failPanel.Get(), true);
  AnalyticsOf(engine()).LogEvent("failed_level_no_" + std::to_string(ShownLevel(Prefs())));
  spdlog::info("Fail panel opens");
}

void UI::Waiting() {
  gp::Store& s = Prefs();
  const int level = keys::E_LevelNumber.Get(s);
  // The custom event carries the stored 0-based index, the log event the number the player sees: a
  // stored 0 gives GamePlay 0 and failed_level_no_1.
  if (keys::Mode.Get(s) == values::ModeEasy)
    AnalyticsOf(engine()).CustomEvent("E_LevelFail", {{"GamePlay", level}});
  AnalyticsOf(engine()).LogEvent("failed_level_no_" + std::to_string(ShownLevel(s)));
  SetSourceEnabled(music.Get(), false);
  Time().SetTimeScale(0.f);
}

// ---- win

int UI::LevelReward() {
  // Read afresh for the summary and for each payment, so what is paid does not depend on
  // coins_to_back_count, which the countdown uses up. No tuning, or a negative amount in it, gives
  // 0.
  const HealthManagerAccordingLevel* tuning = HealthManagerAccordingLevel::h_Instance.Get();
  if (!tuning) return 0;
  return std::max(tuning->coins, 0);
}

void UI::onLevelComplete() {
  SetActive(winPanel.Get(), true);
  TryShowRateUsPanel();
  // The delay runs in game time. A button pressed before it ends brings the summary forward
  // through FinishPendingSummary.
  Invoke("WaitingForComplete", kSummaryDelay);
  if (ShouldShowAd()) ShowInterstitial();
  if (!HealthManagerAccordingLevel::h_Instance)
    spdlog::warn("UI: no level tuning in the scene; this win pays no coins");
  spdlog::info("Win panel opens: {} coins", LevelReward());
}

void UI::WaitingForComplete() {
  // The summary moves E_LevelNumber on, so a second run would count the following level as won
  // too.
  if (summaryDone_) return;
  summaryDone_ = true;
  gp::Store& s = Prefs();

  ShowSmallBanner();
  ShowBalance();
  coins_to_back_count = LevelReward();
  SetText(totalScore, std::to_string(coins_to_back_count));

  const int stored = keys::E_LevelNumber.Get(s);
  // A level outside the ladder (a hand-edited store) counts as its nearest end, so the ladder
  // never advances past its last level.
  const int played = std::clamp(stored, 0, values::LadderLevels - 1);
  if (played != stored)
    spdlog::warn("UI: stored level {} is outside the ladder; counted as level {}", stored, played);
  // Only a win of the newest unlocked level opens another. Stored 0 is level 1: with 1 unlocked
  // the win opens 2, with 2 unlocked it changes nothing. The min keeps a win of the last level
  // from unlocking past the ladder.
  if (played + 1 == keys::E_UnlockLevel.Get(s))
    keys::E_UnlockLevel.Set(s, std::min(played + 2, values::LadderLevels));
  const int level = played + 1;
  NoteLadderWin(s, level);
  // Copies E_UnlockLevel, so it has to follow the write above.
  NoteUnlockedLevels(s);
  // The 1-based number of the level just won is the 0-based index of the next, so storing it moves
  // the player on. After the last level this stores LadderLevels, which ShownLevel and the clamp
  // above bring back to the last level.
  keys::E_LevelNumber.Set(s, level);
  if (keys::Mode.Get(s) == values::ModeEasy)
    AnalyticsOf(engine()).CustomEvent("LevelWin", {{"GamePlay", level}});

  const int balance = keys::Coin.Get(s);
  for (int i = 0; i < static_cast<int>(std::size(kTeasers)); ++i) {
    // A non-zero key or too small a balance passes the rule over.
    if (kTeasers[i].price.Get(s) != 0 || balance < kTeasers[i].coins) continue;
    if (i >= static_cast<int>(MockUpImages.size())) {
      spdlog::warn("UI: no teaser picture {} (the scene has {}); the teaser stays", i,
                   MockUpImages.size());
    } else if (gp::Image* teaser = MockUp.Get()) {
      teaser->sprite = MockUpImages[static_cast<std::size_t>(i)];
    }
    break;
  }

  SetSourceEnabled(music.Get(), false);

  // The clock must keep running while RateOnComplete is pending, since its delay is in game time;
  // that method then stops the clock itself. The other two branches have nothing to wait for and
  // stop it now.
  if (keys::RateUs.Get(s) != kRateAnswered && Online(engine())) {
    if (level == kNoRatePromptLevel)
      Time().SetTimeScale(0.f);
    else
      Invoke("RateOnComplete", kRateDelay);
  } else {
    Time().SetTimeScale(0.f);
  }

  // Reads back the level stored above: after winning level 1, level_up reports 2 and the second
  // event is level_no_1_complete.
  const int now = keys::E_LevelNumber.Get(s);
  AnalyticsOf(engine()).LogEvent("level_up", "level", now + 1);
  AnalyticsOf(engine()).LogEvent("level_no_" + std::to_string(now) + "_complete");
}

void UI::FinishPendingSummary() {
  // Without this, leaving within the half second would start the countdown before its amount is
  // set and load a scene before the win is recorded. When nothing is pending it does nothing.
  if (!IsInvoking("WaitingForComplete")) return;
  CancelInvoke("WaitingForComplete");
  WaitingForComplete();
}

bool UI::BeginLeaving(std::string_view why) {
  // The flag is not cleared below, so the first of claim, double reward and skip wins. A second
  // countdown would pay again and load another scene.
  if (leaving_) {
    spdlog::info("UI: {} ignored, the win panel is already closing", why);
    return false;
  }
  leaving_ = true;
  return true;
}

void UI::Claim_button_Pressed() {
  FinishPendingSummary();
  if (!BeginLeaving("claim")) return;
  keys::tovik.Set(Prefs(), 0);
  SetActive(Coins_Img_To_Move.Get(), true);
  SetActive(claim_button.Get(), false);
  StartCoroutine(Claim());
}

void UI::onrewardComplete() {
  FinishPendingSummary();
  if (!BeginLeaving("double reward")) return;
  SetActive(Coins_Img_To_Move.Get(), true);
  SetActive(claim_button.Get(), false);
  StartCoroutine(CountCoinsBack());
}

gp::Coroutine UI::Claim() {
  return CountDown(1);
}
gp::Coroutine UI::CountCoinsBack() {
  return CountDown(2);
}

gp::Coroutine UI::CountDown(int multiplier) {
  // Real time: the win summary has stopped the game clock.
  do {
    co_await gp::WaitForSecondsRealtime(kCountStepSeconds);
    // A reward of 100 goes to 60, 20 and -20, the last shown as 0. A reward of 0 still takes one
    // step, so the panel closes all the same.
    coins_to_back_count -= kCountStepCoins;
    SetText(totalScore, std::to_string(std::max(coins_to_back_count, 0)));
  } while (coins_to_back_count > 0);
  // The countdown is only display: the full sum is paid here in one go, and a doubled reward
  // counts down from the single amount. The product is taken in 64 bits, and AddCoins limits it.
  coinsPaid_ += AddCoins(Prefs(), static_cast<std::int64_t>(multiplier) * LevelReward());
  SetText(totalScore, "0");
  ShowBalance();
  spdlog::info("Coins counted: balance {}", keys::Coin.Get(Prefs()));
  StartCoroutine(Load_Level_Selection());
}

void UI::Double_Rewards() {
  // This payment stays on the win panel, so it has a flag of its own; using BeginLeaving would
  // block the buttons that leave.
  if (doubleRewardPaid_) {
    spdlog::warn("UI: the double reward of this win was already paid");
    return;
  }
  doubleRewardPaid_ = true;
  coinsPaid_ += AddCoins(Prefs(), 2 * static_cast<std::int64_t>(LevelReward()));
  ShowBalance();
  SetActive(ObjectOf(Double_Reward.Get()), false);
  spdlog::info("Double reward: balance {}", keys::Coin.Get(Prefs()));
}

void UI::OnReward_For_Skip_Level() {
  FinishPendingSummary();
  if (!BeginLeaving("skip level")) return;
  gp::Store& s = Prefs();
  // One past the ladder is what the level select maps back to its last level; repeated grants
  // must not climb further than that.
  keys::E_UnlockLevel.Set(s, std::min(keys::E_UnlockLevel.Get(s), values::LadderLevels) + 1);
  // LevelsUnlocked stops at LadderLevels even when the key itself stands one past it.
  NoteUnlockedLevels(s);
  SetActive(claim_button.Get(), false);
  StartCoroutine(Load_Level_Selection());
}

gp::Coroutine UI::Load_Level_Selection() {
  co_await gp::WaitForSecondsRealtime(kLeaveDelaySeconds);
  // Read after the summary or the skip has raised the key, so the win that unlocks the last level
  // already leads to the main menu.
  if (keys::E_UnlockLevel.Get(Prefs()) >= values::LadderLevels)
    LoadScene(scene_names::MainMenu);
  else
    LoadScene(scene_names::GamePlay);
}

// ---- the rate panel

void UI::RateOnComplete() {
  Time().SetTimeScale(0.f);
  gp::Store& s = Prefs();
  // A negative count (a hand-edited store) would hold the panel back for ever; it counts as none.
  const int count = std::max(keys::GAMEOVER_COUNT.Get(s), 0);
  // From 0, two eligible wins store 1 and 2; the third opens the panel and starts again at 0.
  if (count >= kRatePanelEvery) {
    SetActive(ratePanel.Get(), true);
    keys::GAMEOVER_COUNT.Set(s, 0);
    spdlog::info("Rate panel opens");
  } else {
    keys::GAMEOVER_COUNT.Set(s, count + 1);
  }
}

void UI::onClickRate() {
  SetActive(ratePanel.Get(), false);
  keys::GAMEOVER_COUNT.Set(Prefs(), 0);
  // Offline, the panel still closes but RateUs stays unanswered, so a later win can ask again.
  if (!Online(engine())) return;
  keys::RateUs.Set(Prefs(), kRateAnswered);
  OpenStorePage();
}

void UI::onClickLater() {
  keys::GAMEOVER_COUNT.Set(Prefs(), 0);
  SetActive(ratePanel.Get(), false);
}

// The answers wait in real time: the game is stopped while the panel is open.
void UI::onClickLater_2() {
  LightStars(2);
  InvokeRealtime("onClickLater", 1.f);
}

void UI::onClickLater_3() {
  // Three stars go on to onClickRate as four do; the two-star answer is the one that ends in
  // onClickLater.
  LightStars(3);
  InvokeRealtime("onClickRate", 1.4f);
}

void UI::onClickRate_4() {
  LightStars(4);
  InvokeRealtime("onClickRate", 1.4f);
}

void UI::onClickRate_5() {
  LightStars(5);
  onClickRate();
}

void UI::LightStars(int count) {
  // Lights stars from the first one up and turns none off. A missing star is reported and the rest
  // still light.
  for (int i = 0; i < count; ++i) {
    if (gp::GameObject* star = At(fillStar, i))
      star->SetActive(true);
    else
      spdlog::warn("UI: the rate panel has no star {}", i + 1);
  }
}

void UI::OpenStorePage() {
  spdlog::info("Opening the game's store page");
  engine().GetSystem<gp::PlatformLinks>().OpenURL(
      engine().GetSystem<gp::Settings>().GetString("links.storePage"));
}

void UI::ShowSmallBanner() {
  // The ad manager and the rating popup are optional: without them these wrappers do nothing, and
  // ShouldShowAd answers no.
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) ads->ShowSmallBanner();
}
void UI::ShowBanner() {
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) ads->ShowBanner();
}
bool UI::ShouldShowAd() {
  AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get();
  return ads && ads->ShouldShowAd();
}
void UI::ShowInterstitial() {
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) ads->ShowInterstitial();
}
void UI::TryShowRateUsPanel() {
  if (RateUsPopup* popup = RateUsPopup::Instance.Get()) popup->TryShowRateUsPanel();
}

// ---- the closing count

void UI::LastCounter() {
  // Stops a count still running, so two of them never write to the same label in turn. An id of 0
  // means none is running.
  if (closingCount_ != 0) StopCoroutine(closingCount_);
  closingCount_ = StartCoroutine(CounterAtEnd());
}

gp::Coroutine UI::CounterAtEnd() {
  SetActive(pauseBtn.Get(), false);
  co_await gp::WaitForSeconds(0.5);
  gp::GameObject* counter = ObjectOf(Counter.Get());
  const auto tick = [this, counter](int index, const char* text) {
    // Sound and label are independent: with sound off or a clip missing, the number still appears.
    if (keys::Sound.IsOn(Prefs())) {
      gp::AudioSource* source = GetComponent<gp::AudioSource>();
      const gp::AudioClipPtr clip =
          index < static_cast<int>(counterSound.size()) ? counterSound[index] : nullptr;
      if (source && clip)
        source->PlayOneShot(clip);
      else
        spdlog::warn("UI: closing count tick {} has no {}", index + 1, source ? "clip" : "source");
    }
    SetText(Counter.Get(), text);
    if (index > 0) SetActive(counter, false);  // restarts the text's pop animation
    SetActive(counter, true);
  };
  tick(0, "1");
  co_await gp::WaitForSeconds(1.0);
  tick(1, "2");
  co_await gp::WaitForSeconds(1.0);
  tick(2, "3");
  co_await gp::WaitForSeconds(1.0);
  // Cleared once the last wait is over; the voice below has no waits, so a new count has nothing
  // left to stop.
  closingCount_ = 0;
  if (!keys::Sound.IsOn(Prefs())) co_return;
  const ComboManager* combos = ComboManager::cm_Instance.Get();
  gp::GameObject* player = LevelManager::CurrentPlayer();
  if (!combos || !player) {
    spdlog::warn("UI: no {} for the result voice", combos ? "player fighter" : "combo manager");
    co_return;
  }
  // Any winner other than exactly "Player", an empty name included, gets the losing voice.
  const gp::AudioClipPtr& voice =
      combos->winnerPerson == "Player" ? combos->youWin : combos->youLoose;
  if (voice) gp::AudioSource::PlayClipAtPoint(engine(), voice, player->transform().position(), 1.f);
}

// ---- navigation

void UI::LoadScene(std::string_view scene) {
  spdlog::info("Leaving the match for {}", scene);
  engine().LoadScene(scene);
}

void UI::onRestart() {
  keys::tovik.Set(Prefs(), 1);
  // The pause, fail and win screens stop the clock, so it is started again before leaving.
  Time().SetTimeScale(1.f);
  LoadScene(scene_names::Loading);
}

void UI::onHome() {
  Time().SetTimeScale(1.f);
  LoadScene(scene_names::MainMenu);
}

void UI::OnLevelScreen() {
  Time().SetTimeScale(1.f);
  LoadScene(scene_names::LevelSelection);
}

void UI::Modes() {
  LoadScene(scene_names::ModesSelection);
}

// ---- small handlers

void UI::OnRewardedCompleted() {
  AddCoins(Prefs(), 100);
}

void UI::PlayerHealth(float damage) {
  // Moves only the bar, not the fighter's health: damage of 50 takes 0.05 off the fill.
  if (gp::Image* bar = healthImage.Get()) bar->SetFillAmount(bar->fillAmount() - damage / 1000.f);
}

void UI::CongratulationPanelBack() {
  SetActive(CongratulationsPanel.Get(), false);
}

// ---- helpers

bool UI::Online(gp::Engine& e) {
  return e.GetSystem<gp::Network>().reachability() == gp::NetworkReachability::Online;
}

gp::AudioSource* UI::SourceOf(gp::GameObject* o) {
  return o ? o->GetComponent<gp::AudioSource>() : nullptr;
}

void UI::SetSourceEnabled(gp::GameObject* o, bool on) {
  // An unset object or one without a source is passed over quietly, so callers need no checks.
  if (gp::AudioSource* source = SourceOf(o)) source->SetEnabled(on);
}

}  // namespace grapplore
