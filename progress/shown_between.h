#pragma once
// Lets a group of words and pictures have its moment on screen and then give way.
#include <vector>

#include "common/types.h"

namespace gp {
class Graphic;
}

namespace grapplore {

/// Shows the graphics under its object only between `from` and `until` game seconds after the
/// object first opens (`until` below 0: to the end), fading them in and out over `fade` seconds.
/// The graphics stay active and keep what they say; only their alpha moves, so whatever writes them
/// goes on doing so. Two such groups sharing a place on screen take turns there.
class ShownBetween : public gp::Component {
  GP_COMPONENT(ShownBetween)

 public:
  float from = 0.f;
  float until = -1.f;
  float fade = 0.3f;

  /// How much of the group shows now, 0..1.
  float shown() const { return shown_; }

  void OnEnable() override;
  void Update() override;

 private:
  struct Held {
    gp::Ref<gp::Graphic> graphic;
    float alpha;
  };
  void Apply();

  std::vector<Held> held_;
  double openedAt_ = -1;  // game time of the first opening; a later one does not restart it
  float shown_ = 1.f;
};

}  // namespace grapplore
