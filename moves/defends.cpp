/*
 * Offers the player one timed chance to break a combo. Update opens it once, when isDefend is set
 * and health is low, then freezes both actors and drives the marker. A tap inside the zone leaves
 * through OnDefendClick, which stops Update and schedules EnablePlayers to bring the fighters
 * back. Three sweeps without such a tap leave through ResumeAnimator, and the combo plays on. Both
 * ways out clear the static isDefend, a flag that HammerManager clears as well.
 */
#include "moves/defends.h"

#include "common/keys.h"
#include "match/user_stats.h"
#include "match/vfx_manager.h"
#include "moves/combo_manager.h"
#include "moves/combo_parts.h"
#include "moves/level_manager.h"
#include "moves/on_combo_enemy.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/ui/slider.h"
#include "progress/ui_state.h"

namespace grapplore {

using combo_parts::EnemyActor;
using combo_parts::EnemyFighter;
using combo_parts::PlayerActor;
using combo_parts::PlayerFighter;
using combo_parts::TagEffectAt;

namespace {
constexpr float kSweepRate = 0.8f;     // of the bar per second: one sweep takes 1.25 s
// The whole zone spans 0.30 of the bar, so the marker crosses it in 0.30 / 0.8 = 0.375 s.
constexpr float kHalfZone = 0.15f;     // either side of the target mark
constexpr int kLastSweep = 4;          // the count after the third sweep
constexpr float kEnableDelay = 0.35f;  // the tag effect plays before the fighters come back

void SetSpeed(gp::GameObject* actor, float speed) {
  if (auto* a = AnimatorOf(actor)) a->SetSpeed(speed);
}

}  // namespace

void Defends::Reflect(gp::ClassInfo& c) {
  c.Method("OnDefendClick", &Defends::OnDefendClick)
      .Method("PausingAnimator", &Defends::PausingAnimator)
      .Method("ResumeAnimator", &Defends::ResumeAnimator)
      .Method("OnHandTouchPlayer", &Defends::OnHandTouchPlayer)
      .Method("OnHandTouchEnemy", &Defends::OnHandTouchEnemy)
      .Method("EnablePlayers", &Defends::EnablePlayers)
      .Computed<Defends>("isDefend", [](const Defends&) { return isDefend; })
      .Computed<Defends>("target", [](const Defends& d) { return d.Target(); })
      .Computed<Defends>("marker", [](const Defends& d) { return d.Marker(); })
      .Field("v1", &Defends::v1)
      .Field("v2", &Defends::v2)
      .Field("counter", &Defends::counter)
      .Field("counterOne", &Defends::counterOne)
      .Field("isDefendOn", &Defends::isDefendOn)
      .Field("stopCounter", &Defends::stopCounter);
}

gp::Slider* Defends::SliderOf(const ObjRef& o) const {
  return o ? o->GetComponent<gp::Slider>() : nullptr;
}

float Defends::Target() const {
  const gp::Slider* s = SliderOf(sliderOne);
  return s ? s->value : 0.f;
}

float Defends::Marker() const {
  const gp::Slider* s = SliderOf(sliderTwo);
  return s ? s->value : 0.f;
}

void Defends::ShowSliders(bool on) {
  SetActive(sliderOne.Get(), on);
  SetActive(sliderTwo.Get(), on);
}

void Defends::PlayAtMe(const gp::AudioClipPtr& clip) {
  if (clip) gp::AudioSource::PlayClipAtPoint(engine(), clip, transform().position());
}

void Defends::PlayCountdown(std::size_t index) {
  UIState* ui = UIState::Current();
  if (ui && index < ui->counterSound.size()) PlayAtMe(ui->counterSound[index]);
}

// Resets all that a window depends on. isDefend is static and outlives the component, so a flag
// left set by an earlier instance would otherwise carry over.
void Defends::Start() {
  if (!d_Instance) d_Instance = this;
  stopCounter = counterOne = false;
  SetActive(hint.Get(), false);
  // The stored hint state goes from 0 to 1 here and to 2 on a successful defend. Update shows the
  // hint only at 1, so a player who has managed it once is not told again.
  if (keys::DefendHint.Get(Prefs()) == 0) keys::DefendHint.Set(Prefs(), 1);
  isDefendOn = false;
  ShowSliders(false);
  counter = 0;
  isDefend = false;
}

void Defends::Update() {
  if (stopCounter) return;
  gp::GameObject* actor = PlayerActor();
  // A missing fighter or missing stats read as 0, which fails the test below. Both bounds are
  // exclusive: 39.9 qualifies, 40 and 10 do not.
  const float health = [] {
    auto* s = PlayerFighter() ? PlayerFighter()->GetComponent<User_Stats>() : nullptr;
    return s ? s->Health : 0.f;
  }();
  if (!isDefendOn && health < 40.f && health > 10.f && actor && actor->activeInHierarchy() &&
      isDefend) {
    isDefendOn = true;
    ShowSliders(true);
    if (keys::DefendHint.Get(Prefs()) == 1) SetActive(hint.Get(), true);
    // The target lands on a tenth from 0.2 to 0.8, so with 0.15 on either side the zone stays
    // within 0.05..0.95 and never runs off the bar.
    if (gp::Slider* s = SliderOf(sliderOne))
      s->SetValue(static_cast<float>(Random().RangeInclusive(2, 8)) / 10.f);
    counterOne = true;
    if (gp::Slider* s = SliderOf(sliderTwo)) s->SetValue(0.f);
    // The counter holds the number of the sweep in progress: 1 from here, 4 once the third has
    // ended, about 3 x 1.25 = 3.75 s later.
    counter += 1;
    PausingAnimator();
    PlayAtMe(pickSound);
    PlayCountdown(0);
    spdlog::info("Defend window: target {:.1f}", Target());
  }

  // The opening frame falls through to here and already moves the marker. The freeze acts on
  // animator speed, not on the clock, so deltaTime keeps driving the sweep.
  if (counterOne && counter < kLastSweep) {
    gp::Slider* marker = SliderOf(sliderTwo);
    float value = marker ? marker->value : 0.f;
    value += kSweepRate * Time().deltaTime();
    if (value >= 1.f) {
      value = 0.f;
      counter += 1;
      if (counter == 2) PlayCountdown(1);
      if (counter == 3) PlayCountdown(2);
    }
    if (marker) marker->SetValue(value);
    if (counter >= kLastSweep) {
      counterOne = false;
      ShowSliders(false);
      SetActive(hint.Get(), false);
      ResumeAnimator();
    }
  } else {
    ShowSliders(false);
  }

  v1 = Target() - kHalfZone;
  v2 = Target() + kHalfZone;
}

void Defends::OnDefendClick() {
  const float marker = Marker();
  // Only a running window counts: before the first one the target mark also rests at 0, so the
  // resting marker would sit inside its zone and a stray tap would use up the match's defend.
  if (!counterOne || !(v1 < marker && marker < v2)) {
    spdlog::debug("Defend tap missed: marker {:.3f}, zone {:.3f}..{:.3f}", marker, v1, v2);
    return;
  }
  keys::DefendHint.Set(Prefs(), 2);
  isDefend = false;
  // Update returns at once from now on, so the sweep cannot run out and call ResumeAnimator on a
  // combo that is already broken.
  stopCounter = true;
  counterOne = false;
  ShowSliders(false);
  SetActive(hint.Get(), false);
  OnHandTouchPlayer();
  OnHandTouchEnemy();
  spdlog::info("The player breaks the combo");
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->OnComboBroken();
  Invoke("EnablePlayers", kEnableDelay);
}

void Defends::PausingAnimator() {
  SetSpeed(PlayerActor(), 0.f);
  SetSpeed(EnemyActor(), 0.f);
}

void Defends::ResumeAnimator() {
  PlayAtMe(throwSound);
  SetSpeed(PlayerActor(), 1.f);
  SetSpeed(EnemyActor(), 1.f);
  // Cleared before OnComboEffect, because impact effects are held back while the flag is set.
  isDefend = false;
  spdlog::info("Defend window missed: the combo goes on");
  if (ComboManager* cm = ComboManager::cm_Instance.Get(); cm && cm->comboPerson == "Enemy")
    cm->OnComboEffect();
}

void Defends::OnHandTouchPlayer() {
  TagEffectAt(PlayerActor());
}

void Defends::OnHandTouchEnemy() {
  TagEffectAt(EnemyActor());
}

void Defends::EnablePlayers() {
  SetActive(PlayerFighter(), true);
  SetActive(EnemyFighter(), true);
  for (gp::GameObject* actor : {PlayerActor(), EnemyActor()}) {
    // The broken combo never reached its end step, which clears the impact flag; left set, the
    // next combo against this actor would deal no damage.
    if (auto* side = actor ? actor->GetComponent<OnComboEnemy>() : nullptr)
      side->isStateGet = false;
    SetActive(actor, false);
    // PausingAnimator left the speed at 0 and this way out skips ResumeAnimator, so without this
    // the actor would stand frozen in its next combo.
    SetSpeed(actor, 1.f);
  }
}

}  // namespace grapplore
