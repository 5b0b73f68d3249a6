#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/pointer.h"

namespace gp {

class Canvas;
class EventSystem;

/// Routes the frame's pointer events to the UI at the start of the frame, once Input has
/// latched them and before time advances.
///
/// A press goes to the topmost raycast target under the pointer (later siblings and later
/// children draw over earlier ones; canvases stack as Canvas describes), walking up to the
/// nearest object with an enabled pointer handler (Button, Slider, InputField, EventTrigger or
/// any IPointerHandler component). A target with no handler above it swallows the press, which
/// is how a full-screen panel blocks the buttons behind it. Drag and up go to the object that
/// took the press even when the pointer has moved off it; a click follows the up when the
/// pointer is released over that same object. A second press without a release first releases
/// the old one (no click).
///
/// Each pointer id is routed on its own, as a touch screen's fingers are: a thumb holding the
/// joystick keeps driving it while another finger presses, holds and releases buttons, and a
/// finger lifting releases only what it pressed.
///
/// An object counts as a raycast target when it has an enabled Graphic with raycastTarget, or
/// when it has no Graphic at all but an enabled pointer handler (a bare button still works).
class UISystem : public EngineSystem {
 public:
  static constexpr int kOrder = Input::kOrder + 1;

  explicit UISystem(Engine& engine);
  int Order() const override { return kOrder; }
  void BeginFrame() override;
  void SceneLoaded(std::string_view name) override;

  /// Routes one event now; BeginFrame sends the frame's events through here.
  void Dispatch(const PointerEvent& event);

  /// The topmost raycast target under `canvasPoint` on the active canvases, or null.
  GameObject* Raycast(Vec2 canvasPoint) const;
  /// The object a press at `canvasPoint` would reach (null when none, or blocked).
  GameObject* HandlerAt(Vec2 canvasPoint) const;
  /// The object holding the press of pointer `id`, or null.
  GameObject* pressedObject(int id = 0) const;

  /// Enabled root canvases on active objects, topmost first.
  std::vector<Canvas*> CanvasesTopFirst() const;
  /// See EventSystem::current.
  EventSystem* currentEventSystem() const;

  // Canvases and event systems announce themselves as they are enabled and disabled, so routing
  // never has to search the whole scene.
  void Register(Canvas& canvas);
  std::uint64_t NextCanvasSerial() { return ++nextSerial_; }
  void Unregister(Canvas& canvas);
  void Register(EventSystem& eventSystem);
  void Unregister(EventSystem& eventSystem);

 private:
  // One finger's press: what it went down on and where it has been.
  struct Press {
    Ref<GameObject> object;
    Vec2 pressPosition{0.f};
    Vec2 lastPosition{0.f};
  };

  void Route();
  void Release(Press& press, int id, Vec2 position, bool allowClick);
  void UpdateSelection(GameObject* handler);
  void Submit();
  static PointerEventData MakeData(const Press& press, int id, PointerPhase phase, Vec2 position,
                                   GameObject* hit);

  struct CanvasEntry {
    Ref<Canvas> canvas;
    std::uint64_t serial;  // wake order, for ties in the stacking
  };
  Input& input_;
  std::vector<CanvasEntry> canvases_;
  std::vector<Ref<EventSystem>> eventSystems_;
  std::uint64_t nextSerial_ = 0;
  std::array<Press, Input::kMaxPointers> presses_{};
};

}  // namespace gp
