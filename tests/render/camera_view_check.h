#pragma once
// What the match camera shows, judged against what the window draws: whether the lens stands
// inside something solid, and whether anything solid stands between it and a wrestler's chest.
// The solids are the draw list's (render::ReadWorld), so whatever the scene or the drawing adds
// round the ring counts without being named here.
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "render/draw_list.h"

namespace gp {
class Engine;
class PoseLibrary;
}  // namespace gp

namespace grapplore::test {

/// The width of a chest as the lens sees it, m: a thin thing (a rope) in front of a chest hides
/// it only when it looks at least half as wide from the lens.
inline constexpr float kChestWidth = 0.4f;

/// Whether `p` lies inside the solid: within a box, sphere, cylinder or cone, or just under a
/// tile or disc (the top of the floor or of the ring: what lies beneath it is solid too).
bool Contains(const render::Solid& s, const gp::Vec3& p);

/// Whether the solid hides `chest` from `eye`: the sight line passes through it, and it looks
/// at least half as wide as the chest from the lens. A solid the chest is inside of hides
/// nothing: no lens could see past it.
bool Hides(const render::Solid& s, const gp::Vec3& eye, const gp::Vec3& chest);

struct ViewSample {
  double time = 0.0;
  std::string phase;  // "fight", "combo", "tag-in", "knock-out", "round end"
  gp::Vec3 eye{0.f};
  std::string inside;  // what the lens stands in ("" when clear)
  int chests = 0;      // the wrestlers in the ring it looked for
  int hidden = 0;      // of those, hidden by something solid
  std::string hiddenBy;
};

/// The lens and the wrestlers in the ring (the roster's fighters and combo actors, not the
/// partners waiting outside) as the window would draw the frame just run.
ViewSample SampleView(const gp::Engine& engine, const gp::PoseLibrary& poses);

}  // namespace grapplore::test
