#pragma once
// The back key.
#include <vector>

#include "common/types.h"

namespace gp {
class Button;
}

namespace grapplore {

/// The back key (escape) does what the screen's own way back does: it presses the first of
/// `backButtons` that is on screen and that a tap would reach, and does nothing when none is
/// (a panel over the screen, an ad, the offline hold).
class ExitOut : public gp::Component {
  GP_COMPONENT(ExitOut)

 public:
  /// In order of preference: the way out of an open panel before the screen's own.
  std::vector<gp::Ref<gp::Button>> backButtons;

  static void Reflect(gp::ClassInfo& c);
  void Update() override;

  /// The button the back key would press now, or null.
  gp::Button* Target() const;
};

}  // namespace grapplore
