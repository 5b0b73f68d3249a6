#include "render/figure.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/animator.h"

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
  Mat4 r = glm::rotate(m, Rad(deg.y), Vec3{0, 1, 0});
  r = glm::rotate(r, Rad(deg.x), Vec3{1, 0, 0});
  return glm::rotate(r, Rad(deg.z), Vec3{0, 0, 1});
}

// A limb hangs down: positive pitch swings it forwards, positive roll swings it out to its side.
Mat4 Swing(const Mat4& m, const Vec3& deg, float side) {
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
    Mat4 m = glm::translate(at, centre);
    out.push_back({shape, glm::scale(m, size), Rgb(colour), true});
  }
};

float Wave(double time, float rate, float phase = 0.f) {
  return static_cast<float>(std::sin(time * rate + phase));
}

// 0 -> 1 -> 0 over the clip, peaking at `peak`.
float Strike(float t, float peak = 0.4f) {
  t = gp::Clamp01(t);
  return t < peak ? t / peak : 1.f - (t - peak) / (1.f - peak);
}

Pose Guard() {
  Pose p;
  p.spine = {8, 0, 0};
  p.shoulder[0] = p.shoulder[1] = {55, 0, 18};
  p.elbow[0] = p.elbow[1] = 110;
  p.hip[0] = {-8, 0, 8};
  p.hip[1] = {12, 0, 8};
  p.knee[0] = p.knee[1] = 18;
  return p;
}

Pose Relaxed() {
  Pose p;
  p.shoulder[0] = p.shoulder[1] = {5, 0, 10};
  p.elbow[0] = p.elbow[1] = 15;
  return p;
}

Pose Lying(bool faceDown) {
  Pose p = Relaxed();
  p.rootTilt = {faceDown ? 88.f : -88.f, 0, 0};
  p.rootOffset = {0, 0.14f - kHipHeight, faceDown ? 0.4f : -0.4f};
  p.shoulder[0] = p.shoulder[1] = {20, 0, 35};
  return p;
}

Pose Flex() {
  Pose p = Relaxed();
  p.shoulder[0] = p.shoulder[1] = {10, 0, 85};
  p.elbow[0] = p.elbow[1] = 95;
  p.hip[0].z = p.hip[1].z = 10;
  return p;
}

Pose ArmsUp() {
  Pose p = Relaxed();
  p.shoulder[0] = p.shoulder[1] = {165, 0, 20};
  p.elbow[0] = p.elbow[1] = 10;
  return p;
}

Pose Walk(Pose p, double time, float speed) {
  const float s = Wave(time, 9.f) * 28.f * speed;
  p.hip[0].x += s;
  p.hip[1].x -= s;
  p.knee[0] += std::max(0.f, -s) * 1.2f;
  p.knee[1] += std::max(0.f, s) * 1.2f;
  p.shoulder[0].x -= s * 0.4f;
  p.shoulder[1].x += s * 0.4f;
  p.rootOffset.y += std::abs(Wave(time, 9.f)) * 0.03f * speed;
  return p;
}

bool Has(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

int TrailingDigit(std::string_view s) {
  for (char c : s)
    if (c >= '0' && c <= '9') return c - '0';
  return 0;
}

}  // namespace

Pose Pose::Blend(const Pose& a, const Pose& b, float t) {
  t = gp::Clamp01(t);
  auto mix = [t](const Vec3& x, const Vec3& y) { return x + (y - x) * t; };
  auto mixf = [t](float x, float y) { return x + (y - x) * t; };
  Pose p;
  p.rootOffset = mix(a.rootOffset, b.rootOffset);
  p.rootTilt = mix(a.rootTilt, b.rootTilt);
  p.spine = mix(a.spine, b.spine);
  p.neck = mix(a.neck, b.neck);
  for (int i = 0; i < 2; ++i) {
    p.shoulder[i] = mix(a.shoulder[i], b.shoulder[i]);
    p.elbow[i] = mixf(a.elbow[i], b.elbow[i]);
    p.hip[i] = mix(a.hip[i], b.hip[i]);
    p.knee[i] = mixf(a.knee[i], b.knee[i]);
  }
  return p;
}

