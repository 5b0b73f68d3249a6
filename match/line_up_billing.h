#pragma once
// The line-up's bill: who stands on each side, by ring name, written under the wrestlers the
// pre-fight screen shows, with "VS" between them.
#include <string>

#include "common/types.h"

namespace gp {
class Text;
}  // namespace gp

namespace grapplore {

/// Writes into `players` and `opponents` the ring names of the models of `Player` and `Enemy`
/// now shown, joined by " & "; follows whatever the screen shows, every frame.
class LineUpBilling : public gp::Component {
  GP_COMPONENT(LineUpBilling)

 public:
  ObjList Player, Enemy;
  gp::Ref<gp::Text> players, opponents;

  void LateUpdate() override;
  static void Reflect(gp::ClassInfo& c);

  /// The ring names of the shown models of `models`, in their order.
  static std::string NamesOf(const ObjList& models);
};

}  // namespace grapplore
