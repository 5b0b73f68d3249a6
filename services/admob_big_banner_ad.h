#pragma once
// Shows the big banner exactly while its panel is active.
#include "common/types.h"

namespace grapplore {

class AdmobBigBannerAd : public gp::Component {
  GP_COMPONENT(AdmobBigBannerAd)

 public:
  static gp::Ref<AdmobBigBannerAd> instance;

  int bannerstyle = 0;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace grapplore
