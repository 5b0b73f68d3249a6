#pragma once
// The combo actor's side of a combo: deals the combo's damage once when the actor's clip reaches
// its impact state, and forwards the combo clips' events to the combo manager.
#include "common/types.h"

namespace grapplore {

class OnComboEnemy : public gp::Component {
  GP_COMPONENT(OnComboEnemy)

 public:
  ObjRef comboVFXPoint;
  bool isStateGet = false;
  gp::AudioClipPtr painSound;  // the cry that follows the landing sound

  static void Reflect(gp::ClassInfo& c);
  void Update() override;

  void OnAnimationStart(int Number);
  void OnComboComplete();
  void Taunt();
  void PlayerLocate();
  void soundEffects();
  /// The victim's cry a moment after it hits the mat.
  void PainSound();
  /// The combo clips' slow-motion moment, forwarded to the combo manager.
  void AnimationSpeedSlower();

  /// The impact number (1..3) of a watched state whose frame count has passed its threshold,
  /// else 0. The frame count is weight x length x frame rate, cut to an integer.
  static int ImpactNumber(std::string_view state, double weight, double length, double frameRate);
};

}  // namespace grapplore
