#pragma once
// The in-match panels of "GamePlay", built under the match's HUD canvas.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace grapplore {

class UI;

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

/// Builds, under `hudCanvas`, the pause button and panel, the revive, fail, win (claim and
/// double reward), rate (five stars) and congratulations panels, the closing count, the level
/// label, the balance texts, the teaser and the flying coins, plus a root object "UI" with the
/// panels' component, its count-tick source, the match music and the effects source. The combo
/// manager of the scene, when it is already built, gets the result voices if it has none.
UI* BuildInMatchPanels(gp::Engine& e, gp::GameObject* hudCanvas);

}  // namespace grapplore
