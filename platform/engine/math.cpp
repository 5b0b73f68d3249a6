/*
 * Float-level vector and rotation helpers, with angles taken in degrees or radians depending on
 * the function. The trigonometry wrappers widen to double, call the library and round back, and
 * the rotation code below takes its sines and cosines from them. Euler and EulerAngles are a pair:
 * the matrix elements read by one depend on the multiplication order used by the other, so they
 * must change together. Nothing here keeps state.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gp {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.f;

// fmod keeps the sign of its input, so -30 stays -30 and becomes 330. A tiny negative such as
// -1e-6 plus 360 rounds to exactly 360 in float; the last test turns that into 0 and keeps the
// range half-open.
float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0.f) a += 360.f;
  if (a >= 360.f) a -= 360.f;
  return a;
}
}  // namespace

float Sin(float radians) {
  return static_cast<float>(std::sin(static_cast<double>(radians)));
}
float Cos(float radians) {
  return static_cast<float>(std::cos(static_cast<double>(radians)));
}
float Tan(float radians) {
  return static_cast<float>(std::tan(static_cast<double>(radians)));
}
float Asin(float x) {
  return static_cast<float>(std::asin(static_cast<double>(x)));
}
float Acos(float x) {
  return static_cast<float>(std::acos(static_cast<double>(x)));
}
float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

Quat AngleAxis(float radians, const Vec3& axis) {
  const float half = radians * 0.5f;
  return Quat(Cos(half), axis * Sin(half));
}

Quat Euler(const Vec3& d) {
  const Quat qx = AngleAxis(d.x * kDeg, kRight);
  const Quat qy = AngleAxis(d.y * kDeg, kUp);
  const Quat qz = AngleAxis(d.z * kDeg, kForward);
  // Quaternion products apply right to left, so this order turns about Z first and Y last.
  return glm::normalize(qy * qx * qz);
}

Vec3 EulerAngles(const Quat& qIn) {
  // Inverse of Y * X * Z: read the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]; R = Ry Rx Rz, element (1,2) = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = Asin(sx);
  float y, z;
  // Past this limit, a pitch within about 0.26 degrees of straight up or down, both arguments of
  // each Atan2 here approach zero and yaw and roll can't be told apart.
  if (std::abs(sx) < 0.99999f) {
    y = Atan2(m[2][0], m[2][2]);
    z = Atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = Atan2(-m[0][2], m[0][0]);
    // With pitch 90 only yaw minus roll survives: Euler(90, 50, 20) reads back as about (90, 30,
    // 0), which is the same rotation.
    z = 0.f;
  }
  return {Wrap360(x / kDeg), Wrap360(y / kDeg), Wrap360(z / kDeg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  const float len = glm::length(forwardIn);
  if (len < 1e-6f) return kIdentity;
  const Vec3 f = forwardIn / len;
  // In this order up × forward gives +X for the default axes; swapping the operands would mirror
  // the basis.
  Vec3 r = glm::cross(upIn, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: any right vector will do; pick one that is stable.
    r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float tIn) {
  // glm::slerp step for step, with its trigonometry through Acos and Sin.
  const float t = Clamp01(tIn);
  Quat z = b;
  float cosTheta = glm::dot(a, b);
  // The shorter way round.
  if (cosTheta < 0.f) {
    // A quaternion and its negation are the same rotation, so flipping one endpoint changes only
    // the path.
    z = -b;
    cosTheta = -cosTheta;
  }
  // Nearly the same rotation: sin(angle) would be close to zero, so interpolate linearly.
  if (cosTheta > 1.f - std::numeric_limits<float>::epsilon()) {
    return Quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t),
                glm::mix(a.z, z.z, t));
  }
  const float angle = Acos(cosTheta);
  return (Sin((1.f - t) * angle) * a + Sin(t * angle) * z) / Sin(angle);
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * Clamp01(t);
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  // The second test also keeps the division below from dividing by zero when maxDelta is negative.
  if (dist <= maxDelta || dist < 1e-9f) return target;
  return current + d / dist * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Angle(const Quat& a, const Quat& b) {
  // The dot product is the cosine of half the angle, hence the doubling below; abs makes q and -q
  // count as equal. Angles under roughly 0.16 degrees come back as exactly 0.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return d > 1.f - 1e-6f ? 0.f : 2.f * Acos(d) / kDeg;
}

float Angle(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0.f;
  // Rounding can push the quotient just past 1, where Acos would give NaN.
  return Acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) / kDeg;
}

float Distance(const Vec3& a, const Vec3& b) {
  return glm::length(a - b);
}

Vec3 Normalized(const Vec3& v) {
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : Vec3{0.f};
}

float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}
float Clamp(float v, float lo, float hi) {
  return std::clamp(v, lo, hi);
}

}  // namespace gp
