// The stored-key schema: typed accessors, the missing-key readings, ownership by price and the
// first-start steps that each run once per installation.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "platform/store/store.h"

namespace grapplore {
namespace {

// Runs the key accessors, the roster price helpers, coin spending and the one-time start steps
// against a store held in memory. Each test gets its own fixture and so begins with an empty
// store; loops over cases overwrite or delete the key they use, or replace the store, so that one
// case cannot colour the next. Writes through a typed accessor are checked by reading back, in
// places by raw name from the store itself.
class KeysTest : public ::testing::Test {
 protected:
  std::unique_ptr<gp::Store> store_ = gp::MakeMemoryStore();
  // Looks the store up afresh on each call, because some tests replace store_ halfway; a reference
  // kept across that swap would dangle.
  gp::Store& s() { return *store_; }
};

TEST_F(KeysTest, IntKeysReadZeroWhenMissingAndWriteUnderTheirExactName) {
  EXPECT_EQ(keys::E_LevelNumber.Get(s()), 0);
  EXPECT_FALSE(keys::E_LevelNumber.Has(s()));
  keys::E_LevelNumber.Set(s(), 7);
  // Read by raw name: a wrong name inside the accessor would survive a Set and Get round trip
  // unnoticed.
  EXPECT_EQ(s().GetInt("E_LevelNumber"), 7);
  keys::E_LevelNumber.Add(s(), 3);
  EXPECT_EQ(keys::E_LevelNumber.Get(s()), 10);
  keys::Coin.Add(s(), -200);  // Add on a missing key starts from 0
  EXPECT_EQ(keys::Coin.Get(s()), -200);
  keys::E_LevelNumber.Delete(s());
  EXPECT_FALSE(s().HasKey("E_LevelNumber"));
  EXPECT_EQ(keys::E_LevelNumber.Get(s()), 0);
}

TEST_F(KeysTest, AddStopsAtTheIntLimitsInsteadOfWrapping) {
  struct Case {
    int stored;
    int delta;
    int expected;
  };
  // INT_MAX - 5 plus 100 would pass the top by 95, so it must stop at INT_MAX. The last two rows,
  // such as -10 + 25 = 15, check that a sum within range is left exact.
  const Case cases[] = {
      {INT_MAX, 1, INT_MAX},         {INT_MAX - 5, 100, INT_MAX}, {INT_MIN, -1, INT_MIN},
      {INT_MIN + 1, -1000, INT_MIN}, {INT_MAX, -1, INT_MAX - 1},  {-10, 25, 15},
  };
  for (const Case& c : cases) {
    keys::Coin.Set(s(), c.stored);
    keys::Coin.Add(s(), c.delta);
    EXPECT_EQ(keys::Coin.Get(s()), c.expected) << c.stored << " + " << c.delta;
  }
}

TEST_F(KeysTest, StringKeysReadEmptyWhenMissingAndOnlyOnSwitchesASettingOn) {
  struct Case {
    std::optional<std::string> stored;
    bool on;
    bool off;
  };
  // IsOff is not the opposite of IsOn: a missing, empty or unknown value answers false to both.
  const std::vector<Case> cases = {
      {std::nullopt, false, false}, {"On", true, false},
      {"Off", false, true},         {"on", false, false},  // case-sensitive
      {"", false, false},           {"Yes", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("<missing>"));
    // Clears the previous case's value, so the case without one really tests a missing key.
    keys::Sound.Delete(s());
    if (c.stored) keys::Sound.Set(s(), *c.stored);
    EXPECT_EQ(keys::Sound.Get(s()), c.stored.value_or(""));
    EXPECT_EQ(keys::Sound.IsOn(s()), c.on);
    EXPECT_EQ(keys::Sound.IsOff(s()), c.off);
  }
}

TEST_F(KeysTest, KeysThatDifferOnlyInCaseOrKindAreIndependent) {
  keys::music.Set(s(), 1);
  EXPECT_FALSE(keys::Music.Has(s()));
  keys::Music.Set(s(), "Off");
  EXPECT_EQ(keys::music.Get(s()), 1);
  EXPECT_EQ(s().GetString("music"), "");  // the integer marker is no setting
  EXPECT_EQ(keys::Music.Get(s()), "Off");
  // The spelling is part of the save format: under a corrected name, a value already stored would
  // read as missing.
  EXPECT_EQ(keys::Frist_Open.name, "Frist_Open");
}

TEST_F(KeysTest, AWrestlerIsOwnedWithoutAPriceKeyOrAtPriceZero) {
  struct Case {
    std::string label;
    int index;
    std::optional<int> stored;  // the price key's value, missing when empty
    bool owned;
    int shownPrice;
  };
  // Ownership and shown price part ways when the key is missing: wrestler 3 is then owned yet
  // still shows the list price of 2000, while a stored 0 shows 0. An index outside the roster is
  // neither owned nor priced.
  const std::vector<Case> cases = {
      {"wrestler 0 has no price", 0, std::nullopt, true, 0},
      {"missing price key", 3, std::nullopt, true, 2000},
      {"locked at list price", 3, 2000, false, 2000},
      {"bought", 3, 0, true, 0},
      {"last wrestler locked", 9, 10000, false, 10000},
      {"last wrestler missing", 9, std::nullopt, true, 10000},
      {"below the roster", -1, std::nullopt, false, 0},
      {"past the roster", 10, std::nullopt, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Index 3 appears with a missing key, with 2000 and with 0, so a shared store would let one
    // case's price reach another.
    store_ = gp::MakeMemoryStore();
    const WrestlerPrice* w = FindWrestler(c.index);
    if (c.stored) {
      ASSERT_NE(w, nullptr);
      w->key.Set(s(), *c.stored);
    }
    EXPECT_EQ(IsWrestlerOwned(s(), c.index), c.owned);
    EXPECT_EQ(WrestlerShownPrice(s(), c.index), c.shownPrice);
  }
}

TEST_F(KeysTest, PriceKeysAreTheRosterTableInOrder) {
  // Spelled out here rather than derived from the table, so an accidental reorder, rename or new
  // price fails. The empty name marks the one wrestler without a price key.
  const std::vector<std::pair<std::string, int>> expected = {
      {"", 0},      {"Big", 1200},  {"G1", 1500},   {"P5", 2000},    {"P4", 2500},
      {"G2", 3500}, {"Brix", 5000}, {"Slab", 6500}, {"Vexor", 8000}, {"Dusko", 10000},
  };
  ASSERT_EQ(kWrestlerPrices.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(kWrestlerPrices[i].index, static_cast<int>(i));
    EXPECT_EQ(kWrestlerPrices[i].key.name, expected[i].first);
    EXPECT_EQ(kWrestlerPrices[i].listPrice, expected[i].second);
  }
}

TEST_F(KeysTest, SpendingNeverTakesTheBalanceBelowZero) {
  struct Case {
    int balance;
    int price;
    bool spent;
    int after;
  };
  // A price no shop asks (below 0, past the dearest) is never affordable, whatever the balance.
  const std::vector<Case> cases = {
      {5000, 1200, true, 3800},
      {1200, 1200, true, 0},
      {1199, 1200, false, 1199},
      {0, 0, false, 0},
      {500, -100, false, 500},
      {INT_MAX, INT_MIN, false, INT_MAX},
      {INT_MAX, kMaxPrice, true, INT_MAX - kMaxPrice},
      {INT_MAX, kMaxPrice + 1, false, INT_MAX},
      {INT_MAX, INT_MAX, false, INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.price));
    keys::Coin.Set(s(), c.balance);
    // Asked before spending, since a successful SpendCoins lowers the balance: with 1200 coins and
    // a price of 1200, asking afterwards would compare against 0.
    EXPECT_EQ(CanAfford(s(), c.price), c.spent);
    EXPECT_EQ(SpendCoins(s(), c.price), c.spent);
    EXPECT_EQ(keys::Coin.Get(s()), c.after);
  }
}

TEST_F(KeysTest, APriceIsOwnedForSaleOrNotForSale) {
  // Both edges of the sale range are covered: 1 and kMaxPrice are for sale, while one step outside
  // gives Owned at 0 and NotForSale at kMaxPrice + 1.
  const std::pair<int, Offer> cases[] = {
      {0, Offer::Owned},
      {1, Offer::ForSale},
      {1200, Offer::ForSale},
      {kMaxPrice, Offer::ForSale},
      {kMaxPrice + 1, Offer::NotForSale},
      {INT_MAX, Offer::NotForSale},
      {-1, Offer::NotForSale},
      {INT_MIN, Offer::NotForSale},
  };
  for (const auto& [price, offer] : cases) EXPECT_EQ(OfferAt(price), offer) << price;
}

TEST_F(KeysTest, ListPricesAreWrittenOnceAndABoughtWrestlerStaysBought) {
  EXPECT_TRUE(WriteListPricesOnce(s()));
  EXPECT_EQ(keys::FirstUser.Get(s()), 1);
  for (const auto& w : kWrestlerPrices) {
    if (!w.key.name.empty()) {
      EXPECT_EQ(w.key.Get(s()), w.listPrice) << w.key.name;
    }
  }
  EXPECT_FALSE(IsWrestlerOwned(s(), 1));

  // A price of 0 records the purchase. Were the second call to write the list price of 1200 again,
  // the player would lose the wrestler.
  FindWrestler(1)->key.Set(s(), 0);
  EXPECT_FALSE(WriteListPricesOnce(s()));
  EXPECT_TRUE(IsWrestlerOwned(s(), 1));
}

TEST_F(KeysTest, StartingCoinsAreGivenOnceAndASpentBalanceIsNotRefilled) {
  EXPECT_TRUE(GiveStartingCoinsOnce(s()));
  EXPECT_EQ(keys::Coin.Get(s()), kStartingCoins);
  EXPECT_EQ(keys::CoinGive.Get(s()), 1);
  // Spends down to 0, so the balance alone looks like a fresh save and only the CoinGive mark
  // tells them apart.
  ASSERT_TRUE(SpendCoins(s(), kStartingCoins));
  EXPECT_FALSE(GiveStartingCoinsOnce(s()));
  EXPECT_EQ(keys::Coin.Get(s()), 0);

  // Coins earned before the menu first ran are kept, and the gift waits.
  store_ = gp::MakeMemoryStore();
  // No mark is stored here, so the refusal has to come from the 300 coins already held.
  keys::Coin.Set(s(), 300);
  EXPECT_FALSE(GiveStartingCoinsOnce(s()));
  EXPECT_EQ(keys::Coin.Get(s()), 300);
  EXPECT_EQ(keys::CoinGive.Get(s()), 0);
}

TEST_F(KeysTest, SoundIsSwitchedOnOnceAndAPlayersOffIsKept) {
  EXPECT_FALSE(keys::Music.IsOn(s()));  // before the menu has run, everything is silent
  EXPECT_FALSE(keys::Sound.IsOn(s()));
  EXPECT_TRUE(SwitchSoundOnOnce(s()));
  EXPECT_TRUE(keys::Music.IsOn(s()));
  EXPECT_TRUE(keys::Sound.IsOn(s()));
  EXPECT_EQ(keys::music.Get(s()), 1);

  // The music marker is already 1 by now; switching on again would undo the player's choice.
  keys::Music.Set(s(), values::Off);
  EXPECT_FALSE(SwitchSoundOnOnce(s()));
  EXPECT_TRUE(keys::Music.IsOff(s()));
}

}  // namespace
}  // namespace grapplore
