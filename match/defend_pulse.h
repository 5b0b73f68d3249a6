#pragma once
// Makes the defend window impossible to miss: while it runs the bar glows and the defend control
// beats, both harder while the marker is on the target, and a chime rings each time the marker
// comes onto the target. Everything follows the game's clock and the window's own state, so it
// plays the same in every run of the same match.
#include "common/types.h"

namespace grapplore {

class DefendPulse : public gp::Component {
  GP_COMPONENT(DefendPulse)

 public:
  ObjRef glow;           // an image behind the bar; its alpha beats
  ObjRef button;         // the defend control; its size beats
  gp::AudioClipPtr cue;  // rung as the marker comes onto the target
  float beatsPerSecond = 3.f;

  static void Reflect(gp::ClassInfo& c);
  void Update() override;

  /// The beat now, 0..1 (0 outside a window).
  float beat() const { return beat_; }
  /// The marker lies on the target, where a tap defends.
  bool onTarget() const { return onTarget_; }
  int cuesRung() const { return cues_; }

 private:
  void Rest();

  double openedAt_ = -1;
  float beat_ = 0.f;
  bool onTarget_ = false;
  int cues_ = 0;
};

}  // namespace grapplore
