/*
 * Runs the screen where an entrance style is previewed, bought and taken into the match. Counter
 * holds the chosen style and the store holds each style's price, where 0 means it is unlocked;
 * Update reads both every frame to set the locks, buttons and texts. Previewing writes the choice
 * to the Entry key as Counter + 1, and LetsFight settles that key before switching the entrance
 * object on. From then on Update waits for the round to start and records when it did.
 */
#include "match/fight.h"

#include <string>

#include "common/keys.h"
#include "common/scene_names.h"
#include "match/all_cut_scene_manager.h"
#include "match/entrance_cut.h"
#include "match/fk_manage.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace grapplore {

namespace {

constexpr int kDance = 0, kCar = 1, kRunIn = 2;

// The dance has no key, so PriceOf gives 0 for it and BuyClick leaves early: it can't be locked or
// sold.
const IntKey* PriceKey(int counter) {
  if (counter == kCar) return &keys::DanceCar;
  if (counter == kRunIn) return &keys::PlayerRun;
  return nullptr;
}

}  // namespace

void Fight::Reflect(gp::ClassInfo& c) {
  c.Method("CutSceneManager_Dance", &Fight::CutSceneManager_Dance)
      .Method("CutSceneManager_CarDance", &Fight::CutSceneManager_CarDance)
      .Method("CutSceneManager_Victory", &Fight::CutSceneManager_Victory)
      .Method("DoneFight", &Fight::DoneFight)
      .Method("BackToDoneFight", &Fight::BackToDoneFight)
      .Method("LetsFight", &Fight::LetsFight)
      .Method("BuyClick", &Fight::BuyClick)
      .Method("Back", &Fight::Back)
      .Method("ShowRewarded", &Fight::ShowRewarded)
      .Method("OnRewardedCompleted", &Fight::OnRewardedCompleted)
      .Method("SettingPrice", &Fight::SettingPrice)
      .Field("Counter", &Fight::Counter)
      .Field("letsFightAt", &Fight::letsFightAt)
      .Field("bellAt", &Fight::bellAt)
      .Computed<Fight>("carPrice", [](const Fight& f) { return f.PriceOf(kCar); })
      .Computed<Fight>("runInPrice", [](const Fight& f) { return f.PriceOf(kRunIn); });
}

int Fight::PriceOf(int counter) const {
  const IntKey* key = PriceKey(counter);
  return key ? key->Get(Prefs()) : 0;
}

// Zero in both keys unlocks the car and the run-in alike.
void Fight::SettingPrice() {
  keys::DanceCar.Set(Prefs(), 0);
  keys::PlayerRun.Set(Prefs(), 0);
}

void Fight::Start() {
  gp::Store& s = Prefs();
  keys::Entry.Set(s, 1);
  SetActive(unlockReward.Get(), false);
  // The marker is written along with the prices, so this happens once per store and later visits
  // keep whatever prices it holds.
  if (keys::SettingPrice_Cut.Get(s) == 0) {
    keys::SettingPrice_Cut.Set(s, 2);
    SettingPrice();
  }
  SetActive(lockForCar.Get(), PriceOf(kCar) != 0);
  // lockForDance belongs to the run-in style, not to the free dance, here and in Update.
  SetActive(lockForDance.Get(), PriceOf(kRunIn) != 0);
  Counter = kDance;
  SetActive(camera.Get(), true);
  PlaceModels();
  ShowPreviews(false);
  ShowOptions(false);
  for (gp::GameObject* o : {letFightUI.Get(), letsFightChar.Get(), cutSelection.Get()})
    SetActive(o, false);
}

void Fight::PlaceModels() {
  gp::Store& s = Prefs();
  const int players = keys::Players.Get(s);
  // Scenarios past the three the ladder has leave the models as the scene set them.
  if (players < 1 || players > 3) return;
  const EntranceCast cast = EntranceCast::FromStore(s);
  HideAll(Enemy);
  HideAll(Player);
  ShowModelNamed(Enemy, cast.opponent, EP2.Get());
  ShowModelAt(Player, cast.player, PP2.Get());
  if (!cast.secondOpponent.empty()) ShowModelNamed(Enemy, cast.secondOpponent, EP1.Get());
  // The line-up shows who fights: one against two has no partner in the ring.
  if (cast.partner >= 0 && players == 2) ShowModelAt(Player, cast.partner, PP1.Get());
}

void Fight::ShowPreviews(bool on) {
  for (gp::GameObject* o : {playerDance.Get(), carDance.Get(), victoryDance.Get(),
                            playerDanceUI.Get(), carDanceUI.Get(), victoryDanceUI.Get()})
    SetActive(o, on);
}

void Fight::ShowOptions(bool on) {
  for (gp::GameObject* o : {player_Dance.Get(), car_Dance.Get(), victory_Dance.Get()})
    SetActive(o, on);
}

