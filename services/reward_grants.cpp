/*
 * Turns a reward id into its effect: a fixed coin sum, a call on a screen found by type name,
 * doubled match rewards or a rung of the coin ladder. Coin rewards go through AddCoins, which
 * updates the stored balance and the optional label. The result tells the caller whether the id
 * led to a grant.
 */
#include "services/reward_grants.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/keys.h"
#include "platform/engine/log.h"
#include "platform/ui/text.h"
#include "progress/ui.h"

namespace grapplore {

namespace {
constexpr int kCoinReward = 500;
struct LadderRung {
  int coins;
  const char* log;
};
// Ids 5 to 9: the reward coin ladder's rungs.
constexpr LadderRung kLadder[] = {{1000, "oneThoudsand"},
                                  {2000, "twoThoudsand"},
                                  {3000, "threeThoudsand"},
                                  {4000, "fourThoudsand"},
                                  {5000, "fiveThoudsand"}};
constexpr int kFirstRung = 5;

// Adds in 64 bits and clamps before storing, so a balance of 2147483600 plus 500 ends at
// 2147483647 instead of overflowing. The label reads the stored value back and so shows the
// clamped balance.
void AddCoins(gp::Engine& engine, int amount, gp::Text* coinText) {
  gp::Store& s = engine.Prefs();
  const std::int64_t sum = static_cast<std::int64_t>(keys::Coin.Get(s)) + amount;
  keys::Coin.Set(s, static_cast<int>(std::clamp<std::int64_t>(sum, 0, INT_MAX)));
  if (coinText) coinText->text = std::to_string(keys::Coin.Get(s));
}

// Stops at the first such component that is not destroyed. An inactive one counts as well, unlike
// in CallOnLiveScreen.
void HideLadderPanel(gp::Engine& engine) {
  for (gp::Component* c : engine.allComponents()) {
    if (c->isDestroyed() || c->TypeName() != "RewardCoinButtons") continue;
    if (c->HasMethod("HideRewardedPanel")) c->CallMethod("HideRewardedPanel");
    return;
  }
}
}  // namespace

bool CallOnLiveScreen(gp::Engine& engine, std::string_view typeName, std::string_view method) {
  for (gp::Component* c : engine.allComponents()) {
    if (c->isDestroyed() || c->TypeName() != typeName || !c->isActiveAndEnabled()) continue;
    // A component that does not take the call is passed over, and the search goes on to the next
    // match.
    if (c->CallMethod(method)) return true;
  }
  spdlog::warn("reward: no live {} to {}; nothing is granted", typeName, method);
  return false;
}

bool GrantRewardById(gp::Engine& engine, int id, gp::Text* coinText) {
  spdlog::info("Granting reward for ID: {}", id);
  switch (id) {
    case 0:
      AddCoins(engine, kCoinReward, coinText);
      return true;
    case 1:
      return CallOnLiveScreen(engine, "CharacterSelection", "Unlock_Rewarded_Char");
    case 2:
      return CallOnLiveScreen(engine, "Levels", "Unlock_Levels_Rewarded");
    case 3:
      if (UI* ui = UI::ui_Intance.Get()) {
        ui->Double_Rewards();
        return true;
      }
      spdlog::warn("reward: no live in-match panels to double the reward");
      return false;
    default:
      break;
  }
  // With five rungs this lets 5 to 9 through; 4, 10 and negative ids grant nothing.
  if (id < kFirstRung || id >= kFirstRung + static_cast<int>(std::size(kLadder))) return false;
  // Id 7 gives index 2, the 3000 coin rung.
  const LadderRung& rung = kLadder[id - kFirstRung];
  AddCoins(engine, rung.coins, coinText);
  gp::Store& s = engine.Prefs();
  // The last rung, id 9, puts the stored progress back to 0; ids 5 to 8 move it on by one.
  if (id == kFirstRung + static_cast<int>(std::size(kLadder)) - 1)
    keys::RewardUnlocked.Set(s, 0);
  else
    keys::RewardUnlocked.Add(s, 1);
  HideLadderPanel(engine);
  spdlog::info("{}", rung.log);
  return true;
}

}  // namespace grapplore
