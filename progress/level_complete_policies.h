#pragma once
// A level-complete panel that works on its own: the level's coins counted into a balance key,
// the double reward after a rewarded video, a level marker advanced and the next scene loaded.
#include <string>
#include <vector>

#include "common/types.h"

namespace gp {
class Button;
class Text;
}  // namespace gp

namespace grapplore {

class LevelCompletePolicies : public gp::Component {
  GP_COMPONENT(LevelCompletePolicies)

 public:
  gp::Ref<gp::Text> totalcoinstxt;
  gp::Ref<gp::Text> earnedcoinstxt;
  gp::Ref<gp::Button> doublecoinsbtn;
  gp::Ref<gp::Button> claimbtn;
  float coinsanimationSpeed = 0.02f;
  std::vector<int> levelpoints;
  std::string keycoinsname;
  std::string keylevelname;
  int current_level_no = 0;
  gp::Ref<gp::Animator> animationcompletetime;
  float wait_time_claim_active = 1.f;
  bool stop_once = false;
  gp::Ref<gp::Animator> coinseffect;
  bool startcoinsanimation = false;
  bool is_show_rewardVideo = false;
  int totelcoins = 0;
  int levelcoins = 0;
  int backwardcoins = 0;
  int currentcoins = 0;
  int total_levels = 0;
  int incdcrement = 5;
  float loadingwaittime = 1.f;
  int scenindex = 2;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void claim_btn_pressed();
  void reward_btn_pressed();
  void onrewardComplete();

  /// The marker after finishing `level`: unchanged for an older level, else level + 1 capped
  /// at `total`.
  static int NextMarker(int marker, int level, int total);

 private:
  gp::Coroutine ClaimActiveLater();
  gp::Coroutine Count();
  gp::Coroutine Leave();
  void StartCoinsEffect();
  static void SetUsable(gp::Button* b, bool on);

  bool paying_ = false;  // one of the two ways to pay has started: the panel pays once
  bool offlineLogged_ = false;
};

}  // namespace grapplore
