/*
 * Poses a humanoid by chaining joint matrices and appends one solid for each body part to the
 * caller's list. The chain runs from the root to the pelvis, from there to the spine and the hips,
 * from the spine to the neck and shoulders, and on to the elbows and knees. Each joint starts from
 * its parent's matrix, so turning the spine carries the head and both arms along while the legs
 * stay put.
 */
#include "render/figure.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace render {
namespace {

using gp::Mat4;
using gp::Vec3;

constexpr float kPi = 3.14159265f;
// The figure is built at this height and scaled to the wrestler's own.
constexpr float kBuiltHeight = 1.85f;
constexpr float kHipHeight = 0.98f;

float Rad(float deg) {
  return deg * kPi / 180.f;
}

// Positive pitch leans a part that points up forwards (the spine, the neck, the whole body).
Mat4 Turn(const Mat4& m, const Vec3& deg) {
  // Each rotation multiplies on the right, so a point is rolled first, then pitched, then yawed.
  Mat4 r = glm::rotate(m, Rad(deg.y), Vec3{0, 1, 0});
  r = glm::rotate(r, Rad(deg.x), Vec3{1, 0, 0});
  return glm::rotate(r, Rad(deg.z), Vec3{0, 0, 1});
}

// A limb hangs down: positive pitch swings it forwards, positive roll swings it out to its side.
Mat4 Swing(const Mat4& m, const Vec3& deg, float side) {
  // The side factor mirrors yaw and roll, so equal angles move left and right limbs symmetrically.
  // Pitch is negated because a positive turn about x would carry a hanging limb towards -z, behind
  // the body.
  Mat4 r = glm::rotate(m, Rad(deg.y * side), Vec3{0, 1, 0});
  r = glm::rotate(r, Rad(side * deg.z), Vec3{0, 0, 1});
  return glm::rotate(r, Rad(-deg.x), Vec3{1, 0, 0});
}

gp::Vec4 Rgb(const Vec3& c) {
  return {c, 1.f};
}

struct Builder {
  std::vector<Solid>& out;
  void Part(Shape shape, const Mat4& at, const Vec3& centre, const Vec3& size, const Vec3& colour) {
    // Scaling comes last, so the centre is measured in the joint's units and is not stretched by
    // the part's size.
    Mat4 m = glm::translate(at, centre);
    out.push_back({shape, glm::scale(m, size), Rgb(colour), true});
  }
};

}  // namespace

void AddFigure(const FigureLook& look, const Pose& pose, const Mat4& root,
               std::vector<Solid>& out) {
  Builder b{out};
  // Height scales everything evenly: 2.035 gives 1.1. Bulk changes only widths and depths, so limb
  // lengths and the joints along them still meet.
  const float s = look.height / kBuiltHeight;
  const float w = look.bulk;
  Mat4 base = glm::scale(root, Vec3{s});
  // The offset is applied inside the height scale, and the whole-body tilt then turns about this
  // hip point.
  base = glm::translate(base, pose.rootOffset + Vec3{0, kHipHeight, 0});
  const Mat4 pelvis = Turn(base, pose.rootTilt);
  b.Part(Shape::Box, pelvis, {0, -0.02f, 0}, {0.36f * w, 0.22f, 0.24f * w}, look.trunks);
  b.Part(Shape::Box, pelvis, {0, 0.06f, 0.121f * w}, {0.3f * w, 0.04f, 0.01f}, look.accent);

  const Mat4 spine = Turn(pelvis, pose.spine);
  b.Part(Shape::Box, spine, {0, 0.2f, 0}, {0.34f * w, 0.3f, 0.22f * w}, look.skin);
  b.Part(Shape::Box, spine, {0, 0.45f, 0}, {0.46f * w, 0.26f, 0.27f * w}, look.skin);

  const Mat4 neck = Turn(glm::translate(spine, Vec3{0, 0.58f, 0}), pose.neck);
  b.Part(Shape::Cylinder, neck, {0, -0.02f, 0}, {0.12f * w, 0.1f, 0.12f * w}, look.skin);
  b.Part(Shape::Sphere, neck, {0, 0.16f, 0.01f}, {0.23f, 0.27f, 0.25f}, look.skin);
  b.Part(Shape::Sphere, neck, {0, 0.21f, -0.025f}, {0.24f, 0.18f, 0.24f}, look.hair);

  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Mat4 shoulder =
        Swing(glm::translate(spine, Vec3{side * 0.26f * w, 0.52f, 0}), pose.shoulder[i], side);
    b.Part(Shape::Sphere, shoulder, {0, 0, 0}, Vec3{0.15f * w}, look.skin);
    b.Part(Shape::Box, shoulder, {0, -0.15f, 0}, {0.12f * w, 0.3f, 0.12f * w}, look.skin);
    // The joint sits 0.3 down, at the end of the upper arm. Only pitch is used, so the side is
    // simply 1.
    const Mat4 elbow = Swing(glm::translate(shoulder, Vec3{0, -0.3f, 0}), {pose.elbow[i], 0, 0}, 1);
    b.Part(Shape::Box, elbow, {0, -0.13f, 0}, {0.1f * w, 0.27f, 0.1f * w}, look.skin);
    b.Part(Shape::Box, elbow, {0, -0.24f, 0}, {0.11f * w, 0.05f, 0.11f * w}, look.accent);
    b.Part(Shape::Sphere, elbow, {0, -0.31f, 0}, Vec3{0.12f * w}, look.skin);

    const Mat4 hip =
        Swing(glm::translate(pelvis, Vec3{side * 0.1f * w, -0.06f, 0}), pose.hip[i], side);
    b.Part(Shape::Box, hip, {0, -0.21f, 0}, {0.17f * w, 0.44f, 0.18f * w}, look.skin);
    // The negated angle makes a positive knee value fold the shin backwards, opposite to the
    // elbow.
    const Mat4 knee = Swing(glm::translate(hip, Vec3{0, -0.44f, 0}), {-pose.knee[i], 0, 0}, 1);
    b.Part(Shape::Box, knee, {0, 0.0f, 0.02f}, {0.15f * w, 0.1f, 0.15f * w}, look.accent);
    b.Part(Shape::Box, knee, {0, -0.22f, 0}, {0.13f * w, 0.42f, 0.14f * w}, look.boots);
    // Standing straight, the sole meets the ground: 0.98 - 0.06 - 0.44 - 0.44 puts the boot's
    // centre at 0.04, which is half its height.
    b.Part(Shape::Box, knee, {0, -0.44f, 0.06f}, {0.13f * w, 0.08f, 0.27f}, look.boots);
  }
}

}  // namespace render
