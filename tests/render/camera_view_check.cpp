#include "tests/render/camera_view_check.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "media/figure_pose.h"
#include "moves/combo_manager.h"
#include "moves/level_manager.h"
#include "platform/engine/engine.h"
#include "render/world_reader.h"

namespace grapplore::test {
namespace {

using gp::Vec3;
using render::Shape;

Vec3 ToUnit(const render::Solid& s, const Vec3& p) {
  return Vec3(glm::inverse(s.model) * gp::Vec4(p, 1.f));
}

// The part of the segment a + t (b - a), t in [lo, hi], inside the slab lo <= x <= hi of one
// coordinate; false when none is.
bool ClipSlab(float a, float d, float lo, float hi, float& t0, float& t1) {
  if (std::abs(d) < 1e-9f) return a >= lo && a <= hi;
  float u0 = (lo - a) / d, u1 = (hi - a) / d;
  if (u0 > u1) std::swap(u0, u1);
  t0 = std::max(t0, u0);
  t1 = std::min(t1, u1);
  return t0 <= t1;
}

// The part inside the infinite upright cylinder of radius r about the unit shapes' axis.
bool ClipRound(const Vec3& a, const Vec3& d, float r, float& t0, float& t1) {
  const float qa = d.x * d.x + d.z * d.z;
  const float qb = 2.f * (a.x * d.x + a.z * d.z);
  const float qc = a.x * a.x + a.z * a.z - r * r;
  if (qa < 1e-12f) return qc <= 0.f;
  const float disc = qb * qb - 4.f * qa * qc;
  if (disc < 0.f) return false;
  const float root = std::sqrt(disc);
  t0 = std::max(t0, (-qb - root) / (2.f * qa));
  t1 = std::min(t1, (-qb + root) / (2.f * qa));
  return t0 <= t1;
}

// Narrows [t0, t1] of the segment from a to b, in the solid's unit space, to the part inside
// the solid; false when none is. Tiles and discs are crossed at one point.
bool Clip(Shape shape, const Vec3& a, const Vec3& b, float& t0, float& t1) {
  const Vec3 d = b - a;
  switch (shape) {
    case Shape::Box:
      return ClipSlab(a.x, d.x, -0.5f, 0.5f, t0, t1) && ClipSlab(a.y, d.y, -0.5f, 0.5f, t0, t1) &&
             ClipSlab(a.z, d.z, -0.5f, 0.5f, t0, t1);
    case Shape::Sphere: {
      const float qa = glm::dot(d, d), qb = 2.f * glm::dot(a, d), qc = glm::dot(a, a) - 0.25f;
      const float disc = qb * qb - 4.f * qa * qc;
      if (qa < 1e-12f || disc < 0.f) return false;
      const float root = std::sqrt(disc);
      t0 = std::max(t0, (-qb - root) / (2.f * qa));
      t1 = std::min(t1, (-qb + root) / (2.f * qa));
      return t0 <= t1;
    }
    case Shape::Cylinder:
    case Shape::Cone:  // taken whole, as the cylinder round it
      return ClipSlab(a.y, d.y, 0.f, 1.f, t0, t1) && ClipRound(a, d, 0.5f, t0, t1);
    case Shape::Tile:
    case Shape::Disc: {
      if ((a.y > 0.f) == (b.y > 0.f) || std::abs(d.y) < 1e-9f) return false;
      const float t = -a.y / d.y;
      if (t < t0 || t > t1) return false;
      const Vec3 p = a + d * t;
      t0 = t1 = t;
      return shape == Shape::Tile ? std::abs(p.x) <= 0.5f && std::abs(p.z) <= 0.5f
                                  : p.x * p.x + p.z * p.z <= 0.25f;
    }
    case Shape::Quad: {  // an upright cut-out, crossed at one point
      if ((a.z > 0.f) == (b.z > 0.f) || std::abs(d.z) < 1e-9f) return false;
      const float t = -a.z / d.z;
      if (t < t0 || t > t1) return false;
      const Vec3 p = a + d * t;
      t0 = t1 = t;
      return std::abs(p.x) <= 0.5f && std::abs(p.y) <= 0.5f;
    }
  }
  return false;
}

// How wide the solid looks across the sight line `along` (a unit vector): the second largest of
// its three axes seen across the line (a rope's thickness, a wall's height).
float WidthAcross(const render::Solid& s, const Vec3& along) {
  float w[3];
  for (int i = 0; i < 3; ++i) {
    const Vec3 axis = Vec3(s.model[i]);
    w[i] = glm::length(axis - glm::dot(axis, along) * along);
  }
  std::sort(w, w + 3);
  return w[1];
}

// The height under a tile or disc still counted as inside what it tops.
constexpr float kUnderSurface = 0.5f;
// The last stretch of a sight line, at the chest itself, where what the wrestler holds or lies
// on is his own business.
constexpr float kAtTheChest = 0.15f;

const char* ShapeName(Shape s) {
  switch (s) {
    case Shape::Box:
      return "box";
    case Shape::Sphere:
      return "sphere";
    case Shape::Cylinder:
      return "cylinder";
    case Shape::Cone:
      return "cone";
    case Shape::Tile:
      return "tile";
    case Shape::Disc:
      return "disc";
    case Shape::Quad:
      return "quad";
  }
  return "?";
}

std::string Describe(const render::Solid& s) {
  const Vec3 at = Vec3(s.model * gp::Vec4(0.f, 0.f, 0.f, 1.f));
  char text[160];
  std::snprintf(text, sizeof text, "%s at (%.2f, %.2f, %.2f) size (%.2f, %.2f, %.2f)",
                ShapeName(s.shape), at.x, at.y, at.z, glm::length(Vec3(s.model[0])),
                glm::length(Vec3(s.model[1])), glm::length(Vec3(s.model[2])));
  return text;
}

std::string PhaseOf(const ComboManager* cm, double now) {
  // The knock-out's own shot, then the winner's pose and the count that follow it.
  static constexpr double kKnockOutShot = 3.0;
  static const ComboManager* seen = nullptr;
  static double knockedOutAt = 0.0;
  if (!cm) return "fight";
  if (cm->TagInUnderWay()) return "tag-in";
  if (!cm->winnerPerson.empty()) {
    if (seen != cm) {
      seen = cm;
      knockedOutAt = now;
    }
    return now - knockedOutAt < kKnockOutShot ? "knock-out" : "round end";
  }
  if (cm->comboInPlay) return "combo";
  return "fight";
}

}  // namespace

bool Contains(const render::Solid& s, const Vec3& p) {
  const Vec3 q = ToUnit(s, p);
  switch (s.shape) {
    case Shape::Box:
      return std::abs(q.x) <= 0.5f && std::abs(q.y) <= 0.5f && std::abs(q.z) <= 0.5f;
    case Shape::Sphere:
      return glm::dot(q, q) <= 0.25f;
    case Shape::Cylinder:
    case Shape::Cone:
      return q.y >= 0.f && q.y <= 1.f && q.x * q.x + q.z * q.z <= 0.25f;
    case Shape::Tile:
      return q.y < 0.f && q.y > -kUnderSurface && std::abs(q.x) <= 0.5f && std::abs(q.z) <= 0.5f;
    case Shape::Disc:
      return q.y < 0.f && q.y > -kUnderSurface && q.x * q.x + q.z * q.z <= 0.25f;
    case Shape::Quad:  // a cut-out has no inside
      return false;
  }
  return false;
}

bool Hides(const render::Solid& s, const Vec3& eye, const Vec3& chest) {
  const float length = gp::Distance(eye, chest);
  if (length <= kAtTheChest) return false;
  // A wrestler thrown into the furniture or lying across the apron's rim is in it: no lens
  // could see past that.
  if (Contains(s, chest)) return false;
  float enter = 0.f, leave = 1.f - kAtTheChest / length;
  if (!Clip(s.shape, ToUnit(s, eye), ToUnit(s, chest), enter, leave)) return false;
  // A floor or a ring top between the two hides all that is under it.
  if (s.shape == Shape::Tile || s.shape == Shape::Disc) return true;
  const Vec3 along = (chest - eye) / length;
  const float near = std::max(1e-3f, enter * length);
  return WidthAcross(s, along) / near >= 0.5f * kChestWidth / length;
}

ViewSample SampleView(const gp::Engine& engine, const gp::PoseLibrary& poses) {
  ViewSample sample;
  sample.time = engine.Time().time();
  ComboManager* cm = ComboManager::cm_Instance.Get();
  sample.phase = PhaseOf(cm, sample.time);
  const render::WorldView view = render::ReadWorld(engine, {});
  if (!view.hasCamera) return sample;
  sample.eye = view.eye;
  for (const render::Solid& s : view.solids)
    if (!s.figure && Contains(s, view.eye)) {
      sample.inside = Describe(s);
      break;
    }

  const LevelManager* roster = LevelManager::level_Manager.Get();
  if (!roster) return sample;
  std::vector<const gp::GameObject*> inRing;
  for (const std::vector<ObjRef>* side :
       {&roster->players, &roster->enemy, &roster->comboPlayers, &roster->comboEnemy})
    for (const ObjRef& body : *side)
      if (body && body->activeInHierarchy()) inRing.push_back(body.Get());
  const std::vector<gp::PosedFigure> posed = gp::PoseScene(engine, poses);
  for (const gp::GameObject* body : inRing) {
    Vec3 chest = body->transform().position() + Vec3{0.f, 1.3f, 0.f};
    for (const gp::PosedFigure& f : posed)
      if (f.object == body) {
        const gp::PosedPart& part = f.part(gp::BodyPart::Chest);
        chest = (part.from + part.to) * 0.5f;
      }
    ++sample.chests;
    for (const render::Solid& s : view.solids)
      if (!s.figure && Hides(s, view.eye, chest)) {
        ++sample.hidden;
        if (sample.hiddenBy.empty()) {
          char at[120];
          const Vec3 feet = body->transform().position();
          std::snprintf(at, sizeof at, " (chest %.2f %.2f %.2f, feet %.2f %.2f %.2f)", chest.x,
                        chest.y, chest.z, feet.x, feet.y, feet.z);
          sample.hiddenBy = body->name() + at + " by " + Describe(s);
        }
        break;
      }
  }
  return sample;
}

}  // namespace grapplore::test
