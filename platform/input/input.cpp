/*
 * Turns fed key, axis, pointer and text input into a per-frame picture that components query.
 * Feeding calls change only the fed latch fields, fedAxes_ and the pending buffers. BeginFrame
 * moves these to the side the getters read, and AfterPhysicsStep advances a second set of marks,
 * so inStep() decides which clock a Down or Up query uses. Names resolve to array indices, with -1
 * for unknown ones, and a button reads the latch of its key.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/log.h"

namespace gp {

namespace {
constexpr std::pair<PointerPhase, std::string_view> kPhaseNames[] = {
    {PointerPhase::Down, "down"}, {PointerPhase::Drag, "drag"}, {PointerPhase::Up, "up"}};
}  // namespace

// A value outside the table falls back to "down", so the result is never empty.
std::string_view PointerPhaseName(PointerPhase phase) {
  for (const auto& [p, name] : kPhaseNames)
    if (p == phase) return name;
  return "down";
}

// Matches exactly, so "Down" gives nullopt.
std::optional<PointerPhase> PointerPhaseNamed(std::string_view name) {
  for (const auto& [p, n] : kPhaseNames)
    if (n == name) return p;
  return std::nullopt;
}

namespace {

// Position here is the key's index: names take 0 to 8, letters start at 9 and digits at 35. The
// total of 45 must stay equal to kKeyCount, which sizes keys_.
constexpr std::array<std::string_view, 9> kNamedKeys = {
    "escape", "space", "return", "tab", "backspace", "left", "right", "up", "down"};
constexpr int kFirstLetter = static_cast<int>(kNamedKeys.size());
constexpr int kFirstDigit = kFirstLetter + 26;

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// These values index fedAxes_ and axes_, which hold two elements.
enum Axis { kHorizontal = 0, kVertical = 1 };

}  // namespace

// Counts changes of state, not calls. A down and an up between two frames leave fedHeld false but
// raise both counters, so the tap is still seen.
void Input::Latch::Feed(bool down) {
  if (down == fedHeld) return;
  fedHeld = down;
  if (down)
    ++fedDowns;
  else
    ++fedUps;
}

// The old totals must become the frame marks before the fed totals replace them. If fedDowns goes
// from 3 to 4, this call leaves frameDowns 3 and downs 4, a press; the next makes both 4, and it
// is over. The step marks stay put, so a press waits for StepSeen.
void Input::Latch::Take() {
  frameDowns = downs;
  frameUps = ups;
  downs = fedDowns;
  ups = fedUps;
  held = fedHeld;
}

// "A" gives 9 + 0 = 9 and "7" gives 35 + 7 = 42. Single characters never reach the table, whose
// names are all longer.
int Input::KeyIndex(std::string_view name) {
  if (name.size() == 1) {
    const char c = Lower(name[0]);
    if (c >= 'a' && c <= 'z') return kFirstLetter + (c - 'a');
    if (c >= '0' && c <= '9') return kFirstDigit + (c - '0');
    return -1;
  }
  for (std::size_t i = 0; i < kNamedKeys.size(); ++i)
    if (EqualsIgnoreCase(name, kNamedKeys[i])) return static_cast<int>(i);
  return -1;
}

int Input::AxisIndex(std::string_view name) {
  if (name == "Horizontal") return kHorizontal;
  if (name == "Vertical") return kVertical;
  return -1;
}

int Input::ButtonKey(std::string_view button) {
  if (button == "Punch") return KeyIndex("j");
  if (button == "Kick") return KeyIndex("k");
  return -1;
}

bool Input::IsKeyName(std::string_view keyName) {
  return KeyIndex(keyName) >= 0;
}
bool Input::IsAxisName(std::string_view axisName) {
  return AxisIndex(axisName) >= 0;
}
bool Input::IsButtonName(std::string_view button) {
  return ButtonKey(button) >= 0;
}

// Getters may run every frame, so each kind and name pair is logged once; the feeding calls warn
// each time.
void Input::WarnOnce(std::string_view kind, std::string_view name) const {
  std::string key = std::string(kind) + ':' + std::string(name);
  if (warned_.insert(key).second) spdlog::warn("Input: unknown {} '{}'", kind, name);
}

bool Input::inStep() const {
  return engine().Time().inFixedStep();
}

// ---------------------------------------------------------------- feeding

void Input::SetKey(std::string_view keyName, bool down) {
  // The observer is told before the name is checked, so it also receives calls that are then
  // refused.
  if (observer_) observer_({InputFeed::Kind::Key, std::string(keyName), down});
  const int k = KeyIndex(keyName);
  if (k < 0) {
    spdlog::warn("Input: unknown key '{}' ignored", keyName);
    return;
  }
  keys_[static_cast<std::size_t>(k)].Feed(down);
}

void Input::SetAxis(std::string_view axisName, float value) {
  if (observer_) observer_({InputFeed::Kind::Axis, std::string(axisName), false, value});
  const int a = AxisIndex(axisName);
  if (a < 0) {
    spdlog::warn("Input: unknown axis '{}' ignored", axisName);
    return;
  }
  // Tested before clamping because NaN compares false with both bounds.
  if (std::isnan(value)) {
    spdlog::warn("Input: axis '{}' value is not a number; ignored", axisName);
    return;
  }
  fedAxes_[static_cast<std::size_t>(a)] = Clamp(value, -1.f, 1.f);
}

void Input::ClearAxis(std::string_view axisName) {
  if (observer_) observer_({InputFeed::Kind::ClearAxis, std::string(axisName)});
  const int a = AxisIndex(axisName);
  if (a < 0) {
    spdlog::warn("Input: unknown axis '{}' ignored", axisName);
    return;
  }
  // axes_ keeps the old override until the next BeginFrame copies this.
  fedAxes_[static_cast<std::size_t>(a)].reset();
}

void Input::PushPointer(PointerPhase phase, Vec2 canvasPosition, int id) {
  if (observer_) observer_({InputFeed::Kind::Pointer, {}, false, 0.f, {phase, canvasPosition, id}});
  if (!std::isfinite(canvasPosition.x) || !std::isfinite(canvasPosition.y)) {
    spdlog::warn("Input: pointer event at a non-finite position ignored");
    return;
  }
  if (!IsPointerId(id)) {
    spdlog::warn("Input: pointer id {} is outside 0 to {}; the event is ignored", id,
                 kMaxPointers - 1);
    return;
  }
  // Drag leaves the latch alone. A repeated Down adds no press but is still queued as an event.
  Latch& finger = pointers_[static_cast<std::size_t>(id)];
  if (phase == PointerPhase::Down) finger.Feed(true);
  if (phase == PointerPhase::Up) finger.Feed(false);
  pendingEvents_.push_back({phase, canvasPosition, id});
}

void Input::PushText(std::string_view text) {
  if (text.empty()) return;
  if (observer_) observer_({InputFeed::Kind::Text, std::string(text)});
  pendingText_ += text;
}

// Each swap hands over the pending buffer and takes back last frame's, which the clear then
// empties for new input. Without events, pointerPosition_ keeps its earlier value.
void Input::BeginFrame() {
  for (Latch& k : keys_) k.Take();
  for (Latch& p : pointers_) p.Take();
  axes_ = fedAxes_;
  frameEvents_.swap(pendingEvents_);
  pendingEvents_.clear();
  frameText_.swap(pendingText_);
  pendingText_.clear();
  if (!frameEvents_.empty()) pointerPosition_ = frameEvents_.back().position;
}

// Marks the current totals as seen, so when several steps run in one frame only the first reports
// the press.
void Input::AfterPhysicsStep() {
  for (Latch& k : keys_) k.StepSeen();
  for (Latch& p : pointers_) p.StepSeen();
}

// ---------------------------------------------------------------- reading

const Input::Latch* Input::KeyLatch(std::string_view keyName) const {
  const int k = KeyIndex(keyName);
  if (k < 0) {
    WarnOnce("key", keyName);
    return nullptr;
  }
  return &keys_[static_cast<std::size_t>(k)];
}

const Input::Latch* Input::ButtonLatch(std::string_view button) const {
  const int k = ButtonKey(button);
  if (k < 0) {
    WarnOnce("button", button);
    return nullptr;
  }
  return &keys_[static_cast<std::size_t>(k)];
}

float Input::GetAxis(std::string_view axisName) const {
  const int a = AxisIndex(axisName);
  if (a < 0) {
    WarnOnce("axis", axisName);
    return 0.f;
  }
  if (const auto& o = axes_[static_cast<std::size_t>(a)]) return *o;
  // Held does no bounds check; this is sound because every name passed below is a known key.
  auto held = [this](std::string_view n) { return Held(KeyIndex(n)); };
  float v = 0.f;
  if (a == kHorizontal) {
    // Two keys for one direction count once: d and right give 1, and adding a brings it back to 0.
    if (held("d") || held("right")) v += 1.f;
    if (held("a") || held("left")) v -= 1.f;
  } else {
    if (held("w") || held("up")) v += 1.f;
    if (held("s") || held("down")) v -= 1.f;
  }
  return v;
}

bool Input::GetButton(std::string_view button) const {
  const Latch* l = ButtonLatch(button);
  // An unknown name yields a null latch and reads as not held.
  return l && l->held;
}
bool Input::GetButtonDown(std::string_view button) const {
  const Latch* l = ButtonLatch(button);
  return l && l->WentDown(inStep());
}
bool Input::GetButtonUp(std::string_view button) const {
  const Latch* l = ButtonLatch(button);
  return l && l->WentUp(inStep());
}
bool Input::GetKey(std::string_view keyName) const {
  const Latch* l = KeyLatch(keyName);
  return l && l->held;
}
bool Input::GetKeyDown(std::string_view keyName) const {
  const Latch* l = KeyLatch(keyName);
  return l && l->WentDown(inStep());
}
bool Input::GetKeyUp(std::string_view keyName) const {
  const Latch* l = KeyLatch(keyName);
  return l && l->WentUp(inStep());
}
bool Input::GetPointerDown() const {
  const bool step = inStep();
  // Each pointer is tested alone, so a second finger landing counts while the first is held.
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [step](const Latch& p) { return p.WentDown(step); });
}
bool Input::GetPointerUp() const {
  const bool step = inStep();
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [step](const Latch& p) { return p.WentUp(step); });
}
bool Input::pointerHeld() const {
  return std::any_of(pointers_.begin(), pointers_.end(), [](const Latch& p) { return p.held; });
}
bool Input::pointerHeld(int id) const {
  // The range test must come first, as it keeps a bad id from indexing the array.
  return IsPointerId(id) && pointers_[static_cast<std::size_t>(id)].held;
}

}  // namespace gp
