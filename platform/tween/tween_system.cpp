#include "platform/tween/tween_system.h"

#include <algorithm>

namespace gp {

void TweenSystem::Register(TweenDriven& item) {
  if (item.slot_ >= 0) return;
  item.slot_ = static_cast<std::ptrdiff_t>(items_.size());
  items_.push_back(&item);
  ++live_;
}

void TweenSystem::Unregister(TweenDriven& item) {
  if (item.slot_ < 0) return;
  items_[static_cast<std::size_t>(item.slot_)] = nullptr;
  item.slot_ = -1;
  --live_;
  holes_ = true;
}

void TweenSystem::Tween(float dt) {
  ++depth_;
  // Index loop over the items present at the start: a tween started by a finishing one's
  // callback appends and takes its first step next frame.
  const std::size_t n = items_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (TweenDriven* item = items_[i]) item->Advance(dt);
  --depth_;
  if (depth_ == 0 && holes_) Compact();
}

void TweenSystem::Compact() {
  holes_ = false;
  std::erase(items_, nullptr);
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->slot_ = static_cast<std::ptrdiff_t>(i);
}

}  // namespace gp
