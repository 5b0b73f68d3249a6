#pragma once
// A label on a canvas.
#include <string>

#include "platform/ui/graphic.h"

namespace gp {

/// Unlike an image, a label lets the pointer through unless asked otherwise.
class Text : public Graphic {
  GP_COMPONENT(Text)

  Text() { raycastTarget = false; }
  explicit Text(std::string initial) : Text() { text = std::move(initial); }

  std::string text;
  int fontSize = 36;

  static void Reflect(ClassInfo& c);
};

}  // namespace gp
