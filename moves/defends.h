#pragma once
// The defend window: when the opponent's combo catches a worn-down player, the combo freezes and
// a marker sweeps a bar three times; a tap while it crosses the target zone breaks the combo.
// Its static flag stops all damage and combo impact effects while it is set.
#include "common/types.h"

namespace gp {
class Slider;
}

namespace grapplore {

class Defends : public gp::Component {
  GP_COMPONENT(Defends)

 public:
  gp::AudioClipPtr pickSound;   // the combo freezes
  gp::AudioClipPtr throwSound;  // the combo resumes after a missed window
  bool stopCounter = false;
  bool counterOne = false;
  ObjRef hint;
  ObjRef sliderOne;  // the target mark
  ObjRef sliderTwo;  // the sweeping marker
  float v1 = 0.f, v2 = 0.f;
  bool isDefendOn = false;
  int counter = 0;

  static inline gp::Ref<Defends> d_Instance;
  static inline bool isDefend = false;

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;

  void OnDefendClick();
  void PausingAnimator();
  void ResumeAnimator();
  void OnHandTouchPlayer();
  void OnHandTouchEnemy();
  void EnablePlayers();

  /// The target mark's and the marker's values (0 without the sliders).
  float Target() const;
  float Marker() const;

 private:
  gp::Slider* SliderOf(const ObjRef& o) const;
  void PlayAtMe(const gp::AudioClipPtr& clip);
  void PlayCountdown(std::size_t index);
  void ShowSliders(bool on);
};

}  // namespace grapplore
