/*
 * Grants the reward chosen by _ID when a rewarded ad ends, and shows the stored coin balance on
 * waking.
 */
#include "services/reward_manager.h"

#include "common/keys.h"
#include "platform/ui/text.h"
#include "services/reward_grants.h"

namespace grapplore {

gp::Ref<RewardManager> RewardManager::Instance;

void RewardManager::Reflect(gp::ClassInfo& c) {
  c.Method("OnEndRewardedAds", &RewardManager::OnEndRewardedAds).Field("_ID", &RewardManager::_ID);
}

void RewardManager::Awake() {
  // Assigned without a test, so the last one to wake is the instance.
  Instance = this;
  if (gp::Text* t = coinText.Get()) t->text = std::to_string(keys::Coin.Get(Prefs()));
}

void RewardManager::OnEndRewardedAds() {
  GrantRewardById(engine(), _ID, coinText.Get());
}

}  // namespace grapplore
