/*
 * Shows the wrestlers one at a time, sells the locked ones for coins and leads on to the level
 * select. Counter holds the wrestler on show: _Counter changes it, and buying, unlocking and
 * moving on all act on it. Ownership lives in the saved price keys, where 0 means owned, so a
 * purchase only writes the key, and Update, which sets labels, locks and buttons from the store
 * each frame, makes the change visible.
 */
#include "progress/character_selection.h"

#include <spdlog/spdlog.h>
#include <algorithm>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/animation/animator.h"
#include "platform/services/analytics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "progress/level_choice.h"
#include "progress/menu_common.h"

namespace grapplore {

namespace {

constexpr float kShowcaseDelay = 0.45f;

/// The price key of a priced wrestler read as ownership: missing reads 0, owned.
int StoredPrice(gp::Store& s, int index) {
  // No table row or an empty key name also reads as 0, so such a wrestler counts as owned here.
  const WrestlerPrice* w = FindWrestler(index);
  return w && !w->key.name.empty() ? w->key.Get(s) : 0;
}

void ShowOnly(const ObjList& list, int index) {
  // Everything goes off first, so an index the list lacks leaves nothing lit.
  for (const ObjRef& o : list) SetActive(o.Get(), false);
  SetActive(At(list, index), true);
}

void SetRenderMode(gp::Canvas* canvas, gp::RenderMode mode) {
  if (canvas) canvas->renderMode = mode;
}

}  // namespace

void CharacterSelection::Reflect(gp::ClassInfo& c) {
  c.Method("_Counter", &CharacterSelection::_Counter)
      .Method("OnBuyChar", &CharacterSelection::OnBuyChar)
      .Method("NotEnoughCashPanelBack", &CharacterSelection::NotEnoughCashPanelBack)
      .Method("SwitchToModeSelection", &CharacterSelection::SwitchToModeSelection)
      .Method("OnSelect", &CharacterSelection::OnSelect)
      .Method("LoadSceneAfterModeSelection", &CharacterSelection::LoadSceneAfterModeSelection)
      .Method("ManageModeSelectionGlow", &CharacterSelection::ManageModeSelectionGlow)
      .Method("Back", &CharacterSelection::Back)
      .Method("BeckToMainMEnu", &CharacterSelection::BeckToMainMEnu)
      .Method("Unlock_Rewarded_Char", &CharacterSelection::Unlock_Rewarded_Char)
      .Method("Wait", &CharacterSelection::Wait)
      .Field("Counter", &CharacterSelection::Counter)
      .Field("CounterMode", &CharacterSelection::CounterMode)
      .Computed<CharacterSelection>(
          "price",
          [](const CharacterSelection& cs) { return WrestlerShownPrice(cs.Prefs(), cs.Counter); })
      .Computed<CharacterSelection>("owned", [](const CharacterSelection& cs) {
        return IsWrestlerOwned(cs.Prefs(), cs.Counter);
      });
}

void CharacterSelection::OnEnable() {
  instance = this;
  Time().SetTimeScale(1.f);
}

void CharacterSelection::Start() {
  gp::Store& s = Prefs();
  Time().SetTimeScale(1.f);
  Counter = 0;
  SetActive(buy.Get(), false);
  // Needs Counter set above, since it shows that wrestler.
  Showcase();
  SetActive(At(BuyButton, 0), false);
  for (int k = 1; k <= 9; ++k) SetActive(At(BuyButton, k), StoredPrice(s, k) != 0);
  menus::SetSourceEnabled(music.Get(), keys::Music.IsOn(s));
  menus::SetSourceEnabled(sound.Get(), keys::Sound.IsOn(s));
  SetRenderMode(_canvas.Get(), gp::RenderMode::ScreenSpaceCamera);
}

void CharacterSelection::Update() {
  gp::Store& s = Prefs();
  const std::string balance = menus::SpacedBalance(s);
  menus::SetText(coin.Get(), balance);
  menus::SetText(coinsInMode.Get(), balance);
  // Recomputed each frame while the panel is open: a price of 500 with 499 coins reads "You need 1
  // more coin". Once the player can afford the price, the text is left as it was.
  if (NotEnoughCashPanel && NotEnoughCashPanel->activeSelf() && Priced(Counter)) {
    const int price = StoredPrice(s, Counter);
    if (OfferAt(price) == Offer::ForSale && !CanAfford(s, price)) {
      const int more = price - keys::Coin.Get(s);
      menus::SetText(coinsNeeded.Get(), "You need " + std::to_string(more) +
                                            (more == 1 ? " more coin" : " more coins"));
    }
  }
  for (int k = 1; k <= 9; ++k)
    if (gp::Text* label = At(Characters, k)) {
      const int price = WrestlerShownPrice(s, k);
      label->text = OfferAt(price) == Offer::NotForSale ? kNotForSale : " " + std::to_string(price);
    }

  // Wrestler 0 lies outside the priced range, so the way forward is always offered and buying
  // never is.
  if (Counter == 0) {
    SetActive(At(BuyButton, 0), false);
    SetActive(buy.Get(), false);
    SetActive(nextButton.Get(), true);
  } else if (Priced(Counter)) {
    // Owned shows only the forward button. For sale shows the lock and the buy controls; not for
    // sale shows the lock alone.
    const Offer offer = OfferAt(StoredPrice(s, Counter));
    const bool locked = offer != Offer::Owned;
    SetActive(nextButton.Get(), !locked);
    SetActive(At(BuyButton, Counter), locked);
    // A wrestler not for sale keeps the lock that says so, and offers neither buying nor a video.
    const bool forSale = offer == Offer::ForSale;
    SetActive(buy.Get(), forSale);
    // The buy button hides while a purchase is answered; a later locked wrestler offers it
    // again, or a refused purchase would leave nothing to buy with for the rest of the visit.
    if (forSale && !(NotEnoughCashPanel && NotEnoughCashPanel->activeSelf()))
      SetActive(buy_Button.Get(), true);
  }
}

void CharacterSelection::_Counter(int index) {
  // An index outside the price table is refused before Counter changes, so the wrestler on show
  // stays.
  if (index < 0 || index >= static_cast<int>(kWrestlerPrices.size())) {
    spdlog::warn("character screen: no wrestler {} to show", index);
    return;
  }
  Counter = index;
  ShowOnly(glow_Images, index);
  Showcase();
}

void CharacterSelection::Showcase() {
  ShowOnly(SelectedCh, Counter);
  // Flipping through quickly would otherwise leave a Wait pending for each wrestler; with the old
  // call cancelled, the animation starts 0.45 seconds after the last change.
  CancelInvoke("Wait");
  Invoke("Wait", kShowcaseDelay);
}

void CharacterSelection::Wait() {
  // Counter is read when the delay ends, and a wrestler without a child or an animator is simply
  // left alone.
  gp::GameObject* shown = At(SelectedCh, Counter);
  gp::GameObject* body = shown && shown->transform().childCount() > 0
                             ? &shown->transform().GetChild(0)->gameObject()
                             : nullptr;
  if (gp::Animator* anim = AnimatorOf(body)) anim->SetBool("Combo", true);
}

void CharacterSelection::OnBuyChar() {
  // Update brings the button back while the wrestler on show is for sale and the panel is closed.
  SetActive(buy_Button.Get(), false);
  if (!Priced(Counter)) return;
  gp::Store& s = Prefs();
  const WrestlerPrice* w = FindWrestler(Counter);
  const int price = StoredPrice(s, Counter);
  if (OfferAt(price) == Offer::NotForSale) return;
  // The key is cleared only after the coins are taken, so a refused payment leaves the wrestler
  // locked and falls through to the panel.
  if (SpendCoins(s, price)) {
    w->key.Set(s, 0);
    spdlog::info("bought wrestler {} for {} coins", Counter, price);
    return;
  }
  // UISystem tries overlay canvases before the others, so this canvas gets presses ahead of those
  // in camera mode; NotEnoughCashPanelBack restores the camera mode.
  SetRenderMode(_canvas.Get(), gp::RenderMode::ScreenSpaceOverlay);
  SetActive(NotEnoughCashPanel.Get(), true);
}

void CharacterSelection::NotEnoughCashPanelBack() {
  SetActive(NotEnoughCashPanel.Get(), false);
  SetRenderMode(_canvas.Get(), gp::RenderMode::ScreenSpaceCamera);
}

void CharacterSelection::SwitchToModeSelection() {
  // The forward button hides for a locked wrestler; a call from elsewhere is held to it too.
  if (!IsWrestlerOwned(Prefs(), Counter)) {
    spdlog::warn("character screen: wrestler {} is not owned; staying", Counter);
    return;
  }
  // Confirmed, not just stored: picking the wrestler a forcing level played last must still
  // make it the player's own for the levels that force nobody.
  WrestlerChoice::Of(engine()).Confirm(Counter);
  engine().LoadScene(scene_names::LevelSelection);
  engine().GetSystem<gp::Analytics>().LogEvent("Character_btn_click", "Character_Selection",
                                               "Select_Character");
}

void CharacterSelection::OnSelect() {
  engine().GetSystem<gp::Analytics>().LogEvent("Mode_btn_click", "Mode_Selection", "Select_Mode");
  engine().LoadScene(scene_names::LevelSelection);
}

void CharacterSelection::LoadSceneAfterModeSelection() {
  engine().LoadScene(scene_names::LevelSelection);
}

void CharacterSelection::ManageModeSelectionGlow(int index) {
  // Only remembers the mode and moves the glow; nothing here is saved.
  CounterMode = index;
  ShowOnly(glow_Images_Mode, index);
}

void CharacterSelection::Back() {
  engine().LoadScene(scene_names::MainMenu);
}

void CharacterSelection::BeckToMainMEnu() {
  engine().LoadScene(scene_names::MainMenu);
}

void CharacterSelection::Unlock_Rewarded_Char() {
  // The range check keeps wrestler 0 and indexes off the roster away from the lookup below, whose
  // result is used unchecked. Writing 0 marks the wrestler as owned, as a purchase does, but takes
  // no coins.
  if (!Priced(Counter)) return;
  FindWrestler(Counter)->key.Set(Prefs(), 0);
}

}  // namespace grapplore
