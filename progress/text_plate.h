#pragma once
// A dark plate behind a line of text that stands over the moving picture (the level, the names,
// "VS"), so the words read whatever the camera shows behind them. The plate follows its text:
// it shows while the text has something to say and fades with it.
#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

/// On the plate's object, beside its Image; the plate is built just before its text, so it is
/// drawn under it.
class TextPlate : public gp::Component {
  GP_COMPONENT(TextPlate)

 public:
  gp::Ref<gp::Text> text;
  float alpha = 0.88f;  // the plate's own opacity while its text shows in full

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Follow();
};

}  // namespace grapplore
