/*
 * Pays out the coins of a finished level and loads the next scene. Awake stops game time, so the
 * waits here use real time. Update enables the buttons once the opening animation has ended; a
 * claim or a completed reward then starts the coin effect, and the end of that effect starts
 * Count. Count moves the coins into the stored balance step by step and starts Leave, which saves
 * the level marker and changes the scene. paying_ lets only one payment begin.
 */
#include "progress/level_complete_policies.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "platform/services/network.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace grapplore {

namespace {

void ShowNumber(gp::Text* t, int value) {
  if (t) t->text = fmt::format("{}", value);
}

float StateTime(gp::Animator* a) {
  // The time passes 1 when a state has played through once. A missing animator reads 0 and so
  // never counts as finished in Update.
  return a ? a->GetCurrentAnimatorStateInfo(0).normalizedTime : 0.f;
}

}  // namespace

void LevelCompletePolicies::Reflect(gp::ClassInfo& c) {
  c.Method("claim_btn_pressed", &LevelCompletePolicies::claim_btn_pressed)
      .Method("reward_btn_pressed", &LevelCompletePolicies::reward_btn_pressed)
      .Method("onrewardComplete", &LevelCompletePolicies::onrewardComplete)
      .Field("totelcoins", &LevelCompletePolicies::totelcoins)
      .Field("levelcoins", &LevelCompletePolicies::levelcoins)
      .Field("backwardcoins", &LevelCompletePolicies::backwardcoins)
      .Field("currentcoins", &LevelCompletePolicies::currentcoins)
      .Field("current_level_no", &LevelCompletePolicies::current_level_no)
      .Field("is_show_rewardVideo", &LevelCompletePolicies::is_show_rewardVideo);
}

void LevelCompletePolicies::SetUsable(gp::Button* b, bool on) {
  if (b) b->interactable = on;
}

int LevelCompletePolicies::NextMarker(int marker, int level, int total) {
  // Replaying an old level moves nothing: with marker 3, level 1 keeps 3 and level 3 gives 4. The
  // result of a step forward is capped, so level 10 of 10 stays at 10.
  if (level < marker) return marker;
  return std::min(level + 1, total);
}

void LevelCompletePolicies::Awake() {
  Time().SetTimeScale(0.f);
  SetUsable(doublecoinsbtn.Get(), false);
  SetUsable(claimbtn.Get(), false);
  if (gp::Animator* fx = coinseffect.Get()) fx->SetEnabled(false);
  stop_once = startcoinsanimation = is_show_rewardVideo = false;
  levelcoins = 0;
}

void LevelCompletePolicies::OnEnable() {
  if (gp::Animator* fx = coinseffect.Get()) fx->gameObject().SetActive(false);
  gp::Store& s = Prefs();
  // Holds the balance from before the payment; Count adds levelcoins to it instead of reading the
  // store again.
  totelcoins = s.GetInt(keycoinsname, 0);
  ShowNumber(totalcoinstxt.Get(), totelcoins);
  if (current_level_no < 0 || current_level_no >= static_cast<int>(levelpoints.size())) {
    spdlog::warn("level complete: no coins listed for level {}; it pays nothing", current_level_no);
    currentcoins = 0;
  } else {
    currentcoins = levelpoints[static_cast<std::size_t>(current_level_no)];
  }
  // This is the amount still to be paid, which a reward doubles and Count runs down; currentcoins
  // keeps the level's listed amount.
  backwardcoins = currentcoins;
  ShowNumber(earnedcoinstxt.Get(), currentcoins);
}

void LevelCompletePolicies::Update() {
  // The animator's time can stay above 1, so without stop_once each Update would start another
  // ClaimActiveLater.
  if (StateTime(animationcompletetime.Get()) > 1.f && !stop_once) {
    SetUsable(doublecoinsbtn.Get(), !paying_);
    StartCoroutine(ClaimActiveLater());
    stop_once = true;
  }
  // Comes after the step above, so being offline wins even in the Update that would enable the
  // button.
  if (engine().GetSystem<gp::Network>().reachability() == gp::NetworkReachability::None) {
    SetUsable(doublecoinsbtn.Get(), false);
    // The flag limits the message to one for each loss of connection.
    if (!offlineLogged_) spdlog::info("not internet availale");
    offlineLogged_ = true;
  } else {
    offlineLogged_ = false;
  }
  if (startcoinsanimation && StateTime(coinseffect.Get()) > 1.f) {
    StartCoroutine(Count());
    // Without this reset the next Update could start a second Count and pay the coins twice.
    startcoinsanimation = false;
    if (gp::Animator* fx = coinseffect.Get()) fx->Rebind();
  }
}

gp::Coroutine LevelCompletePolicies::ClaimActiveLater() {
  co_await gp::WaitForSecondsRealtime(wait_time_claim_active);
  // Checked after the wait, because a reward may have started the payment in the meantime.
  SetUsable(claimbtn.Get(), !paying_);
}

void LevelCompletePolicies::StartCoinsEffect() {
  // Undoes both the disabled animator from Awake and the hidden object from OnEnable.
  if (gp::Animator* fx = coinseffect.Get()) {
    fx->gameObject().SetActive(true);
    fx->SetEnabled(true);
  }
  startcoinsanimation = true;
}

void LevelCompletePolicies::claim_btn_pressed() {
  if (paying_) return;
  paying_ = true;
  StartCoinsEffect();
  SetUsable(claimbtn.Get(), false);
  SetUsable(doublecoinsbtn.Get(), false);
}

void LevelCompletePolicies::reward_btn_pressed() {
  // Only raises the flag; the payment waits for onrewardComplete.
  is_show_rewardVideo = true;
}

void LevelCompletePolicies::onrewardComplete() {
  if (paying_) return;
  paying_ = true;
  SetUsable(claimbtn.Get(), false);
  // Count reads this amount when the effect ends, so it has to be doubled before then: 50 becomes
  // 100.
  backwardcoins *= 2;
  StartCoinsEffect();
  SetUsable(doublecoinsbtn.Get(), false);
}

gp::Coroutine LevelCompletePolicies::Count() {
  SetUsable(claimbtn.Get(), false);
  // A step of nothing would never end the count.
  const int step = std::max(1, incdcrement);
  gp::Store& s = Prefs();
  // A level that pays nothing counts nothing in (rather than one step's worth).
  while (backwardcoins > 0) {
    co_await gp::WaitForSecondsRealtime(coinsanimationSpeed);
    levelcoins += step;
    // From a balance of 100, a payment of 20 in steps of 10 shows and stores 110, then 120.
    const int total = totelcoins + levelcoins;
    ShowNumber(totalcoinstxt.Get(), total);
    s.SetInt(keycoinsname, total);
    backwardcoins -= step;
    if (backwardcoins > 0) ShowNumber(earnedcoinstxt.Get(), backwardcoins);
  }
  ShowNumber(earnedcoinstxt.Get(), 0);
  StartCoroutine(Leave());
}

gp::Coroutine LevelCompletePolicies::Leave() {
  gp::Store& s = Prefs();
  // Saved before the wait, so the progress is already in the store when the scene changes.
  s.SetInt(keylevelname, NextMarker(s.GetInt(keylevelname, 0), current_level_no, total_levels));
  co_await gp::WaitForSecondsRealtime(loadingwaittime);
  spdlog::info("i am loading next level");
  engine().LoadScene(scenindex);
}

}  // namespace grapplore
