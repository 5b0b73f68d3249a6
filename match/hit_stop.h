#pragma once
// The short stop of a heavy impact: the game's time all but stands still for a few frames, so
// the blow reads before the victim reels. It counts frames, not seconds, so a headless run, a
// window and a replay stop for the same frames.
#include "common/types.h"

namespace grapplore {

class HitStop : public gp::Component {
  GP_COMPONENT(HitStop)

 public:
  static inline gp::Ref<HitStop> hitStop_Instance;

  /// The time scale of a stop: still to the eye, and told apart from a pause's 0 and the
  /// revive offer's hold, which must never be lifted by the end of a stop.
  static constexpr float kHeldScale = 0.001f;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Update() override;
  void OnDisable() override;

  /// Frames a landed hit of `damage` stops for: none for a light one, two to five for a heavy.
  static int FramesFor(float damage);

  /// Stops the game for `frames` frames from the next one. Only a game running at its normal
  /// pace stops: a pause, a slow motion or the revive offer keep their own time scale.
  void Stop(int frames);

  /// A stop under way ends in `scale` instead of the normal pace (the knock-out's slow
  /// motion follows the blow's stop). False, changing nothing, when no stop runs.
  bool ThenScale(float scale);

  bool stopping() const { return framesLeft_ > 0; }
  int framesLeft() const { return framesLeft_; }

 private:
  void Release();

  int framesLeft_ = 0;
  float resumeScale_ = 1.f;
};

}  // namespace grapplore
