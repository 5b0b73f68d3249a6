#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace gp {

/// Something drawn on a canvas. An enabled graphic with `raycastTarget` catches the pointer
/// over its rectangle, which also blocks whatever lies behind it.
class Graphic : public Component {
 public:
  /// Red, green, blue, alpha, each 0..1. Alpha does not affect hit-testing.
  Vec4 color{1.f};
  bool raycastTarget = true;
};

class Image : public Graphic {
  GP_COMPONENT(Image)

  std::string sprite;

  float fillAmount() const { return fillAmount_; }
  /// Clamped to [0, 1]; NaN is refused with a warning.
  void SetFillAmount(float amount);

  static void Reflect(ClassInfo& c);

 private:
  float fillAmount_ = 1.f;
};

/// A label. Unlike an image it lets the pointer through unless asked otherwise.
class Text : public Graphic {
  GP_COMPONENT(Text)

  Text() { raycastTarget = false; }
  explicit Text(std::string initial) : Text() { text = std::move(initial); }

  std::string text;
  int fontSize = 36;

  static void Reflect(ClassInfo& c);
};

}  // namespace gp
