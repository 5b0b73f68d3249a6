#pragma once
// Vector and rotation helpers with the engine's conventions: left-handed, +Y up, +Z forward,
// +X right; Euler angles in degrees, applied Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gp {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline const Quat kIdentity{1.f, 0.f, 0.f, 0.f};

/// The float trigonometry every rotation goes through. The C libraries' float versions differ
/// in the last bit from one library to the next (the desktop's and the browser build's), which
/// is enough for two builds to play a different match; their double versions agree, and an
/// agreed double rounds to the same float. Use these, never std::sin and the like on floats, in
/// anything that reaches the game's state.
float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
float Asin(float x);
float Acos(float x);
float Atan2(float y, float x);
/// Rotation of `radians` about the unit `axis`, as glm::angleAxis but through Sin and Cos.
Quat AngleAxis(float radians, const Vec3& axis);

/// Rotation from Euler angles in degrees (Z first, then X, then Y).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) {
  return Euler(Vec3{x, y, z});
}
/// Euler angles in degrees, each in [0, 360), that rebuild `q` with Euler().
Vec3 EulerAngles(const Quat& q);
/// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
/// A zero `forward` gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Spherical interpolation with `t` clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Linear interpolation with `t` clamped to [0, 1].
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float Lerp(float a, float b, float t);
/// Moves `current` towards `target` by at most `maxDelta`.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
/// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);
/// Angle between two directions in degrees (0 when either is zero).
float Angle(const Vec3& a, const Vec3& b);
float Distance(const Vec3& a, const Vec3& b);
/// Unit vector, or zero for a vector shorter than 1e-5.
Vec3 Normalized(const Vec3& v);
float Clamp01(float v);
float Clamp(float v, float lo, float hi);

}  // namespace gp
