/*
 * Switches two coin pictures on and makes them see-through, through methods registered by name so
 * that they can be called from outside the code.
 */
#include "progress/coin_image_event.h"

#include "platform/ui/image.h"

namespace grapplore {

namespace {
// Only the alpha changes: the object stays active, and switching it on again does not make the
// picture visible.
void Transparent(gp::GameObject* o) {
  if (auto* image = o ? o->GetComponent<gp::Image>() : nullptr) image->color.a = 0.f;
}
}  // namespace

void Coin_Image_Event::Reflect(gp::ClassInfo& c) {
  c.Method("Coins_Img_1__To_On", &Coin_Image_Event::Coins_Img_1__To_On)
      .Method("Coins_Img_2__To_On", &Coin_Image_Event::Coins_Img_2__To_On)
      .Method("Img_1_Opacity", &Coin_Image_Event::Img_1_Opacity)
      .Method("Img_2_Opacity", &Coin_Image_Event::Img_2_Opacity);
}

void Coin_Image_Event::Coins_Img_1__To_On() {
  SetActive(Coin_Img_1.Get(), true);
}

void Coin_Image_Event::Coins_Img_2__To_On() {
  SetActive(Coin_Img_2.Get(), true);
}

void Coin_Image_Event::Img_1_Opacity() {
  Transparent(Coin_Img_1.Get());
}

void Coin_Image_Event::Img_2_Opacity() {
  Transparent(Coin_Img_2.Get());
}

}  // namespace grapplore
