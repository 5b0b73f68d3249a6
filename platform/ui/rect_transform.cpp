/*
 * Turns anchors, pivots and scales into rectangles in canvas coordinates. The root canvas supplies
 * a fixed frame at its reference size, and each object below it derives its own frame from its
 * parent's, so a query walks up to the root and then computes back down. Nothing is cached:
 * rectangles and positions are worked out from the current fields on each call. Setting a canvas
 * position runs the same arithmetic backwards and changes only the anchored position.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ui/canvas.h"

namespace gp {

namespace detail {

Rect UiFrame::rect() const {
  // A negative scale mirrors the rectangle; a negative size stays degenerate.
  float x = origin.x, y = origin.y, w = size.x * scale.x, h = size.y * scale.y;
  // With a negative scale the origin is the mirrored edge: x 10, size 50 and scale -1 give x -40
  // and width 50.
  if (scale.x < 0) {
    x += w;
    w = -w;
  }
  if (scale.y < 0) {
    y += h;
    h = -h;
  }
  return {x, y, w, h};
}

UiFrame RootCanvasFrame() {
  return {Vec2{0.f}, Vec2{1.f}, Vec2{Canvas::kReferenceWidth, Canvas::kReferenceHeight}};
}

// Sizes stay unscaled and scale travels separately, so anchors and offsets are in the parent's own
// units. In a parent 1000 wide at scale 1, centred anchors with a sizeDelta of 100 give a left
// edge of 450; a local scale of 2 moves it to 400, and the pivot stays at 500.
UiFrame ChildFrame(const UiFrame& parent, const GameObject& child) {
  const RectTransform* rt = FindExact<RectTransform>(child);
  if (!rt) return parent;
  const Vec2 a0 = rt->anchorMin * parent.size;
  const Vec2 a1 = rt->anchorMax * parent.size;
  const Vec2 size = (a1 - a0) + rt->sizeDelta;
  const Vec2 pivotLocal = a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition;
  const Vec3 s3 = child.transform().localScale();
  const Vec2 s{s3.x, s3.y};
  const Vec2 minLocal = pivotLocal - rt->pivot * size * s;
  return {parent.origin + parent.scale * minLocal, parent.scale * s, size};
}

const GameObject* RootCanvasObject(const GameObject& object) {
  const GameObject* root = nullptr;
  // The walk goes on past the first canvas, so the outermost one wins and nested canvases are laid
  // out as ordinary children.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (detail::FindExact<Canvas>(t->gameObject())) root = &t->gameObject();
  return root;
}

std::optional<UiFrame> FrameOf(const GameObject& object) {
  const GameObject* root = RootCanvasObject(object);
  if (!root) return std::nullopt;
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o != root; o = &o->transform().parent()->gameObject())
    chain.push_back(o);
  UiFrame frame = RootCanvasFrame();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = ChildFrame(frame, **it);
  return frame;
}

}  // namespace detail

std::optional<Rect> CanvasRectOf(const GameObject& object) {
  auto frame = detail::FrameOf(object);
  if (!frame) return std::nullopt;
  return frame->rect();
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint) {
  anchorMin = anchorMax = anchor;
  pivot = pivotPoint;
  anchoredPosition = position;
  sizeDelta = size;
  return *this;
}

RectTransform& RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = Vec2{0.f};
  anchorMax = Vec2{1.f};
  return SetOffsets({left, bottom}, {-right, -top});
}

// Moving the pivot by its share of sizeDelta puts the corners exactly at the offsets. Margins of
// 10 left and 30 right give a sizeDelta of -40 and, with a pivot of 0.5, an anchored x of -10.
RectTransform& RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
  sizeDelta = offsetMax - offsetMin;
  anchoredPosition = offsetMin + sizeDelta * pivot;
  return *this;
}

std::optional<Rect> RectTransform::canvasRect() const {
  return CanvasRectOf(gameObject());
}

std::optional<Vec2> RectTransform::canvasPosition() const {
  auto frame = detail::FrameOf(gameObject());
  if (!frame) return std::nullopt;
  return frame->origin + frame->scale * frame->size * pivot;
}

bool RectTransform::SetCanvasPosition(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const Transform* parentTransform = transform().parent();
  // The root canvas has a fixed frame, so it cannot be moved.
  if (!parentTransform || !detail::RootCanvasObject(gameObject()) ||
      &gameObject() == detail::RootCanvasObject(gameObject()))
    return false;
  auto parent = detail::FrameOf(parentTransform->gameObject());
  if (!parent || parent->scale.x == 0.f || parent->scale.y == 0.f) return false;
  const Vec2 a0 = anchorMin * parent->size;
  const Vec2 a1 = anchorMax * parent->size;
  const Vec2 anchorPoint = a0 + (a1 - a0) * pivot;
  // Inverse of ChildFrame: with parent origin 100, scale 2 and anchor point 100, a target of 400
  // gives 150 - 100 = 50.
  anchoredPosition = (p - parent->origin) / parent->scale - anchorPoint;
  return true;
}

void RectTransform::Reflect(ClassInfo& c) {
  c.Computed<RectTransform>("rect", [](const RectTransform& r) {
    const auto rect = r.canvasRect();
    return rect ? std::vector<float>{rect->x, rect->y, rect->width, rect->height}
                : std::vector<float>{};
  });
}

}  // namespace gp
