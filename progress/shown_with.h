#pragma once
// Marks a choice as picked by showing a mark on it while what the choice opens is shown.
#include "common/types.h"

namespace grapplore {

/// Keeps `mark` shown exactly while `source` is shown (active in the hierarchy). The component
/// sits on an object that stays active, so the mark follows both ways.
class ShownWith : public gp::Component {
  GP_COMPONENT(ShownWith)

 public:
  ObjRef source;
  ObjRef mark;

  void LateUpdate() override;
};

}  // namespace grapplore
