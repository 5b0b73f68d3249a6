#pragma once
// Every stored key of the game, once. Components read a key when they need it and write each
// change at once; nothing here caches a value.
#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "platform/store/store.h"

namespace grapplore {

/// a + b, stopping at the int limits rather than wrapping.
inline int SaturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

struct IntKey {
  std::string_view name;
  int Get(gp::Store& s) const { return s.GetInt(name, 0); }
  void Set(gp::Store& s, int v) const { s.SetInt(name, v); }
  /// Stops at the int limits rather than wrapping: a stored value near them (a hand edit, an
  /// old save) must not turn a reward into a negative balance.
  void Add(gp::Store& s, int delta) const { s.SetInt(name, SaturatingAdd(Get(s), delta)); }
  bool Has(gp::Store& s) const { return s.HasKey(name); }
  void Delete(gp::Store& s) const { s.DeleteKey(name); }
};

struct StringKey {
  std::string_view name;
  std::string Get(gp::Store& s) const { return s.GetString(name, ""); }
  void Set(gp::Store& s, std::string_view v) const { s.SetString(name, v); }
  bool Has(gp::Store& s) const { return s.HasKey(name); }
  void Delete(gp::Store& s) const { s.DeleteKey(name); }
  /// "On" is the only value that switches a setting on; a missing key is off.
  bool IsOn(gp::Store& s) const { return Get(s) == "On"; }
  /// Only an explicit "Off" reads as off here; a missing key is neither on nor off.
  bool IsOff(gp::Store& s) const { return Get(s) == "Off"; }
};

namespace keys {
// Economy
inline constexpr IntKey Coin{"Coin"};
inline constexpr IntKey CoinGive{"CoinGive"};
inline constexpr IntKey FirstUser{"FirstUser"};
inline constexpr IntKey DanceCar{"DanceCar"};
inline constexpr IntKey PlayerRun{"PlayerRun"};
inline constexpr IntKey SettingPrice_Cut{"SettingPrice_Cut"};
inline constexpr IntKey RewardUnlocked{"RewardUnlocked"};

// Progression
inline constexpr IntKey Mode{"Mode"};
inline constexpr IntKey M_Unlock{"M_Unlock"};
inline constexpr IntKey H_Unlock{"H_Unlock"};
inline constexpr IntKey E_UnlockLevel{"E_UnlockLevel"};
inline constexpr IntKey E_LevelNumber{"E_LevelNumber"};

// Match setup
inline constexpr StringKey GamePlay{"GamePlay"};
inline constexpr IntKey Players{"Players"};
inline constexpr StringKey Enemy1{"Enemy1"};
inline constexpr StringKey Enemy2{"Enemy2"};
inline constexpr IntKey PlayerID{"PlayerID"};
/// The wrestler the player last chose themselves: "PlayerID" also holds a level's forced one.
inline constexpr IntKey ChosenPlayerID{"ChosenPlayerID"};
inline constexpr IntKey S_Player{"S_Player"};
inline constexpr IntKey tovik{"tovik"};
inline constexpr IntKey Entry{"Entry"};
inline constexpr IntKey levelNumber{"levelNumber"};

// Combo loadout
inline constexpr StringKey combo1{"combo1"};
inline constexpr StringKey combo2{"combo2"};
inline constexpr StringKey combo3{"combo3"};
inline constexpr IntKey ComboCount{"ComboCount"};

// Settings ("Music" and "music" are two different keys)
inline constexpr StringKey Music{"Music"};
inline constexpr StringKey Sound{"Sound"};
inline constexpr IntKey music{"music"};

// One-time markers of start-up
inline constexpr IntKey PrivacyPolicy{"PrivacyPolicy"};
inline constexpr IntKey Frist_Open{"Frist_Open"};

// Player profile
inline constexpr StringKey name{"name"};
inline constexpr IntKey avatar{"avatar"};
inline constexpr IntKey flag{"flag"};
inline constexpr IntKey greetings{"greetings"};
inline constexpr IntKey open{"open"};
inline constexpr IntKey avatar1{"avatar1"};
inline constexpr IntKey FirstSession{"FirstSession"};
inline constexpr IntKey LevelNo{"LevelNo"};
inline constexpr IntKey LevelsUnlocked{"LevelsUnlocked"};
inline constexpr IntKey ModeSelected{"ModeSelected"};

// Rating and hints
inline constexpr IntKey GAMEOVER_COUNT{"GAMEOVER_COUNT"};
inline constexpr IntKey RateUs{"RateUs"};
inline constexpr IntKey RateUsDone{"RateUsDone"};
inline constexpr IntKey RateUsLevelsCompleted{"RateUsLevelsCompleted"};
inline constexpr IntKey DefendHint{"DefendHint"};
inline constexpr IntKey P2Player{"P2Player"};

// Written, never read back by the game
inline constexpr IntKey InterADS{"InterADS"};
inline constexpr IntKey Coins{"Coins"};
inline constexpr IntKey RateUslaterClick{"RateUslaterClick"};
inline constexpr IntKey RateUsTimesShown{"RateUsTimesShown"};
inline constexpr IntKey ComboHint{"ComboHint"};
inline constexpr IntKey SecondHint{"SecondHint"};
}  // namespace keys

/// Every int key of the schema above (the price keys are in kWrestlerPrices), for the check of a
/// hand-edited save at start.
inline constexpr std::array kIntKeys = {keys::Coin,
                                        keys::CoinGive,
                                        keys::FirstUser,
                                        keys::DanceCar,
                                        keys::PlayerRun,
                                        keys::SettingPrice_Cut,
                                        keys::RewardUnlocked,
                                        keys::Mode,
                                        keys::M_Unlock,
                                        keys::H_Unlock,
                                        keys::E_UnlockLevel,
                                        keys::E_LevelNumber,
                                        keys::Players,
                                        keys::PlayerID,
                                        keys::ChosenPlayerID,
                                        keys::S_Player,
                                        keys::tovik,
                                        keys::Entry,
                                        keys::levelNumber,
                                        keys::ComboCount,
                                        keys::music,
                                        keys::PrivacyPolicy,
                                        keys::Frist_Open,
                                        keys::avatar,
                                        keys::flag,
                                        keys::greetings,
                                        keys::open,
                                        keys::avatar1,
                                        keys::FirstSession,
                                        keys::LevelNo,
                                        keys::LevelsUnlocked,
                                        keys::ModeSelected,
                                        keys::GAMEOVER_COUNT,
                                        keys::RateUs,
                                        keys::RateUsDone,
                                        keys::RateUsLevelsCompleted,
                                        keys::DefendHint,
                                        keys::P2Player,
                                        keys::InterADS,
                                        keys::Coins,
                                        keys::RateUslaterClick,
                                        keys::RateUsTimesShown,
                                        keys::ComboHint,
                                        keys::SecondHint};

/// Warns once about each int key that holds text, as a hand edit with the sqlite3 tool can leave
/// it: the game reads such a key as 0, the way it reads a missing one.
void WarnAboutTextInIntKeys(gp::Store& s);

// Values that readers compare against.
namespace values {
inline constexpr std::string_view On = "On";
inline constexpr std::string_view Off = "Off";
inline constexpr std::string_view SinglePlayer = "SinglePlayer";
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view NoEnemy = "No_Enemy";
inline constexpr std::string_view NothingCombo = "Nothing";
inline constexpr int ModeEasy = 1;
inline constexpr int ModeLocked = 5;
inline constexpr int LadderLevels = 25;
}  // namespace values

/// The wrestlers that can be bought: the price key holds the price while locked, 0 once owned.
struct WrestlerPrice {
  int index;
  IntKey key;  // name empty for the always-owned wrestler 0
  int listPrice;
};
inline constexpr std::array<WrestlerPrice, 10> kWrestlerPrices{{
    {0, {""}, 0},
    {1, {"Big"}, 1200},
    {2, {"G1"}, 1500},
    {3, {"P5"}, 2000},
    {4, {"P4"}, 2500},
    {5, {"G2"}, 3500},
    {6, {"Brix"}, 5000},
    {7, {"Slab"}, 6500},
    {8, {"Vexor"}, 8000},
    {9, {"Dusko"}, 10000},
}};

/// The roster entry of a wrestler index, or null outside 0..9.
const WrestlerPrice* FindWrestler(int index);

/// Owned when the wrestler has no price key, or its key reads 0 (a missing key counts as owned).
/// An index outside the roster is not owned.
bool IsWrestlerOwned(gp::Store& s, int index);

/// The price the character screen prints: the stored one, or the list price while the key is
/// missing (ownership tests read that same missing key as 0, owned). 0 outside the roster.
int WrestlerShownPrice(gp::Store& s, int index);

/// The dearest price a shop asks. A stored price above it, or below 0, can only come from a hand
/// edit: the item is shown as not for sale rather than sold at it.
inline constexpr int kMaxPrice = 1'000'000;

/// What a shop prints in place of a price that is not one.
inline constexpr const char* kNotForSale = "NOT FOR SALE";

/// A stored price as every shop reads it.
enum class Offer { Owned, ForSale, NotForSale };
/// 0 is owned (or free), 1..kMaxPrice for sale, anything else not for sale.
Offer OfferAt(int price);

/// The one rule of what the player can buy, for the shops and the autopilot alike: an item for
/// sale whose price the balance covers.
bool CanAfford(gp::Store& s, int price);

/// Takes `price` coins from "Coin" when CanAfford says so; otherwise leaves the balance alone and
/// returns false, so the balance never goes below 0.
bool SpendCoins(gp::Store& s, int price);

// First start: each step runs once per installation, guarded by its own marker, and returns
// whether it did anything.

/// "FirstUser" 0: mark it 1 and write the nine list prices, in roster order.
bool WriteListPricesOnce(gp::Store& s);
/// "Coin" 0 and "CoinGive" not 1: mark "CoinGive" and give 500 coins. A balance spent down to 0
/// later is not refilled.
bool GiveStartingCoinsOnce(gp::Store& s);
/// "music" 0: switch "Music" and "Sound" on and mark "music" 1. The integer marker and the
/// "Music" setting are separate keys; neither write touches the other.
bool SwitchSoundOnOnce(gp::Store& s);

inline constexpr int kStartingCoins = 500;

}  // namespace grapplore
