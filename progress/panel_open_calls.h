#pragma once
// Calls methods of a panel's component when the panel opens.
#include <string>
#include <vector>

#include "common/types.h"

namespace grapplore {

/// Calls methods of `target` each time its object opens: at once when the delay is 0, else
/// after that many seconds of real time (the panels open while the game clock is held). Closing
/// the panel first drops the calls still waiting.
class PanelOpenCalls : public gp::Component {
  GP_COMPONENT(PanelOpenCalls)

 public:
  struct Call {
    std::string method;
    float delay = 0.f;
  };
  gp::Ref<gp::Component> target;
  std::vector<Call> calls;

  void OnEnable() override;

 private:
  gp::Coroutine CallLater(Call call);
  void CallNow(const std::string& method);
};

}  // namespace grapplore
