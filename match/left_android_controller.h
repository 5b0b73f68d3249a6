#pragma once
// The floating joystick, and two small companions of the touch controls.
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

/// Keeps a control selected in a menu for navigation without touch.
class ControllerRefocus : public gp::Component {
  GP_COMPONENT(ControllerRefocus)

 public:
  ObjRef Menu;
  void Update() override;
};

/// Effects preview: spawns effect templates on click or key.
class GameManager : public gp::Component {
  GP_COMPONENT(GameManager)

 public:
  gp::Ref<gp::Text> text_fx_name;
  ObjList fx;  // the effect templates
  int index_fx = 0;

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;

 private:
  void Step(int delta, const char* arrowName);
  void UpdateLabel();
  void Spawn(const gp::Vec3& at);
  /// Where the ray through the pointer leaves the main camera; none without a main camera.
  std::optional<gp::Vec3> PointerRayOrigin(gp::Vec2 pointer) const;
};

}  // namespace grapplore
