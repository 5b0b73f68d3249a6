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

  /// Sets the target and its calls, each checked now: a method `target` does not expose is a
  /// failed link (reported, and left out) rather than a warning the first time the panel opens.
  void Bind(gp::Component* to, std::vector<Call> onOpen);

  void OnEnable() override;

 private:
  gp::Coroutine CallLater(Call call);
  void CallNow(const std::string& method);
};

}  // namespace grapplore
