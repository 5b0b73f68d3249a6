#pragma once
// The maker's other games, one promotion button at a time, each opening its store page.
#include <string>
#include <vector>

#include "common/types.h"

namespace gp {
class Button;
}

namespace grapplore {

class CrossPromotion : public gp::Component {
  GP_COMPONENT(CrossPromotion)

 public:
  struct Entry {
    gp::Ref<gp::Button> Button;
    std::string GameLink;
    std::string GameIcon;  // picture name
  };
  std::vector<Entry> CrossPromo;
  float TimeInterval = 2.f;

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;

  void CrossPromotionButton(int buttonNum);
  void FirebassEventIcon(int value);

 private:
  gp::Coroutine Carousel();
};

}  // namespace grapplore
