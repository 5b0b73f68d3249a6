#pragma once
// Layout checks the screen tests share.

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace grapplore::test {

/// Two canvas rectangles cover each other by more than half a unit both ways (touching edges
/// and rounding do not count).
inline bool Overlap(const gp::Rect& a, const gp::Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

}  // namespace grapplore::test
