/*
 * Turns the raw integers of the store into the rules for ownership, prices, spending and
 * first-start setup. Wrestler questions go through FindWrestler, and a purchase passes from
 * SpendCoins to CanAfford to OfferAt before the balance is written. Nothing is remembered between
 * calls: each answer comes from what the store returns at that moment.
 */
#include "common/keys.h"

#include <spdlog/spdlog.h>

#include "platform/engine/quoted_text.h"

namespace grapplore {

const WrestlerPrice* FindWrestler(int index) {
  for (const auto& w : kWrestlerPrices)
    if (w.index == index) return &w;
  return nullptr;
}

bool IsWrestlerOwned(gp::Store& s, int index) {
  const WrestlerPrice* w = FindWrestler(index);
  return w && (w->key.name.empty() || w->key.Get(s) == 0);
}

int WrestlerShownPrice(gp::Store& s, int index) {
  const WrestlerPrice* w = FindWrestler(index);
  if (!w || w->key.name.empty()) return 0;
  return w->key.Has(s) ? w->key.Get(s) : w->listPrice;
}

Offer OfferAt(int price) {
  if (price == 0) return Offer::Owned;
  return price > 0 && price <= kMaxPrice ? Offer::ForSale : Offer::NotForSale;
}

bool CanAfford(gp::Store& s, int price) {
  return OfferAt(price) == Offer::ForSale && price <= keys::Coin.Get(s);
}

bool SpendCoins(gp::Store& s, int price) {
  // A price of 0 is refused here too, since OfferAt calls it Owned. Past this line the price is at
  // least 1 and at most the balance, so 1500 coins less 1200 leaves 300 and the subtraction cannot
  // go negative.
  if (!CanAfford(s, price)) return false;
  keys::Coin.Set(s, keys::Coin.Get(s) - price);
  return true;
}

bool WriteListPricesOnce(gp::Store& s) {
  if (keys::FirstUser.Get(s) != 0) return false;
  keys::FirstUser.Set(s, 1);
  for (const auto& w : kWrestlerPrices)
    if (!w.key.name.empty()) w.key.Set(s, w.listPrice);
  return true;
}

bool GiveStartingCoinsOnce(gp::Store& s) {
  if (keys::Coin.Get(s) != 0 || keys::CoinGive.Get(s) == 1) return false;
  keys::CoinGive.Set(s, 1);
  keys::Coin.Set(s, kStartingCoins);
  return true;
}

bool SwitchSoundOnOnce(gp::Store& s) {
  if (keys::music.Get(s) != 0) return false;
  keys::Music.Set(s, values::On);
  keys::Sound.Set(s, values::On);
  keys::music.Set(s, 1);
  return true;
}

void WarnAboutTextInIntKeys(gp::Store& s) {
  const auto check = [&s](const IntKey& key) {
    if (key.name.empty() || !s.HasKey(key.name)) return;
    // A key holding text reads as the fallback whatever it is; an int reads as itself.
    if (s.GetInt(key.name, 0) != 0 || s.GetInt(key.name, 1) != 1) return;
    spdlog::warn("store: '{}' holds the text '{}', not a number; reading it as 0", key.name,
                 gp::QuotedText(s.GetString(key.name)));
  };
  for (const IntKey& key : kIntKeys) check(key);
  for (const WrestlerPrice& w : kWrestlerPrices) check(w.key);
}

}  // namespace grapplore
