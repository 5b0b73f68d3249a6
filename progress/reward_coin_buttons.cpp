/*
 * Shows how far the reward ladder has been climbed, enabling at most one rung's button at a time.
 * The stored RewardUnlocked value drives buttons, bar and counter together, and it is only read
 * here.
 */
#include "progress/reward_coin_buttons.h"

#include "common/keys.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace grapplore {

void RewardCoinButtons::Reflect(gp::ClassInfo& c) {
  c.Method("CheckForRewardCoinsStatus", &RewardCoinButtons::CheckForRewardCoinsStatus)
      .Method("HideRewardedPanel", &RewardCoinButtons::HideRewardedPanel)
      .Computed<RewardCoinButtons>("RewardUnlocked", [](const RewardCoinButtons& r) {
        return keys::RewardUnlocked.Get(r.Prefs());
      });
}

void RewardCoinButtons::Start() {
  instance = this;
}

void RewardCoinButtons::OnEnable() {
  CheckForRewardCoinsStatus();
}

void RewardCoinButtons::CheckForRewardCoinsStatus() {
  // The stored value is the index of the rung on offer: 2 enables the third button alone and shows
  // 2 on bar and counter, while 5 leaves them all off.
  const int next = keys::RewardUnlocked.Get(Prefs());
  for (const auto& b : RewardCoinsButtons)
    if (b) b->interactable = false;
  // A rung outside 0..4 (only a hand-edited store holds one) offers nothing.
  if (next <= kRungs - 1)
    if (gp::Button* b = At(RewardCoinsButtons, next)) b->interactable = true;
  if (gp::Slider* bar = ProgressBar.Get()) bar->SetValueWithoutNotify(static_cast<float>(next));
  if (gp::Text* t = RewardCounterText.Get()) t->text = std::to_string(next);
}

}  // namespace grapplore

namespace grapplore {

void RewardCoinButtons::HideRewardedPanel() {
  SetActive(rewardedPnl.Get(), false);
}

}  // namespace grapplore
