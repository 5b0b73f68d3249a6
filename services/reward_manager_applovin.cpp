/*
 * Carries a reward id from the button click to the grant. ShowRewardedAd stores the id and asks
 * the ad manager for a video; GrantReward later hands the stored id to GrantRewardById. The id is
 * the only link between the two steps, so it must be set before the grant.
 */
#include "services/reward_manager_applovin.h"

#include "platform/engine/log.h"
#include "platform/ui/text.h"
#include "services/ad_manager_app_lovin.h"
#include "services/reward_grants.h"

namespace grapplore {

gp::Ref<RewardManagerApplovin> RewardManagerApplovin::Instance;

void RewardManagerApplovin::Reflect(gp::ClassInfo& c) {
  c.Method("ShowRewardedAd", &RewardManagerApplovin::ShowRewardedAd)
      .Method("ShowRewardedAdForGP", &RewardManagerApplovin::ShowRewardedAdForGP)
      .Method("GrantReward", &RewardManagerApplovin::GrantReward)
      .Field("currentRewardId", &RewardManagerApplovin::currentRewardId);
}

void RewardManagerApplovin::Awake() {
  if (!Instance) Instance = this;
}

void RewardManagerApplovin::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

void RewardManagerApplovin::ShowRewardedAd(int rewardId) {
  spdlog::info("RewardManagerApplovin.ShowRewardedAd");
  currentRewardId = rewardId;
  ShowRewardedAdForGP();
}

// Leaves currentRewardId as it is, so the id must be set beforehand; the initial -1 grants
// nothing.
void RewardManagerApplovin::ShowRewardedAdForGP() {
  AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get();
  if (!ads) {
    spdlog::warn("AdManagerAppLovin Instance not found.");
    return;
  }
  ads->ShowRewardedAds();
}

void RewardManagerApplovin::GrantReward() {
  GrantRewardById(engine(), currentRewardId, coinText.Get());
}

}  // namespace grapplore
