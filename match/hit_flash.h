#pragma once
// The flash of a body that takes a hit: it whitens at once and fades back over a fraction of a
// second of game time, so a slow motion stretches it and a hit stop holds it.
#include "common/types.h"

namespace grapplore {

class HitFlash : public gp::Component {
  GP_COMPONENT(HitFlash)

 public:
  /// How strongly the body is whitened now, 0..1; the drawing follows it.
  float intensity = 0.f;
  /// Game seconds a full flash takes to fade.
  float fadeSeconds = 0.3f;

  static void Reflect(gp::ClassInfo& c);
  void Update() override;

  /// A hit of `strength` (0..1) lands: the flash jumps to it unless a stronger one still shows.
  void Flash(float strength);

  /// The flash a hit that took `healthLost` gets: even a graze shows, a big blow whitens fully.
  static float StrengthFor(float healthLost);

 private:
  void Show();
};

}  // namespace grapplore
