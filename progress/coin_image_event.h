#pragma once
// The coin pictures of a coin animation, shown and faded by its events.
#include "common/types.h"

namespace grapplore {

class Coin_Image_Event : public gp::Component {
  GP_COMPONENT(Coin_Image_Event)

 public:
  ObjRef Coin_Img_1, Coin_Img_2;

  static void Reflect(gp::ClassInfo& c);
  void Coins_Img_1__To_On();
  void Coins_Img_2__To_On();
  void Img_1_Opacity();
  void Img_2_Opacity();
};

}  // namespace grapplore
