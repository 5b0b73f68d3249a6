#pragma once
// The maker's other games, one promotion button at a time, each opening its store page.
#include <string>
#include <vector>

#include "common/types.h"

namespace gp {
class Button;
class Image;
}  // namespace gp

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

/// One icon that changes at random every `time_to_change` real seconds; its button opens the
/// shown game's page.
class IconPromotions : public gp::Component {
  GP_COMPONENT(IconPromotions)

 public:
  float time_to_change = 3.f;
  gp::Ref<gp::Image> icon_sprite;
  std::vector<std::string> icons;
  std::vector<std::string> urls;
  std::string current_url;

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;
  void urls_btn_clicked();

 private:
  gp::Coroutine Rotate();
};

}  // namespace grapplore