Pose BasicPoses::StatePose(std::string_view state, float t, float moving, double time) {
  const float done = gp::Clamp01(t);
  if (state == "Locomotion") {
    Pose p = Guard();
    p.rootOffset.y += Wave(time, 3.f) * 0.01f;
    return moving > 0.05f ? Walk(p, time, std::min(moving, 1.f)) : p;
  }
  if (state.starts_with("Punch")) {
    Pose p = Guard();
    // Styles alternate the lead hand; the recovery brings it back.
    const int arm = TrailingDigit(state) % 2 == 0 ? 1 : 0;
    const float reach = Has(state, "Recover") ? 1.f - done : Strike(t, 0.45f);
    p.shoulder[arm] = {55.f + 35.f * reach, 0, 18.f - 10.f * reach};
    p.elbow[arm] = 110.f - 105.f * reach;
    p.spine.y = (arm == 1 ? -25.f : 25.f) * reach;
    p.spine.x += 8.f * reach;
    return p;
  }
  if (state.starts_with("Kick")) {
    Pose p = Guard();
    const float lift = Has(state, "Recover") ? 1.f - done : Strike(t, 0.45f);
    p.hip[1] = {12.f + 78.f * lift, 0, 5};
    p.knee[1] = 18.f + 60.f * (1.f - lift);
    p.spine.x = 8.f - 22.f * lift;
    return p;
  }
  if (state == "Dodge") {
    Pose p = Guard();
    const float lean = Strike(t, 0.35f);
    p.spine = {-20.f * lean, 0, 25.f * lean};
    p.rootOffset.x = -0.35f * lean;
    p.knee[0] = p.knee[1] = 18.f + 25.f * lean;
    return p;
  }
  if (state.starts_with("Hit") || state == "Stagger") {
    Pose p = Guard();
    const float snap = Strike(t, 0.25f);
    p.spine.x = 8.f - 30.f * snap;
    p.neck.x = -30.f * snap;
    p.shoulder[0] = p.shoulder[1] = {55.f - 30.f * snap, 0, 18.f + 30.f * snap};
    p.rootOffset.z = -0.15f * snap;
    return p;
  }
  if (state == "Fall") return Pose::Blend(Guard(), Lying(false), done * 1.4f);
  if (state == "GetUpSupine" || state == "GetUpProne") {
    Pose sit = Lying(state == "GetUpProne");
    sit.rootTilt *= 0.5f;
    sit.rootOffset.y *= 0.6f;
    sit.knee[0] = sit.knee[1] = 90;
    sit.hip[0].x = sit.hip[1].x = 60;
    return done < 0.5f ? Pose::Blend(Lying(state == "GetUpProne"), sit, done * 2.f)
                       : Pose::Blend(sit, Guard(), done * 2.f - 1.f);
  }
  if (Has(state, "Taunt") || state == "Celebrate") {
    Pose p = TrailingDigit(state) == 2 ? ArmsUp() : Flex();
    p.rootOffset.y += std::abs(Wave(time, 7.f)) * 0.06f;
    return p;
  }
  if (state == "Intro" || state == "Intro2" || state == "Win") {
    Pose p = ArmsUp();
    p.shoulder[0].z += Wave(time, 4.f) * 12.f;
    p.shoulder[1].z -= Wave(time, 4.f) * 12.f;
    return p;
  }
  if (state == "Clap") {
    Pose p = Relaxed();
    const float c = Wave(time, 14.f);
    p.shoulder[0] = p.shoulder[1] = {70, 0, 14.f + 10.f * c};
    p.elbow[0] = p.elbow[1] = 40;
    return p;
  }
  if (state == "Approach" || state == "WalkToLoser" || state == "WalkToCorner" || state == "WalkIn")
    return Walk(Guard(), time, 1.f);
  if (state == "Grapple" || state == "Touch") {
    Pose p = Guard();
    p.shoulder[0] = p.shoulder[1] = {85, 0, 8};
    p.elbow[0] = p.elbow[1] = 30;
    p.spine.x = 18;
    return p;
  }
  if (state == "Down" || state == "Lying" || state == "Lose") return Lying(false);
  if (state.ends_with("_Y")) {
    // A thrown victim: up in the air, turning over, then flat on the mat.
    Pose p = Pose::Blend(Relaxed(), Lying(false), done);
    p.rootOffset.y += std::sin(done * kPi) * 0.9f;
    p.rootTilt.x -= 180.f * Strike(t, 0.5f) * 0.3f;
    return p;
  }
  Pose p = Relaxed();
  p.rootOffset.y += Wave(time, 2.f) * 0.008f;
  return p;
}

Pose BasicPoses::PoseOf(const gp::Animator* animator, double t) const {
  if (!animator || !animator->enabled()) return Relaxed();
  float moving = 0.f;
  if (animator->HasParameter("Y") && animator->HasParameter("X")) {
    const float x = animator->GetFloat("X"), y = animator->GetFloat("Y");
    moving = std::sqrt(x * x + y * y);
  }
  const gp::AnimatorStateInfo now = animator->GetCurrentAnimatorStateInfo(0);
  Pose pose = StatePose(now.shortName, now.normalizedTime, moving, t);
  const gp::AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
  if (!next.shortName.empty()) {
    // The next state's clip comes second, with the weight it has blended in so far.
    const auto clips = animator->GetCurrentAnimatorClipInfo(0);
    const float weight = clips.size() > 1 ? clips[1].weight : 0.f;
    pose = Pose::Blend(pose, StatePose(next.shortName, next.normalizedTime, moving, t), weight);
  }
  return pose;
}

void AddFigure(const FigureLook& look, const Pose& pose, const Mat4& root,
               std::vector<Solid>& out) {
  Builder b{out};
  const float s = look.height / kBuiltHeight;
  const float w = look.bulk;
  Mat4 base = glm::scale(root, Vec3{s});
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
    const Mat4 elbow = Swing(glm::translate(shoulder, Vec3{0, -0.3f, 0}), {pose.elbow[i], 0, 0}, 1);
    b.Part(Shape::Box, elbow, {0, -0.13f, 0}, {0.1f * w, 0.27f, 0.1f * w}, look.skin);
    b.Part(Shape::Box, elbow, {0, -0.24f, 0}, {0.11f * w, 0.05f, 0.11f * w}, look.accent);
    b.Part(Shape::Sphere, elbow, {0, -0.31f, 0}, Vec3{0.12f * w}, look.skin);

    const Mat4 hip =
        Swing(glm::translate(pelvis, Vec3{side * 0.1f * w, -0.06f, 0}), pose.hip[i], side);
    b.Part(Shape::Box, hip, {0, -0.21f, 0}, {0.17f * w, 0.44f, 0.18f * w}, look.skin);
    const Mat4 knee = Swing(glm::translate(hip, Vec3{0, -0.44f, 0}), {-pose.knee[i], 0, 0}, 1);
    b.Part(Shape::Box, knee, {0, 0.0f, 0.02f}, {0.15f * w, 0.1f, 0.15f * w}, look.accent);
    b.Part(Shape::Box, knee, {0, -0.22f, 0}, {0.13f * w, 0.42f, 0.14f * w}, look.boots);
    b.Part(Shape::Box, knee, {0, -0.44f, 0.06f}, {0.13f * w, 0.08f, 0.27f}, look.boots);
  }
}

}  // namespace render
