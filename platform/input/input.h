#pragma once
// Keyboard, axes and the pointers (a mouse, or up to kMaxPointers fingers). Devices and the
// automation driver feed input between frames; components read it during the frame that follows.
// Everything fed is latched once per frame in BeginFrame, so a frame sees one consistent picture no
// matter when the feed arrived.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/engine.h"

namespace gp {

enum class PointerPhase { Down, Drag, Up };

/// "down", "drag" or "up": the word scripts and input logs write for a phase.
std::string_view PointerPhaseName(PointerPhase phase);
std::optional<PointerPhase> PointerPhaseNamed(std::string_view name);

/// One pointer event in canvas coordinates: 1920x1080, origin bottom-left, y up. `id` names
/// the finger (0 for the mouse and for a lone touch); each id is a press of its own.
struct PointerEvent {
  PointerPhase phase;
  Vec2 position;
  int id = 0;
};

/// One call of the feeding side, as a recorder sees it.
struct InputFeed {
  enum class Kind { Key, Axis, ClearAxis, Pointer, Text };
  Kind kind;
  std::string name;  // key or axis, or the text typed
  bool down = false;
  float value = 0.f;
  PointerEvent pointer{PointerPhase::Down, Vec2(0.f)};
};

/// engine.GetSystem<gp::Input>(). Runs first in BeginFrame.
///
/// "Went down" / "went up" follow two clocks. Outside FixedUpdate a press fed before a frame is
/// down for exactly that frame. Inside FixedUpdate it is down for the first physics step that
/// runs after it was latched, however many frames later that is (at time scale 0 no step runs,
/// so the press waits). A press and release fed between the same two frames still count as one
/// down (and one up).
class Input : public EngineSystem {
 public:
  static constexpr int kOrder = -1000;

  explicit Input(Engine& engine) : EngineSystem(engine) {}
  int Order() const override { return kOrder; }
  void BeginFrame() override;
  void AfterPhysicsStep() override;

  // ---- feeding (devices, the automation driver); takes effect at the next BeginFrame
  /// Key names are lower case ("escape", "space", "return", "tab", "backspace", "left",
  /// "right", "up", "down", "a".."z", "0".."9"); upper case is accepted too. An unknown name
  /// logs a warning and changes nothing. Repeating the current state is not a new press.
  void SetKey(std::string_view keyName, bool down);
  /// An explicit value for "Horizontal" or "Vertical", clamped to [-1, 1], that replaces the
  /// keyboard reading until it is set again or cleared. NaN and unknown axes are refused.
  void SetAxis(std::string_view axisName, float value);
  /// Hands the axis back to the keyboard.
  void ClearAxis(std::string_view axisName);
  /// Non-finite positions and ids outside [0, kMaxPointers) are refused with a warning.
  void PushPointer(PointerPhase phase, Vec2 canvasPosition, int id = 0);
  /// Fingers a device may hold down at once; front ends number theirs from 0 up.
  static constexpr int kMaxPointers = 10;
  static bool IsPointerId(int id) { return id >= 0 && id < kMaxPointers; }
  /// Text typed on a keyboard (UTF-8), for the focused text field; kBackspace takes back the
  /// character before it.
  void PushText(std::string_view text);
  static constexpr char kBackspace = '\b';

  /// Told of every feeding call before it takes effect (input recording); empty to stop.
  void SetFeedObserver(std::function<void(const InputFeed&)> observer) {
    observer_ = std::move(observer);
  }

  // ---- reading (components)
  /// The override when one is set, else -1, 0 or +1 from the keys: W/S and up/down drive
  /// "Vertical", A/D and left/right "Horizontal" (+1 for W, up, D, right; opposite keys cancel).
  float GetAxis(std::string_view axisName) const;
  /// Buttons: "Punch" (key j), "Kick" (key k).
  bool GetButton(std::string_view button) const;
  bool GetButtonDown(std::string_view button) const;
  bool GetButtonUp(std::string_view button) const;
  bool GetKey(std::string_view keyName) const;
  bool GetKeyDown(std::string_view keyName) const;
  bool GetKeyUp(std::string_view keyName) const;
  /// Whether any pointer went down or up, by the same frame/step rule as keys.
  bool GetPointerDown() const;
  bool GetPointerUp() const;
  /// Where the last event of this frame (or an earlier one) left a pointer, whichever it was.
  Vec2 pointerPosition() const { return pointerPosition_; }
  /// Whether any pointer is down, or the one with this id.
  bool pointerHeld() const;
  bool pointerHeld(int id) const;
  /// This frame's pointer events in the order they were fed; the UI routes them.
  const std::vector<PointerEvent>& PointerEventsThisFrame() const { return frameEvents_; }
  /// The text typed before this frame, in order, with kBackspace for each character taken back.
  const std::string& TextThisFrame() const { return frameText_; }

  // ---- names, for drivers that want to reject bad input up front
  static bool IsKeyName(std::string_view keyName);
  static bool IsAxisName(std::string_view axisName);
  static bool IsButtonName(std::string_view button);

 private:
  // Counters rather than flags: a press and a release between two frames both survive, and the
  // frame clock and the step clock each keep their own "seen up to here" mark.
  struct Latch {
    bool fedHeld = false;
    std::uint32_t fedDowns = 0, fedUps = 0;
    bool held = false;
    std::uint32_t downs = 0, ups = 0;            // latched at this frame's BeginFrame
    std::uint32_t frameDowns = 0, frameUps = 0;  // latched at the previous BeginFrame
    std::uint32_t stepDowns = 0, stepUps = 0;    // seen by the last physics step

    void Feed(bool down);
    void Take();
    void StepSeen() {
      stepDowns = downs;
      stepUps = ups;
    }
    bool WentDown(bool inStep) const { return downs != (inStep ? stepDowns : frameDowns); }
    bool WentUp(bool inStep) const { return ups != (inStep ? stepUps : frameUps); }
  };

  static constexpr int kKeyCount = 9 + 26 + 10;
  static int KeyIndex(std::string_view keyName);
  static int AxisIndex(std::string_view axisName);
  static int ButtonKey(std::string_view button);
  const Latch* KeyLatch(std::string_view keyName) const;
  const Latch* ButtonLatch(std::string_view button) const;
  bool Held(int key) const { return keys_[static_cast<std::size_t>(key)].held; }
  bool inStep() const;
  void WarnOnce(std::string_view kind, std::string_view name) const;

  std::array<Latch, kKeyCount> keys_{};
  std::array<Latch, kMaxPointers> pointers_{};
  std::array<std::optional<float>, 2> fedAxes_{}, axes_{};
  std::vector<PointerEvent> pendingEvents_, frameEvents_;
  std::string pendingText_, frameText_;
  Vec2 pointerPosition_{0.f};
  mutable std::unordered_set<std::string> warned_;
  std::function<void(const InputFeed&)> observer_;
};

}  // namespace gp
