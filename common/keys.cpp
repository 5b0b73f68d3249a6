#include "common/keys.h"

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

bool SpendCoins(gp::Store& s, int price) {
  if (price < 0) return false;
  const int balance = keys::Coin.Get(s);
  if (balance < price) return false;
  keys::Coin.Set(s, balance - price);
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

}  // namespace grapplore
