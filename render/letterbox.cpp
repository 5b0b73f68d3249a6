/*
 * Fits a 16:9 rectangle into a window and converts points between window and canvas. Both
 * window-to-canvas functions go through Raw and differ in what they do with a point on the bars:
 * one returns null, the other pulls it to the nearest edge. CanvasToWindow runs the same mapping
 * backwards.
 */
#include "render/letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace render {
namespace {

constexpr float kW = gp::Canvas::kReferenceWidth;
constexpr float kH = gp::Canvas::kReferenceHeight;

gp::Vec2 Raw(float wx, float wy, int windowWidth, int windowHeight, int drawableWidth,
             int drawableHeight) {
  // Pointer positions come in window units but the rectangle is in drawable pixels: with an 800
  // wide window over 1600 pixels, x = 400 becomes 800.
  const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.f;
  const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / windowHeight : 1.f;
  const Viewport v = LetterBox(drawableWidth, drawableHeight);
  const float px = wx * sx, py = static_cast<float>(drawableHeight) - wy * sy;  // y up
  // An empty viewport would divide by zero, so its size counts as at least 1.
  return {(px - static_cast<float>(v.x)) / static_cast<float>(std::max(1, v.width)) * kW,
          (py - static_cast<float>(v.y)) / static_cast<float>(std::max(1, v.height)) * kH};
}

}  // namespace

Viewport LetterBox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Viewport v;
  // Cross-multiplied to compare the ratios exactly, in 64 bits against overflow. For 2560x1080,
  // 23040 > 17280, so the height limits: the picture is 1920 wide with x = 320.
  if (static_cast<long long>(width) * 9 > static_cast<long long>(height) * 16) {
    v.height = height;
    v.width = static_cast<int>(std::lround(height * 16.0 / 9.0));
  } else {
    v.width = width;
    v.height = static_cast<int>(std::lround(width * 9.0 / 16.0));
  }
  v.x = (width - v.width) / 2;
  v.y = (height - v.height) / 2;
  return v;
}

std::optional<gp::Vec2> WindowToCanvas(float wx, float wy, int windowWidth, int windowHeight,
                                       int drawableWidth, int drawableHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0) return std::nullopt;
  const gp::Vec2 p = Raw(wx, wy, windowWidth, windowHeight, drawableWidth, drawableHeight);
  if (p.x < 0 || p.y < 0 || p.x > kW || p.y > kH) return std::nullopt;
  return p;
}

gp::Vec2 WindowToCanvasClamped(float wx, float wy, int windowWidth, int windowHeight,
                               int drawableWidth, int drawableHeight) {
  const gp::Vec2 p = Raw(wx, wy, windowWidth, windowHeight, drawableWidth, drawableHeight);
  return {std::clamp(p.x, 0.f, kW), std::clamp(p.y, 0.f, kH)};
}

gp::Vec2 CanvasToWindow(gp::Vec2 c, int windowWidth, int windowHeight) {
  // Computed directly in window units, so no display density is needed here.
  const Viewport v = LetterBox(windowWidth, windowHeight);
  const float px = static_cast<float>(v.x) + c.x / kW * static_cast<float>(v.width);
  const float py = static_cast<float>(v.y) + c.y / kH * static_cast<float>(v.height);
  return {px, static_cast<float>(windowHeight) - py};
}

}  // namespace render
