#pragma once
// What every widget drawn on a canvas shares: its colour and whether it catches the pointer.
#include <vector>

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

/// The colour as the dump shows it: [r, g, b, a].
inline std::vector<float> ColorOf(const Graphic& g) {
  return {g.color.r, g.color.g, g.color.b, g.color.a};
}

}  // namespace gp
