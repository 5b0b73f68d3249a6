#pragma once
// Puts away what a result panel stands in front of when it opens.
#include <vector>

#include "common/types.h"

namespace grapplore {

/// Hides each of `covered` the first time its object opens. A result panel is the match's last
/// screen: what it covers (the closing count, the fight's bars) has said its piece and would
/// only show through the panel's dimmed backdrop, so nothing brings it back.
class PanelCovers : public gp::Component {
  GP_COMPONENT(PanelCovers)

 public:
  std::vector<ObjRef> covered;

  void OnEnable() override;
};

}  // namespace grapplore
