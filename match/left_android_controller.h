#pragma once
// The floating joystick of the touch controls.
#include <optional>
#include <string>
#include <vector>

#include "common/types.h"
#include "platform/ui/pointer.h"

namespace gp {
class Text;
}

namespace grapplore {

// The pointer handlers are reached through an EventTrigger on the same object (the scene binds
// them), so that the touch area decides what reaches the stick.
class LeftAndroidController : public gp::Component {
  GP_COMPONENT(LeftAndroidController)

 public:
  ObjRef JoyStickBackground;
  ObjRef JoyStick;
  ObjRef JoyStickB;
  ObjRef joys;
  float MaxStickDistance = 120.f;
  float JoyStickBackgroundScaleFactor = 1.f;
  float JoyStickScaleFactor = 1.f;
  gp::Vec3 PointerDownPosition{0.f};
  gp::Vec3 PointerDragPosition{0.f};
  gp::Vec3 FinalDirection{0.f};

  static inline gp::Ref<LeftAndroidController> LeftController;

  static void Reflect(gp::ClassInfo& c);

  void Awake() override;
  void Start() override;

  void OnPointerDown(const gp::PointerEventData& pointer);
  void OnDrag(const gp::PointerEventData& pointer);
  void OnPointerUp(const gp::PointerEventData& pointer);
  void JoyStickSetup();
  void JoyStickEnabler(bool Enable);

  /// The published deflection, zero while no joystick exists.
  static gp::Vec3 Direction();
  /// Idle: no joystick, or a deflection with squared length below 1e-10.
  static bool Idle();
};

}  // namespace grapplore
