#include "progress/text_plate.h"

#include <algorithm>

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace grapplore {

void TextPlate::OnEnable() {
  Follow();
}

// After every Update, so it sees the text as whatever writes or fades it left it this frame.
void TextPlate::LateUpdate() {
  Follow();
}

void TextPlate::Follow() {
  auto* plate = GetComponent<gp::Image>();
  if (!plate) return;
  const gp::Text* t = text.Get();
  const bool shows = t && t->isActiveAndEnabled() && !t->text.empty();
  plate->color.a = shows ? alpha * std::clamp(t->color.a, 0.f, 1.f) : 0.f;
}

}  // namespace grapplore
