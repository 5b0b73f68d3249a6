/*
 * Maps a mouse button and device finger numbers to pointer ids, with one slot of held_ per id.
 * Presses claim a slot through Take; later calls find it through mouse_ or PointerOf and pass it
 * to Move or Lift.
 */
#include "platform/input/pointer_devices.h"

namespace gp {

// With 0 and 2 held, the next press gets 1. When all are taken, nothing is pushed.
std::optional<int> PointerDevices::Take(std::int64_t finger, Vec2 at) {
  for (int id = 0; id < Input::kMaxPointers; ++id) {
    auto& slot = held_[static_cast<std::size_t>(id)];
    if (slot) continue;
    slot = Held{finger, at};
    input_.PushPointer(PointerPhase::Down, at, id);
    return id;
  }
  return std::nullopt;
}

// The slot must be filled, which callers check first. The stored position is what CancelFingers
// lifts at.
void PointerDevices::Move(int id, Vec2 at) {
  held_[static_cast<std::size_t>(id)]->last = at;
  input_.PushPointer(PointerPhase::Drag, at, id);
}

void PointerDevices::Lift(int id, Vec2 at) {
  held_[static_cast<std::size_t>(id)].reset();
  input_.PushPointer(PointerPhase::Up, at, id);
}

std::optional<int> PointerDevices::PointerOf(std::int64_t finger) const {
  for (int id = 0; id < Input::kMaxPointers; ++id) {
    const auto& slot = held_[static_cast<std::size_t>(id)];
    if (slot && slot->finger == finger && mouse_ != id) return id;
  }
  return std::nullopt;
}

void PointerDevices::MouseDown(std::optional<Vec2> at) {
  // If Take finds no free slot, mouse_ stays empty and the rest of that press is ignored.
  if (!at || mouse_) return;
  // The slot's device number is never looked up for the mouse; PointerOf skips it.
  mouse_ = Take(0, *at);
}

void PointerDevices::MouseMove(Vec2 at) {
  if (mouse_) Move(*mouse_, at);
}

void PointerDevices::MouseUp(Vec2 at) {
  if (!mouse_) return;
  Lift(*mouse_, at);
  mouse_.reset();
}

void PointerDevices::FingerDown(std::int64_t finger, std::optional<Vec2> at) {
  if (!at || PointerOf(finger)) return;
  Take(finger, *at);
}

void PointerDevices::FingerMove(std::int64_t finger, Vec2 at) {
  if (auto id = PointerOf(finger)) Move(*id, at);
}

void PointerDevices::FingerUp(std::int64_t finger, Vec2 at) {
  if (auto id = PointerOf(finger)) Lift(*id, at);
}

void PointerDevices::CancelFingers() {
  for (int id = 0; id < Input::kMaxPointers; ++id)
    if (const auto& slot = held_[static_cast<std::size_t>(id)]; slot && mouse_ != id)
      Lift(id, slot->last);
}

}  // namespace gp
