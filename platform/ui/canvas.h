#pragma once
#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace gp {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

/// The root of a UI tree. A root canvas covers the reference resolution whatever its own
/// transform says. For hit-testing, overlay canvases lie above camera-space ones; within a mode
/// the higher `sortingOrder` is on top, and on a tie the canvas that woke later
/// (normally the later-created one). A canvas inside
/// another canvas is drawn as part of its parent. A disabled canvas shows and catches nothing.
class Canvas final : public Component {
  GP_COMPONENT(Canvas)

  static constexpr float kReferenceWidth = 1920.f;
  static constexpr float kReferenceHeight = 1080.f;
  static Rect referenceRect() { return {0.f, 0.f, kReferenceWidth, kReferenceHeight}; }

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  /// True when no canvas sits above this one.
  bool isRootCanvas() const;
  /// Brings up the pointer router once there is something to route to.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// When this canvas first woke, as counted by the router (orders ties in the stacking).
  std::uint64_t wakeSerial() const { return wakeSerial_; }

  static void Reflect(ClassInfo& c);

 private:
  std::uint64_t wakeSerial_ = 0;
};

}  // namespace gp