void Fight::Update() {
  // Both times start negative as "not yet". Once bellAt is set this block is skipped, so the first
  // frame that sees the round started fixes the time.
  if (bellAt < 0 && letsFightAt >= 0) {
    // The round is looked for once the ring has taken over, and kept.
    const AllCutSceneManager* entrances = AllCutSceneManager::all_Instance.Get();
    if (!round_ && entrances && entrances->handedOverAt >= 0)
      round_ = engine().FindObjectOfType<FKManage>();
    if (round_ && round_->RoundStarted) bellAt = Time().time();
  }
  if (coin) coin->text = " " + std::to_string(keys::Coin.Get(Prefs()));
  const int price = PriceOf(Counter);
  const Offer offer = OfferAt(price);
  const bool locked = offer != Offer::Owned;
  // A style not for sale keeps its lock and its (dead) buy button, which says so.
  SetActive(unlockReward.Get(), offer == Offer::ForSale);
  SetActive(BuyButton.Get(), locked);
  gp::Button* buy = BuyButton ? BuyButton->GetComponent<gp::Button>() : nullptr;
  if (buy && locked) buy->interactable = offer == Offer::ForSale;
  SetActive(SelectButton.Get(), !locked);
  // Only the chosen style's lock is refreshed; the other keeps its state from Start or from when
  // it was last chosen.
  if (Counter == kCar) SetActive(lockForCar.Get(), locked);
  if (Counter == kRunIn) SetActive(lockForDance.Get(), locked);
  if (locked && buyCoin)
    buyCoin->text = offer == Offer::ForSale ? " " + std::to_string(price) : kNotForSale;
}

void Fight::Preview(int counter) {
  Counter = counter;
  ShowPreviews(false);
  // Rows follow the order kDance, kCar, kRunIn, so counter must be 0 to 2; a new style needs a row
  // here.
  const ObjRef previews[3][2] = {
      {playerDance, playerDanceUI}, {carDance, carDanceUI}, {victoryDance, victoryDanceUI}};
  SetActive(previews[counter][0].Get(), true);
  SetActive(previews[counter][1].Get(), true);
  // Stored even for a locked style; LetsFight corrects it before the entrance plays.
  keys::Entry.Set(Prefs(), counter + 1);
}

void Fight::CutSceneManager_Dance() {
  Preview(kDance);
}

void Fight::CutSceneManager_CarDance() {
  Preview(kCar);
}

void Fight::CutSceneManager_Victory() {
  Preview(kRunIn);
}

void Fight::BuyClick() {
  const IntKey* key = PriceKey(Counter);
  if (!key) return;
  gp::Store& s = Prefs();
  const int price = key->Get(s);
  const Offer offer = OfferAt(price);
  if (offer == Offer::Owned) return;
  // Only a hand-edited store holds such a price: buying at a negative one would pay the player.
  if (offer == Offer::NotForSale) {
    spdlog::warn("entrance style {}: stored price {} is not a price; not sold", Counter, price);
    return;
  }
  // The price is cleared only after the coins are spent, so a failed purchase leaves both the
  // style locked and its price intact. Update shows the result on its next pass.
  if (!SpendCoins(s, price)) {
    spdlog::info("entrance style {}: {} coins, {} needed", Counter, keys::Coin.Get(s), price);
    return;
  }
  key->Set(s, 0);
  spdlog::info("entrance style {} bought for {} coins", Counter, price);
}

void Fight::OnRewardedCompleted() {
  // Unlocks the chosen style without touching the coins; for the dance there is no key and nothing
  // happens.
  if (const IntKey* key = PriceKey(Counter)) key->Set(Prefs(), 0);
}

void Fight::ShowRewarded() {
  spdlog::info("entrance style {}: no rewarded video on this screen", Counter);
}

// Swaps the style selection for the line-up. Counter is untouched, so the choice carries over to
// LetsFight.
void Fight::DoneFight() {
  SetActive(camera.Get(), true);
  SetActive(letFightUI.Get(), true);
  SetActive(letsFightChar.Get(), true);
  ShowPreviews(false);
  SetActive(letsFightObj.Get(), false);
  SetActive(cutSelection.Get(), false);
  ShowOptions(false);
}

// The reverse of DoneFight, with the dance preview showing; it also switches the entrance object
// off, so a later LetsFight can activate it again.
void Fight::BackToDoneFight() {
  SetActive(camera.Get(), true);
  SetActive(cutSelection.Get(), true);
  SetActive(letsFightObj.Get(), true);
  ShowPreviews(false);
  SetActive(playerDance.Get(), true);
  SetActive(playerDanceUI.Get(), true);
  ShowOptions(true);
  SetActive(letFightUI.Get(), false);
  SetActive(letsFightChar.Get(), false);
  SetActive(allCutSceneManager.Get(), false);
}

void Fight::LetsFight() {
  SetActive(camera.Get(), false);
  ShowPreviews(false);
  for (gp::GameObject* o :
       {letFightUI.Get(), letsFightChar.Get(), cutSelection.Get(), comboSelection.Get()})
    SetActive(o, false);
  ShowOptions(false);
  // The previewed style plays; one still locked falls back to the free dance.
  const int style = PriceOf(Counter) == 0 ? Counter : kDance;
  // Preview may have stored a locked style: with Counter 1 and a price of 500, Entry held 2, style
  // becomes 0 and Entry is rewritten as 1.
  keys::Entry.Set(Prefs(), style + 1);
  letsFightAt = Time().time();
  // Comes last so that whatever activation sets running finds Entry and letsFightAt already
  // written.
  SetActive(allCutSceneManager.Get(), true);
}

void Fight::Back() {
  engine().LoadScene(std::string(scene_names::LevelSelection));
}

}  // namespace grapplore
