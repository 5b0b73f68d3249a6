#pragma once
// The canvas and the camera keep 16:9 in any window: the picture is centred with bars on the
// sides or top and bottom, and pointer positions map back through the same rectangle.
#include <optional>

#include "platform/engine/math.h"

namespace render {

/// A rectangle of the drawable in pixels, origin bottom-left as GL has it.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Viewport&) const = default;
};

/// The largest 16:9 rectangle centred in a drawable of `width` x `height` pixels.
Viewport LetterBox(int width, int height);

/// A window position (pixels from the top-left, as SDL reports them) in canvas coordinates
/// (1920x1080, origin bottom-left). `windowWidth/Height` and `drawableWidth/Height` differ on
/// high-density displays. Null outside the picture.
std::optional<gp::Vec2> WindowToCanvas(float wx, float wy, int windowWidth, int windowHeight,
                                       int drawableWidth, int drawableHeight);

/// Canvas coordinates clamped onto the picture's edge: where a drag that left the picture is.
gp::Vec2 WindowToCanvasClamped(float wx, float wy, int windowWidth, int windowHeight,
                               int drawableWidth, int drawableHeight);

/// The window position of a canvas point: the inverse, for drivers that click on widgets.
gp::Vec2 CanvasToWindow(gp::Vec2 canvas, int windowWidth, int windowHeight);

}  // namespace render
