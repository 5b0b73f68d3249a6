#pragma once
// One icon that changes at random; its button opens the shown game's page.
#include <string>
#include <vector>

#include "common/types.h"

namespace gp {
class Image;
}

namespace grapplore {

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
