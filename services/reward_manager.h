#pragma once
// A rewarded button's own grant, keyed by the id set on it in the scene.
#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

class RewardManager : public gp::Component {
  GP_COMPONENT(RewardManager)

 public:
  static gp::Ref<RewardManager> Instance;

  int _ID = 0;
  gp::Ref<gp::Text> coinText;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;

  void OnEndRewardedAds();
};

}  // namespace grapplore
