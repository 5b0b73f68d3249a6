#pragma once
// Asks for a rating after won levels: at most once a run, never again after a star.
#include <string>
#include <vector>

#include "common/types.h"

namespace gp {
class Button;
}

namespace grapplore {

class RateUsPopup : public gp::Component {
  GP_COMPONENT(RateUsPopup)

 public:
  static gp::Ref<RateUsPopup> Instance;
  static bool rateUsShownThisSession;

  ObjRef ratePanel;
  gp::Ref<gp::Button> laterButton;
  std::vector<gp::Ref<gp::Button>> starButtons;
  bool isShowRateUS = false;
  /// The game's store page, opened for four and five stars (a setting).
  std::string storeUrl;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void TryShowRateUsPanel();
  void HandleRateUs();
  void OnStarClicked(int starCount);
  void ShowStarsAndHandle(int starCount);
  void OnLaterClicked();
};

}  // namespace grapplore
