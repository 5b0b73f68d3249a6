/*
 * Turns the bones of an already posed figure into solids, at two levels of detail: rounded limbs
 * for a close look and plain blocks for a cheap one. There is no joint chain here. Each part
 * brings its own end points and radius, and Limb and Ball stretch a unit shape over them, so the
 * solids come out in the same space as those points.
 */
#include "render/figure_pose_draw.h"

#include <cmath>

namespace render {
namespace {

using gp::BodyPart;
using gp::Mat4;
using gp::Vec3;

// Turns the unit cylinder (standing on y = 0 up to 1) onto the segment from `a` to `b`.
Mat4 Limb(Vec3 a, Vec3 b, float radius) {
  const Vec3 d = b - a;
  const float len = glm::length(d);
  Mat4 m = glm::translate(Mat4{1.f}, a);
  if (len > 1e-5f) {
    const Vec3 dir = d / len;
    const Vec3 up{0.f, 1.f, 0.f};
    // The cross product gives the turning axis with the sine as its length, and the dot product
    // gives the cosine. For a bone along +x the axis is -z and the angle 90 degrees.
    const Vec3 axis = glm::cross(up, dir);
    const float s = glm::length(axis), c = glm::dot(up, dir);
    // A bone parallel to y leaves no axis to normalise. Pointing up it needs no turn; pointing
    // down it gets a half turn about x.
    if (s > 1e-5f)
      m = glm::rotate(m, std::atan2(s, c), axis / s);
    else if (c < 0.f)
      m = glm::rotate(m, 3.14159265f, Vec3{1.f, 0.f, 0.f});
  }
  // Unit shapes have radius 0.5, hence the doubled radius. The minimum length keeps a zero-length
  // bone from flattening the matrix.
  return glm::scale(m, {2.f * radius, std::max(len, 1e-4f), 2.f * radius});
}

Mat4 Ball(Vec3 at, float radius) {
  return glm::scale(glm::translate(Mat4{1.f}, at), Vec3{2.f * radius});
}

}  // namespace

// Adds 16 solids, against 43 from AddPosedFigure.
void AddPosedBlocks(const FigureLook& look, const gp::PosedFigure& f, std::vector<Solid>& out) {
  auto block = [&](BodyPart p, const Vec3& c) {
    const gp::PosedPart& part = f.part(p);
    // The unit box is centred: moved up half the bone to lie along it.
    const Mat4 m = glm::translate(Limb(part.from, part.to, part.radius), Vec3{0.f, 0.5f, 0.f});
    out.push_back({Shape::Box, m, gp::Vec4{c, 1.f}, true});
  };
  block(BodyPart::Pelvis, look.trunks);
  block(BodyPart::Chest, look.skin);
  const gp::PosedPart& head = f.part(BodyPart::Head);
  // This is the whole bone, not a unit vector, so the factors below are fractions of its length.
  const Vec3 up = head.to - head.from;
  out.push_back(
      {Shape::Sphere, Ball(head.from + up * 0.6f, head.radius), gp::Vec4{look.skin, 1.f}, true});
  // Slightly smaller but higher than the skin ball, so the hair shows over the crown and leaves
  // the lower face bare.
  out.push_back({Shape::Sphere, Ball(head.from + up * 0.8f, head.radius * 0.93f),
                 gp::Vec4{look.hair, 1.f}, true});
  for (BodyPart p : {BodyPart::UpperArmL, BodyPart::ForearmL, BodyPart::UpperArmR,
                     BodyPart::ForearmR, BodyPart::ThighL, BodyPart::ThighR})
    block(p, look.skin);
  for (BodyPart p : {BodyPart::HandL, BodyPart::HandR}) block(p, look.accent);
  for (BodyPart p : {BodyPart::ShinL, BodyPart::ShinR, BodyPart::FootL, BodyPart::FootR})
    block(p, look.boots);
}

void AddPosedFigure(const FigureLook& look, const gp::PosedFigure& f, std::vector<Solid>& out) {
  auto colour = [&](const Vec3& c) { return gp::Vec4{c, 1.f}; };
  // The thighs pass false for the end ball, because the shin loop puts a larger knee pad ball at
  // the shin's upper end.
  auto limb = [&](BodyPart p, const Vec3& c, bool endBall = true) {
    const gp::PosedPart& part = f.part(p);
    out.push_back({Shape::Cylinder, Limb(part.from, part.to, part.radius), colour(c), true});
    out.push_back({Shape::Sphere, Ball(part.from, part.radius), colour(c), true});
    if (endBall) out.push_back({Shape::Sphere, Ball(part.to, part.radius), colour(c), true});
  };
  // Torso and trunks.
  limb(BodyPart::Pelvis, look.trunks);
  limb(BodyPart::Chest, look.skin);
  // The head: a ball on the neck, hair over its crown.
  const gp::PosedPart& head = f.part(BodyPart::Head);
  const Vec3 up = head.to - head.from;
  const Vec3 centre = head.from + up * 0.6f;
  out.push_back({Shape::Cylinder, Limb(head.from, head.from + up * 0.3f, head.radius * 0.5f),
                 colour(look.skin), true});
  out.push_back({Shape::Sphere, Ball(centre, head.radius), colour(look.skin), true});
  // The head faces +z in its own space, so its turned -z axis points to the back of the skull. The
  // hair is shifted that way to keep the face clear when the head turns.
  const gp::Vec3 back = head.rotation * gp::Vec3{0.f, 0.f, -1.f};
  out.push_back({Shape::Sphere,
                 Ball(centre + up * 0.2f + back * head.radius * 0.2f, head.radius * 0.93f),
                 colour(look.hair), true});
  // Arms: skin, taped wrists.
  for (BodyPart p :
       {BodyPart::UpperArmL, BodyPart::ForearmL, BodyPart::UpperArmR, BodyPart::ForearmR})
    limb(p, look.skin);
  limb(BodyPart::HandL, look.accent);
  limb(BodyPart::HandR, look.accent);
  // Legs: skin, knee pads, boots.
  for (BodyPart p : {BodyPart::ThighL, BodyPart::ThighR}) limb(p, look.skin, false);
  for (BodyPart p : {BodyPart::ShinL, BodyPart::ShinR}) {
    const gp::PosedPart& shin = f.part(p);
    out.push_back({Shape::Sphere, Ball(shin.from, shin.radius * 1.25f), colour(look.accent), true});
    // Skin covers the upper 55 percent of the shin and the boot the rest, a tenth thicker. A shin
    // of 0.4 with radius 0.05 changes over at 0.22, with a pad of 0.0625 and a boot of 0.055.
    const Vec3 mid = shin.from + (shin.to - shin.from) * 0.55f;
    out.push_back({Shape::Cylinder, Limb(shin.from, mid, shin.radius), colour(look.skin), true});
    out.push_back(
        {Shape::Cylinder, Limb(mid, shin.to, shin.radius * 1.1f), colour(look.boots), true});
  }
  limb(BodyPart::FootL, look.boots);
  limb(BodyPart::FootR, look.boots);
}

}  // namespace render
