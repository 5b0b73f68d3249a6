#pragma once
// The reward coin ladder: five rewarded videos paying 1000 to 5000 coins, taken in turn.
#include <vector>

#include "common/types.h"

namespace gp {
class Button;
class Slider;
class Text;
}  // namespace gp

namespace grapplore {

class RewardCoinButtons : public gp::Component {
  GP_COMPONENT(RewardCoinButtons)

 public:
  static inline gp::Ref<RewardCoinButtons> instance;
  std::vector<gp::Ref<gp::Button>> RewardCoinsButtons;  // rungs 0..4
  gp::Ref<gp::Slider> ProgressBar;
  gp::Ref<gp::Text> RewardCounterText;
  ObjRef rewardedPnl;

  static constexpr int kRungs = 5;
  /// The reward id a rung's video asks for: 5 for rung 0 up to 9 for rung 4.
  static constexpr int RewardIdOf(int rung) { return 5 + rung; }
  /// Coins paid by a rung: (rung + 1) x 1000.
  static constexpr int CoinsOf(int rung) { return (rung + 1) * 1000; }

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void OnEnable() override;

  void CheckForRewardCoinsStatus();
  /// Closes the ladder after a grant.
  void HideRewardedPanel();
};

}  // namespace grapplore
