#pragma once
#include <optional>
#include <typeinfo>

#include "platform/engine/engine.h"

namespace gp {

/// A rectangle in canvas coordinates: (x, y) is the lower-left corner, y grows upwards.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges included; a rectangle of negative size contains nothing.
  bool Contains(Vec2 p) const {
    return width >= 0 && height >= 0 && p.x >= x && p.x <= x + width && p.y >= y &&
           p.y <= y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// Places a UI object inside its parent's rectangle. The anchors are fractions of the parent's
/// rectangle (equal anchors pin a point, different ones stretch); `anchoredPosition` moves the
/// pivot away from the anchor point; `sizeDelta` is the size beyond the anchors' span (the
/// plain size when the anchors are equal). The object's local scale scales it about its pivot,
/// children included. Rotation is ignored.
///
/// A UI object is any object on a canvas (the canvas object itself or a descendant). One
/// without a RectTransform fills its parent's rectangle.
class RectTransform final : public Component {
  GP_COMPONENT(RectTransform)

  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.f};
  Vec2 sizeDelta{100.f};

  /// Pins the rectangle to one anchor point of the parent: `position` is the pivot's offset from
  /// that point, `size` the plain size.
  RectTransform& Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint = {0.5f, 0.5f});
  /// Fills the parent, less the given margins.
  RectTransform& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  /// The lower-left and upper-right corners relative to the anchor corners, keeping the pivot.
  RectTransform& SetOffsets(Vec2 offsetMin, Vec2 offsetMax);

  std::optional<Rect> canvasRect() const;
  /// The pivot in canvas coordinates.
  std::optional<Vec2> canvasPosition() const;
  /// Moves the rectangle so that its pivot lands on `p` (canvas coordinates); false when the
  /// object is not on a canvas or a parent's scale is zero.
  bool SetCanvasPosition(Vec2 p);

  static void Reflect(ClassInfo& c);
};

/// The object's rectangle on its canvas, if it is a UI element. A root canvas covers the whole
/// reference resolution. Computed for inactive objects too.
std::optional<Rect> CanvasRectOf(const GameObject& object);

namespace detail {
/// The object's component of exactly type T (for final classes: no cast through the hierarchy,
/// which hit-testing would otherwise pay for on every component of every widget).
template <class T>
T* FindExact(const GameObject& object) {
  for (const auto& c : object.components())
    if (typeid(*c) == typeid(T) && !c->isDestroyed()) return static_cast<T*>(c.get());
  return nullptr;
}
/// Where a UI object sits: `origin` is its rectangle's lower-left corner in canvas coordinates,
/// `size` its unscaled size, `scale` the product of the scales from the canvas down.
struct UiFrame {
  Vec2 origin{0.f};
  Vec2 scale{1.f};
  Vec2 size{0.f};
  Rect rect() const;
};
UiFrame RootCanvasFrame();
/// The frame of `child` inside `parent`'s frame.
UiFrame ChildFrame(const UiFrame& parent, const GameObject& child);
/// The outermost canvas object above (or at) `object`, or null.
const GameObject* RootCanvasObject(const GameObject& object);
std::optional<UiFrame> FrameOf(const GameObject& object);
}  // namespace detail

}  // namespace gp
