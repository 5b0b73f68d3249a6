#pragma once
// A five-second countdown on a text.
#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

/// A five-second countdown in real time.
class CountdownScript : public gp::Component {
  GP_COMPONENT(CountdownScript)

 public:
  gp::Ref<gp::Text> countdownText;
  void Start() override;

 private:
  gp::Coroutine Countdown();
};

}  // namespace grapplore
