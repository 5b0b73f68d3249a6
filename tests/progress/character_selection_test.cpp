// The character screen: prices shown, purchases with exactly enough and one coin short, a
// wrestler never charged twice, the rewarded unlock, and the wrestler stored only going forward.
#include <gtest/gtest.h>

#include <climits>

#include "common/keys.h"
#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/character_selection.h"
#include "tests/support/menu_flow.h"

namespace grapplore::test {
namespace {

namespace mp = menu_paths;

class CharacterScreen : public ::testing::Test {
 protected:
  /// The screen reached from the main menu, as on a first start.
  void Open() {
    f.Load(scene_names::MainMenu);
    ASSERT_TRUE(f.TapAndSettle(mp::kMenuPlay));
    ASSERT_EQ(f.scene(), scene_names::CharacterSelection);
  }
  CharacterSelection* screen() { return CharacterSelection::instance.Get(); }
  // Read through the screen: a hidden lock is out of reach of a search by path.
  std::string PriceLabel(int k) { return screen()->Characters.at(k)->text; }
  bool Overlay(int k) { return screen()->BuyButton.at(k)->activeSelf(); }

  MenuFlow f;
};

TEST_F(CharacterScreen, OpensOnTheFreeWrestlerWithEveryOtherPriced) {
  Open();
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(screen()->Counter, 0);
  EXPECT_TRUE(f.Shown(mp::kCharacterNext));
  EXPECT_FALSE(f.Shown(mp::kCharacterBuy));
  EXPECT_FALSE(Overlay(0));
  for (int k = 1; k <= 9; ++k) {
    EXPECT_TRUE(Overlay(k)) << k;
    EXPECT_EQ(PriceLabel(k), " " + std::to_string(kWrestlerPrices[k].listPrice));
  }
  EXPECT_EQ(f.engine().Find(mp::kCharacterBalance)->GetComponent<gp::Text>()->text, " 500");
  EXPECT_EQ(screen()->_canvas->renderMode, gp::RenderMode::ScreenSpaceCamera);

  // The showcase move starts 0.45 s after a wrestler is shown.
  ASSERT_TRUE(f.Tap(mp::kPortraits[4]));
  gp::Animator* body = f.engine().Find("Showcase/Wrestler4/Body")->GetComponent<gp::Animator>();
  EXPECT_FALSE(body->GetBool("Combo"));
  f.h.StepSeconds(0.5);
  EXPECT_TRUE(body->GetBool("Combo"));
  EXPECT_FALSE(f.Shown("Showcase/Wrestler0"));
}

TEST_F(CharacterScreen, APurchaseNeedsTheWholePriceAndChargesOnce) {
  struct Case {
    int coins;
    bool bought;
    const char* shortfall;  // what the not-enough-coins panel says
  };
  // One screen per case: the keys of one must not leak into the next.
  for (const Case c : {Case{1500, true, ""}, Case{1499, false, "You need 1 more coin"},
                       Case{200, false, "You need 1300 more coins"}, Case{4000, true, ""}}) {
    SCOPED_TRACE(c.coins);
    MenuFlow g;
    g.Load(scene_names::MainMenu);
    keys::Coin.Set(g.store(), c.coins);
    ASSERT_TRUE(g.TapAndSettle(mp::kMenuPlay));
    ASSERT_TRUE(g.Tap(mp::kPortraits[2]));  // "G1", 1500
    ASSERT_TRUE(g.Tap(mp::kCharacterBuy));
    g.h.StepFrames(1);
    EXPECT_EQ(keys::Coin.Get(g.store()), c.bought ? c.coins - 1500 : c.coins);
    EXPECT_EQ(kWrestlerPrices[2].key.Get(g.store()), c.bought ? 0 : 1500);
    EXPECT_EQ(g.Shown(mp::kNotEnoughCash), !c.bought);
    EXPECT_EQ(g.Shown(mp::kCharacterNext), c.bought);
    if (!c.bought) {
      g.h.StepFrames(1);
      EXPECT_EQ(CharacterSelection::instance->coinsNeeded->text, c.shortfall);
      EXPECT_EQ(CharacterSelection::instance->_canvas->renderMode,
                gp::RenderMode::ScreenSpaceOverlay);
      ASSERT_TRUE(g.Tap(mp::kNotEnoughCashClose));
      EXPECT_FALSE(g.Shown(mp::kNotEnoughCash));
      EXPECT_EQ(CharacterSelection::instance->_canvas->renderMode,
                gp::RenderMode::ScreenSpaceCamera);
      EXPECT_TRUE(g.Shown(mp::kCharacterBuy)) << "the buy button is offered again";
      continue;
    }
    // Owned now: asking to buy it again charges nothing and says so.
    const int balance = keys::Coin.Get(g.store());
    CharacterSelection::instance->OnBuyChar();
    g.h.StepFrames(1);
    EXPECT_EQ(keys::Coin.Get(g.store()), balance);
    EXPECT_TRUE(g.Shown(mp::kNotEnoughCash));
  }
}

TEST_F(CharacterScreen, APriceNoShopAsksShowsTheWrestlerAsNotForSale) {
  for (const int price : {-5, INT_MIN, kMaxPrice + 1, INT_MAX}) {
    SCOPED_TRACE(price);
    MenuFlow g;
    g.Load(scene_names::MainMenu);
    keys::Coin.Set(g.store(), INT_MAX);
    ASSERT_TRUE(g.TapAndSettle(mp::kMenuPlay));
    // The buy button's place, from a wrestler for sale.
    ASSERT_TRUE(g.Tap(mp::kPortraits[3]));
    g.h.StepFrames(1);
    ASSERT_TRUE(g.Shown(mp::kCharacterBuy));
    const auto buyAt = gp::CanvasRectOf(*g.engine().Find(mp::kCharacterBuy));
    ASSERT_TRUE(buyAt);

    kWrestlerPrices[2].key.Set(g.store(), price);
    ASSERT_TRUE(g.Tap(mp::kPortraits[2]));
    g.h.StepFrames(1);
    auto* cs = CharacterSelection::instance.Get();
    EXPECT_EQ(cs->Characters.at(2)->text, kNotForSale);
    EXPECT_TRUE(cs->BuyButton.at(2)->activeSelf()) << "the lock stays";
    EXPECT_FALSE(g.Shown(mp::kCharacterBuy));
    EXPECT_FALSE(g.Shown(mp::kCharacterNext));
    // A finger where the buy button was, and the purchase asked for by code: neither sells.
    auto& input = g.engine().GetSystem<gp::Input>();
    input.PushPointer(gp::PointerPhase::Down, buyAt->Center());
    g.h.StepFrames(1);
    input.PushPointer(gp::PointerPhase::Up, buyAt->Center());
    g.h.StepFrames(1);
    cs->OnBuyChar();
    g.h.StepFrames(1);
    EXPECT_EQ(keys::Coin.Get(g.store()), INT_MAX);
    EXPECT_EQ(kWrestlerPrices[2].key.Get(g.store()), price);
    EXPECT_FALSE(g.Shown(mp::kNotEnoughCash)) << "not for sale is not a matter of coins";
  }
}

TEST_F(CharacterScreen, AMissingPriceKeyShowsTheListPriceButCountsAsOwned) {
  Open();
  kWrestlerPrices[5].key.Delete(f.store());
  ASSERT_TRUE(f.Tap(mp::kPortraits[5]));
  EXPECT_EQ(PriceLabel(5), " 3500");
  EXPECT_TRUE(f.Shown(mp::kCharacterNext));
  EXPECT_FALSE(f.Shown(mp::kCharacterBuy));
  const int balance = keys::Coin.Get(f.store());
  screen()->OnBuyChar();
  EXPECT_EQ(keys::Coin.Get(f.store()), balance);
}

TEST_F(CharacterScreen, TheRewardedUnlockOwnsTheWrestlerOnShowOnly) {
  Open();
  screen()->Unlock_Rewarded_Char();  // wrestler 0 on show: nothing to unlock
  for (int k = 1; k <= 9; ++k)
    EXPECT_EQ(kWrestlerPrices[k].key.Get(f.store()), kWrestlerPrices[k].listPrice);
  ASSERT_TRUE(f.Tap(mp::kPortraits[9]));
  screen()->Unlock_Rewarded_Char();
  f.h.StepFrames(1);
  EXPECT_EQ(kWrestlerPrices[9].key.Get(f.store()), 0);
  EXPECT_EQ(kWrestlerPrices[8].key.Get(f.store()), 8000);
  EXPECT_TRUE(f.Shown(mp::kCharacterNext));
  EXPECT_EQ(keys::Coin.Get(f.store()), 500) << "no coins taken";
}

TEST_F(CharacterScreen, TheWrestlerIsStoredOnlyWhenThePlayerGoesForward) {
  Open();
  keys::PlayerID.Set(f.store(), 7);
  kWrestlerPrices[3].key.Set(f.store(), 0);
  ASSERT_TRUE(f.Tap(mp::kPortraits[3]));
  ASSERT_TRUE(f.TapAndSettle(mp::kCharacterBack));
  EXPECT_EQ(f.scene(), scene_names::MainMenu);
  EXPECT_EQ(keys::PlayerID.Get(f.store()), 7);

  ASSERT_TRUE(f.TapAndSettle(mp::kMenuPlay));
  ASSERT_TRUE(f.Tap(mp::kPortraits[3]));
  ASSERT_TRUE(f.TapAndSettle(mp::kCharacterNext));
  EXPECT_EQ(f.scene(), scene_names::LevelSelection);
  EXPECT_EQ(keys::PlayerID.Get(f.store()), 3);
  EXPECT_EQ(f.engine().GetSystem<gp::Analytics>().recorder()->Count("Character_btn_click"), 1);
  EXPECT_EQ(CharacterSelection::instance.Get(), nullptr) << "the screen went with its scene";
}

TEST_F(CharacterScreen, ALockedWrestlerCannotBeTakenForward) {
  Open();
  ASSERT_TRUE(f.Tap(mp::kPortraits[6]));
  EXPECT_FALSE(f.Shown(mp::kCharacterNext));
  screen()->SwitchToModeSelection();
  f.h.StepFrames(2);
  EXPECT_EQ(f.scene(), scene_names::CharacterSelection);
  EXPECT_EQ(keys::PlayerID.Get(f.store()), 0);
  screen()->_Counter(10);  // no such wrestler: the one on show stays
  EXPECT_EQ(screen()->Counter, 6);
}

}  // namespace
}  // namespace grapplore::test
