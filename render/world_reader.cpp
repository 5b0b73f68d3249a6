#include "render/world_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/drawing.h"
#include "platform/render/particle_system.h"
#include "platform/render/ring_dressing.h"
#include "render/figure_pose_draw.h"
#include "render/materials.h"

namespace render {
namespace {

using gp::Drawing;
using gp::DrawMaterial;
using gp::DrawRole;
using gp::DrawShape;
using gp::Mat4;
using gp::Vec3;
using gp::Vec4;

// FNV-1a over the bytes. The cast to unsigned char gives the same hash whether char is signed or
// not, and the multiplication wraps at 32 bits by design.
std::uint32_t Hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Maps a hash to 0..1 with both ends reachable: the remainder runs from 0 to 10006 and is divided
// by 10006.
float Unit(std::uint32_t h) {
  return static_cast<float>(h % 10007u) / 10006.f;
}

// How far the apron band reaches in from the ring's edge to the canvas, and the floor band out
// from the ring's foot.
constexpr float kApron = 0.8f, kFloorBand = 1.5f;
// How far a frame reaches in under what covers its middle, so no seam shows at a slant.
constexpr float kTuck = 0.1f;
// A fan's chest above the floor, and how near the lens may come to it before he is left out.
constexpr float kFanChest = 1.2f, kFanClearance = 2.5f;
// A fan's reach round his middle and his height, as something that hides what is behind him.
constexpr float kFanHalfWidth = 0.5f, kFanHeight = 1.9f;
// Where the lens looks at a wrestler: about his middle, standing or down.
constexpr float kWrestlerMiddle = 0.8f;

}  // namespace

bool FanInTheWay(const Vec3& eye, const Vec3& feet, const std::vector<Vec3>& wrestlers) {
  if (glm::distance(feet + Vec3{0, kFanChest, 0}, eye) < kFanClearance) return true;
  const glm::vec2 fan{feet.x, feet.z};
  for (const Vec3& w : wrestlers) {
    // Where the line of sight passes nearest the fan, seen from above, and how high it is there.
    const glm::vec2 from{eye.x, eye.z}, along = glm::vec2{w.x, w.z} - from;
    const float length2 = glm::dot(along, along);
    if (length2 < 1e-6f) continue;
    const float t = glm::dot(fan - from, along) / length2;
    if (t <= 0.f || t >= 1.f) continue;  // behind the lens or behind the wrestler
    const float height = eye.y + (w.y - eye.y) * t - feet.y;
    if (height < 0.f || height > kFanHeight) continue;  // over his head
    if (glm::distance(from + along * t, fan) < kFanHalfWidth) return true;
  }
  return false;
}

namespace {

// The scale applies first and the move second, so `at` is where the shape's own origin lands and
// `size` never stretches the offset.
Mat4 Place(const Vec3& at, const Vec3& size) {
  return glm::scale(glm::translate(Mat4{1.f}, at), size);
}

// A stretch between two points made of the unit cylinder.
Mat4 Between(const Vec3& a, const Vec3& b, float thickness) {
  // The matrix carries the shape's origin to `a` and its (0, 1, 0) to `b`. For a = (0, 0, 0) and b
  // = (2, 0, 0), the axis is (0, 0, -1), the angle 90 degrees and the y scale 2.
  const Vec3 d = b - a;
  const float len = glm::length(d);
  Mat4 m = glm::translate(Mat4{1.f}, a);
  const Vec3 up{0, 1, 0};
  // Two equal points have no direction; taking up instead avoids a division by zero.
  const Vec3 dir = len > 0 ? d / len : up;
  const Vec3 axis = glm::cross(up, dir);
  const float s = glm::length(axis);
  // A cross product this short gives no usable axis, so the turn is skipped rather than dividing
  // by almost nothing.
  if (s > 1e-5f) m = glm::rotate(m, std::atan2(s, glm::dot(up, dir)), axis / s);
  return glm::scale(m, Vec3{thickness, len, thickness});
}

struct Reader {
  const gp::Engine& engine;
  const ReadOptions& options;
  WorldView& view;
  double time;
  std::vector<gp::PosedFigure> posed{};
  std::vector<Vec3> wrestlers{};  // the middle of each wrestler drawn
  bool ring = false;
  float matTop = 0.f;

  // Matches by object address, not name. The pointer leads into `posed`, so it holds only while
  // that vector is left unchanged.
  const gp::PosedFigure* PosedOf(const gp::GameObject& o) const {
    for (const gp::PosedFigure& f : posed)
      if (f.object == &o) return &f;
    return nullptr;
  }

  void Add(Shape shape, const Mat4& m, const Vec4& colour, bool shadow = false) {
    view.solids.push_back({shape, m, colour, shadow});
  }
  // Same as Add, but casts no shadow and sets the last flag, which marks the solid as scenery.
  void Scenery(Shape shape, const Mat4& m, const Vec4& colour) {
    view.solids.push_back({shape, m, colour, false, true});
  }

  // Four pieces round a rectangle of half sizes `hx`, `hz` (their outer edge), `h` high, centred
  // at height `y`: the two across z are `wz` deep, the two along it `wx` wide.
  void Frame(float x, float y, float z, float h, float hx, float hz, float wx, float wz,
             const Vec4& colour, bool scenery, Shape shape = Shape::Box) {
    const auto piece = [&](float px, float pz, float sx, float sz) {
      const Mat4 m = Place({px, y, pz}, {sx, h, sz});
      if (scenery)
        Scenery(shape, m, colour);
      else
        Add(shape, m, colour);
    };
    // These two run the full width and the next two are shortened by `wz` at both ends, so the
    // corners aren't drawn twice. With half sizes of 3 and widths of 0.1, the pieces are 6 x 0.1
    // and 0.1 x 5.8.
    piece(x, z + hz - wz * 0.5f, 2 * hx, wz);
    piece(x, z - hz + wz * 0.5f, 2 * hx, wz);
    piece(x - hx + wx * 0.5f, z, wx, 2 * (hz - wz));
    piece(x + hx - wx * 0.5f, z, wx, 2 * (hz - wz));
  }

  void Ring(const gp::GameObject& mat, const Drawing& d) {
    const Vec3 size = d.size * mat.transform().lossyScale();
    const Vec3 centre = mat.transform().TransformPoint(d.center);
    const float top = centre.y + size.y * 0.5f;
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    // The skirt down to the floor, the canvas on top, a darker apron band round its edge. The
    // skirt and the band are frames round what covers their middle: hidden faces as large as
    // the ring cost a software rasterizer as much as the faces that show.
    constexpr float kSkirtWall = 0.1f;
    Frame(centre.x, top * 0.5f - 0.01f, centre.z, top, hx, hz, kSkirtWall, kSkirtWall,
          {0.12f, 0.12f, 0.16f, 1}, false);
    Frame(centre.x, top - 0.02f, centre.z, 0.04f, hx, hz, kApron + kTuck, kApron + kTuck,
          {0.55f, 0.58f, 0.66f, 1}, false);
    Add(Shape::Tile,
        Place({centre.x, top + 0.005f, centre.z}, {size.x - 2 * kApron, 1.f, size.z - 2 * kApron}),
        {0.82f, 0.84f, 0.88f, 1});
    Add(Shape::Disc, Place({centre.x, top + 0.006f, centre.z}, {2.2f, 1, 2.2f}),
        {0.7f, 0.16f, 0.14f, 1});
    view.shadowPlanes.push_back({top, centre.x - hx, centre.x + hx, centre.z - hz, centre.z + hz});
    ring = true;
    matTop = top;
    Arena(centre, hx, hz);
  }

  // The floor round every ring, out to where the fog swallows it, and the band round the ring;
  // neither goes on under what covers it. The rest of the arena (barricade, stands, aisles,
  // truss) is scenery the scene builds.
  void Arena(const Vec3& c, float hx, float hz) {
    constexpr float kFloor = 43.f;
    const float bandX = hx + kFloorBand, bandZ = hz + kFloorBand;
    Frame(c.x, 0.f, c.z, 1.f, kFloor, kFloor, kFloor - bandX + kTuck, kFloor - bandZ + kTuck,
          {0.16f, 0.15f, 0.17f, 1}, true, Shape::Tile);
    Frame(c.x, 0.002f, c.z, 1.f, bandX, bandZ, kFloorBand + kTuck, kFloorBand + kTuck,
          {0.24f, 0.2f, 0.26f, 1}, true, Shape::Tile);
    view.shadowPlanes.push_back({0.f});
  }

  // The posts of each parent make one ring's corners.
  void Ropes(const std::vector<const Drawing*>& posts, float matTop) {
    std::vector<const gp::Transform*> rings;
    for (const Drawing* post : posts)
      if (std::find(rings.begin(), rings.end(), post->transform().parent()) == rings.end())
        rings.push_back(post->transform().parent());
    std::vector<const Drawing*> corners;
    for (const gp::Transform* ring : rings) {
      corners.clear();
      for (const Drawing* post : posts)
        if (post->transform().parent() == ring) corners.push_back(post);
      Posts(corners, matTop);
    }
  }

  // One ring's posts, in the order they were built; the ropes run round them.
  void Posts(const std::vector<const Drawing*>& posts, float matTop) {
    namespace rd = gp::ring_dressing;
    std::vector<Vec3> corners;
    for (const Drawing* post : posts) {
      const Vec3 p = post->transform().position();
      corners.push_back(p);
      Add(Shape::Cylinder,
          Place({p.x, 0, p.z}, {rd::kPostWidth, matTop + rd::kPostAboveMat, rd::kPostWidth}),
          {0.7f, 0.72f, 0.75f, 1}, true);
      Add(Shape::Box,
          Place({p.x, matTop + rd::kPadAboveMat, p.z}, {rd::kPadWidth, 1.f, rd::kPadWidth}),
          MaterialColour(post->material));
    }
    const Vec4 rope{0.85f, 0.12f, 0.12f, 1};
    for (std::size_t i = 0; i < corners.size() && corners.size() > 1; ++i) {
      const Vec3 a = corners[i], b = corners[(i + 1) % corners.size()];
      for (float h : rd::kRopesAboveMat)
        Add(Shape::Cylinder,
            Between({a.x, matTop + h, a.z}, {b.x, matTop + h, b.z}, rd::kRopeThickness), rope,
            true);
    }
  }

  // A prop throws its shadow and is drawn among what stands in the ring; scenery neither.
  void Put(bool scenery, Shape shape, const Mat4& m, const Vec4& colour) {
    view.solids.push_back({shape, m, colour, !scenery, scenery});
  }

  void Prop(const gp::GameObject& o, const Drawing& d, bool scenery) {
    const Mat4 at = glm::translate(o.transform().localToWorldMatrix(), d.center);
    const Vec3 s = d.size;
    const Vec4 colour = MaterialColour(d.material);
    const auto put = [&](Shape shape, const Vec3& offset, const Vec3& size, const Vec4& c) {
      Put(scenery, shape, glm::scale(glm::translate(at, offset), size), c);
    };
    switch (d.shape) {
      case DrawShape::Box:
        put(Shape::Box, {}, s, colour);
        return;
      case DrawShape::Platform: {
        put(Shape::Box, {}, s, colour);
        // Its top takes the shadows of whoever walks on it.
        const Vec3 lo = Vec3{at * Vec4{-s * 0.5f, 1.f}}, hi = Vec3{at * Vec4{s * 0.5f, 1.f}};
        view.shadowPlanes.push_back({std::max(lo.y, hi.y), std::min(lo.x, hi.x),
                                     std::max(lo.x, hi.x), std::min(lo.z, hi.z),
                                     std::max(lo.z, hi.z)});
        return;
      }
      case DrawShape::Sphere:
        put(Shape::Sphere, {}, s, colour);
        return;
      case DrawShape::Cylinder:
      case DrawShape::Cone:
        // The unit shapes stand on their base: moved down to fill the box.
        put(d.shape == DrawShape::Cone ? Shape::Cone : Shape::Cylinder, {0, -s.y * 0.5f, 0}, s,
            colour);
        return;
      case DrawShape::Chair:
        put(Shape::Box, {}, {s.x, s.y * 0.1f, s.z}, colour);
        put(Shape::Box, {0, s.y * 0.3f, -s.z * 0.45f}, {s.x, s.y * 0.5f, s.z * 0.1f}, colour);
        for (float fx : {-0.45f, 0.45f})
          for (float fz : {-0.45f, 0.45f})
            put(Shape::Box, {s.x * fx, -s.y * 0.25f, s.z * fz}, {0.04f, s.y * 0.5f, 0.04f}, colour);
        return;
      case DrawShape::Table: {
        put(Shape::Box, {0, s.y * 0.45f, 0}, {s.x, s.y * 0.1f, s.z}, colour);
        const Vec4 steel = MaterialColour(DrawMaterial::Steel);
        for (float fx : {-0.45f, 0.45f})
          for (float fz : {-0.45f, 0.45f})
            put(Shape::Box, {s.x * fx, 0, s.z * fz}, {0.05f, s.y, 0.05f}, steel);
        return;
      }
      case DrawShape::Stairs:
        for (int step = 0; step < 3; ++step) {
          const float f = static_cast<float>(step) / 3.f;
          put(Shape::Box, {0, -s.y * 0.5f + s.y * (f + 1.f / 3.f) * 0.5f, s.z * (f * 0.5f - 0.25f)},
              {s.x, s.y * (f + 1.f / 3.f), s.z * (1.f - f)}, colour);
        }
        return;
      case DrawShape::Car:
        Car(at, s, colour, scenery);
        return;
      case DrawShape::Fans:
        Fans(at, s, d.variant, scenery);
        return;
      case DrawShape::Lamp: {
        put(Shape::Cylinder, {0, -s.y * 0.5f, 0}, s, colour);
        // The lens glows whatever the light round it.
        const Vec3 lens{at * Vec4{0, -s.y * 0.5f, 0, 1}};
        view.glows.push_back({lens, s.x * 0.9f, {1.f, 0.93f, 0.75f, 0.9f}});
        return;
      }
    }
  }

  // A pickup facing +z: the body low between the wheels, the cab over its front half with dark
  // glass, an open bed behind it that a wrestler can stand in, and its lamps.
  void Car(const Mat4& at, const Vec3& s, const Vec4& paint, bool scenery) {
    const auto put = [&](Shape shape, const Vec3& offset, const Vec3& size, const Vec4& c) {
      Put(scenery, shape, glm::scale(glm::translate(at, offset), size), c);
    };
    const float bottom = -s.y * 0.5f, wheel = s.y * 0.24f;
    const Vec4 glass{0.12f, 0.16f, 0.22f, 1}, tyre{0.05f, 0.05f, 0.06f, 1};
    const Vec4 trim = MaterialColour(DrawMaterial::Steel);
    put(Shape::Box, {0, bottom + s.y * 0.34f, 0}, {s.x, s.y * 0.3f, s.z}, paint);
    put(Shape::Box, {0, bottom + s.y * 0.5f, s.z * 0.3f}, {s.x * 0.98f, s.y * 0.04f, s.z * 0.4f},
        paint * 0.8f);
    // The cab: paint below the windows, glass all round, the roof.
    put(Shape::Box, {0, bottom + s.y * 0.68f, s.z * 0.02f}, {s.x * 0.92f, s.y * 0.3f, s.z * 0.26f},
        glass);
    put(Shape::Box, {0, bottom + s.y * 0.85f, s.z * 0.0f}, {s.x * 0.94f, s.y * 0.05f, s.z * 0.3f},
        paint);
    // The bed's sides and tailgate round its floor.
    for (float side : {-1.f, 1.f})
      put(Shape::Box, {side * s.x * 0.46f, bottom + s.y * 0.56f, -s.z * 0.3f},
          {s.x * 0.08f, s.y * 0.14f, s.z * 0.4f}, paint);
    put(Shape::Box, {0, bottom + s.y * 0.56f, -s.z * 0.48f}, {s.x, s.y * 0.14f, s.z * 0.04f},
        paint);
    put(Shape::Box, {0, bottom + s.y * 0.22f, s.z * 0.5f}, {s.x * 1.02f, s.y * 0.08f, 0.08f}, trim);
    put(Shape::Box, {0, bottom + s.y * 0.22f, -s.z * 0.5f}, {s.x * 1.02f, s.y * 0.08f, 0.08f},
        trim);
    // Wheels: the unit cylinder laid along x.
    for (float fz : {-0.32f, 0.32f})
      for (float side : {-1.f, 1.f}) {
        Mat4 m = glm::translate(at, {side * (s.x * 0.5f - 0.02f), bottom + wheel, s.z * fz});
        m = glm::rotate(m, 1.5707963f, Vec3{0, 0, 1});
        Put(scenery, Shape::Cylinder,
            glm::scale(glm::translate(m, {0, -0.14f, 0}), {wheel * 2.f, 0.28f, wheel * 2.f}), tyre);
      }
    // Head lamps and tail lamps, glowing.
    for (float side : {-0.36f, 0.36f}) {
      const Vec3 head{at * Vec4{side * s.x, bottom + s.y * 0.4f, s.z * 0.5f + 0.02f, 1}};
      const Vec3 tail{at * Vec4{side * s.x, bottom + s.y * 0.45f, -s.z * 0.5f - 0.02f, 1}};
      view.glows.push_back({head, 0.12f, {1.f, 0.95f, 0.8f, 1.f}});
      view.glows.push_back({tail, 0.08f, {1.f, 0.1f, 0.05f, 0.9f}});
    }
  }

  // A row of fans standing along x, feet on the box's floor, each in colours of his own; some
  // jump, some have their arms up.
  void Fans(const Mat4& at, const Vec3& s, int variant, bool scenery) {
    constexpr float kSpacing = 0.7f;
    const int count = std::max(1, static_cast<int>(s.x / kSpacing));
    static const Vec3 kShirts[] = {{0.8f, 0.15f, 0.15f},  {0.15f, 0.3f, 0.75f},  {0.9f, 0.8f, 0.2f},
                                   {0.2f, 0.6f, 0.25f},   {0.85f, 0.85f, 0.85f}, {0.5f, 0.2f, 0.6f},
                                   {0.12f, 0.12f, 0.15f}, {0.9f, 0.45f, 0.15f}};
    static const Vec3 kSkins[] = {
        {0.95f, 0.78f, 0.65f}, {0.85f, 0.64f, 0.5f}, {0.62f, 0.44f, 0.32f}, {0.42f, 0.28f, 0.2f}};
    const float step = s.x / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
      const std::uint32_t h =
          (static_cast<std::uint32_t>(variant) * 7919u + static_cast<std::uint32_t>(i)) *
          2654435761u;
      const float height = s.y * (0.82f + 0.18f * Unit(h >> 5));
      const float phase = Unit(h >> 9) * 6.2831853f;
      const float jump =
          (h >> 3) % 3 == 0
              ? 0.12f * std::max(0.f, static_cast<float>(std::sin(time * 7.0 + phase)))
              : 0.f;
      const float x = -s.x * 0.5f + step * (static_cast<float>(i) + 0.5f) +
                      (Unit(h >> 13) - 0.5f) * step * 0.3f;
      const float feet = -s.y * 0.5f + jump;
      const Vec4 shirt{kShirts[(h >> 7) % 8], 1}, skin{kSkins[(h >> 11) % 4], 1};
      const float body = height * 0.78f;
      // Flat cut-outs facing the ring: the crowd is only ever seen from in front, and a box a
      // fan would cost six times the triangles.
      const auto cutOut = [&](float y, const glm::vec2& size, const Vec4& c) {
        Put(scenery, Shape::Quad, glm::scale(glm::translate(at, {x, y, 0}), {size.x, size.y, 1}),
            c);
      };
      cutOut(feet + body * 0.5f, {0.46f, body}, shirt);
      cutOut(feet + body + 0.13f, {0.24f, 0.26f}, skin);
      if ((h >> 17) % 4 == 0) cutOut(feet + body + 0.34f, {0.6f, 0.26f}, shirt);  // arms up
    }
  }

  const FigureLook& LookOf(const Drawing& d, FigureLook& fallback) const {
    if (const FigureLook* look = options.looks ? options.looks->Wrestler(d.look) : nullptr)
      return *look;
    fallback = FallbackLook(d.look);
    return fallback;
  }

  // Marks what `draw` added as a figure's.
  template <typename Draw>
  void AsFigure(Draw&& draw) {
    const std::size_t from = view.solids.size();
    draw();
    for (std::size_t i = from; i < view.solids.size(); ++i) view.solids[i].figure = true;
  }

  // A figure's shadow is a blob between its feet, not its parts flattened: a limb's shadow
  // drifts from the feet wherever the light is low.
  void BlobUnder(std::size_t firstPart, const gp::PosedFigure* f, const Vec3& root,
                 const gp::Quat& turn) {
    for (std::size_t i = firstPart; i < view.solids.size(); ++i) view.solids[i].shadow = false;
    Blob b;
    if (f && !f->layers.empty()) {
      const gp::PosedPart &l = f->part(gp::BodyPart::FootL), &r = f->part(gp::BodyPart::FootR);
      const Vec3 left = (l.from + l.to) * 0.5f, right = (r.from + r.to) * 0.5f;
      b.feet = (left + right) * 0.5f;
      b.feet.y = std::min({l.from.y, l.to.y, r.from.y, r.to.y});
      Vec3 across{right.x - left.x, 0.f, right.z - left.z};
      const float spread = glm::length(across);
      if (spread > 1e-3f) b.along = across / spread;
      b.length = 0.5f * spread + 0.25f;
    } else {
      b.feet = root;
      b.along = turn * Vec3{1.f, 0.f, 0.f};
      b.along.y = 0.f;
      b.along = glm::length(b.along) > 1e-3f ? glm::normalize(b.along) : Vec3{1.f, 0.f, 0.f};
    }
    view.blobs.push_back(b);
  }

  void Figure(const gp::GameObject& o, const Drawing& d) {
    AsFigure([&] { FigureBody(o, d); });
  }

  void FigureBody(const gp::GameObject& o, const Drawing& d) {
    FigureLook fallback;
    const FigureLook& look = LookOf(d, fallback);
    wrestlers.push_back(o.transform().position() + Vec3{0, kWrestlerMiddle, 0});
    Mat4 root = glm::translate(Mat4{1.f}, o.transform().position());
    root = root * glm::mat4_cast(o.transform().rotation());
    const std::size_t first = view.solids.size();
    if (const gp::PosedFigure* f = PosedOf(o); f && !f->layers.empty())
      AddPosedFigure(look, *f, view.solids);
    else
      AddFigure(look, Pose{}, root, view.solids);  // no pose for its clip: it stands
    if (d.flash > 0.f) Flash(first, std::min(d.flash, 1.f));
    BlobUnder(first, PosedOf(o), o.transform().position(), o.transform().rotation());
    ++view.figures;
  }

  // A struck wrestler whitens for a moment, his whole body at once, so the hit reads at a
  // glance even when the sparks are small on screen.
  void Flash(std::size_t first, float k) {
    const Vec3 white{1.f, 0.96f, 0.9f};
    for (std::size_t i = first; i < view.solids.size(); ++i) {
      Vec4& c = view.solids[i].color;
      c = Vec4{glm::mix(Vec3(c), white, 0.8f * k), c.a};
    }
  }

  void Fan(const gp::GameObject& o, const Drawing& d) {
    AsFigure([&] { FanBody(o, d); });
  }

  void FanBody(const gp::GameObject& o, const Drawing& d) {
    const FigureLook look = FanLook(d.look);
    // Fans stand on the floor behind the barricade, whatever height the scene gives them.
    const Vec3 from = o.transform().position();
    const Vec3 at{from.x, 0.f, from.z};
    // A close-up by the barricade can put the lens among the crowd, and a wrestler knocked over
    // it lands among them: a fan who would fill the picture or hide a wrestler is not drawn.
    if (FanInTheWay(view.eye, at, wrestlers)) return;
    // Turned round to face the ring: the crowd is built facing out of it.
    const gp::Quat turn = glm::angleAxis(3.14159265f, Vec3{0, 1, 0});
    const std::size_t first = view.solids.size();
    if (const gp::PosedFigure* f = PosedOf(o); f && !f->layers.empty()) {
      // Posed on its object: moved from there to the floor and turned about its feet.
      const gp::Quat undo = turn * glm::inverse(o.transform().rotation());
      gp::PosedFigure moved = *f;
      for (gp::PosedPart& part : moved.parts) {
        part.from = at + undo * (part.from - from);
        part.to = at + undo * (part.to - from);
        part.rotation = undo * part.rotation;
      }
      AddPosedBlocks(look, moved, view.solids);
      BlobUnder(first, &moved, at, turn);
    } else {
      AddFigure(look, Pose{}, glm::translate(Mat4{1.f}, at) * glm::mat4_cast(turn), view.solids);
      BlobUnder(first, nullptr, at, turn);
    }
    ++view.figures;
  }

  void Marker(const gp::GameObject& arrow, const Drawing& d) {
    Vec3 p = arrow.transform().position();
    p.y += 0.08f * static_cast<float>(std::sin(time * 4.0));
    Mat4 m = glm::translate(Mat4{1.f}, p + Vec3{0, 0.3f, 0});
    m = glm::rotate(m, 3.14159265f, Vec3{1, 0, 0});  // the point downwards
    Add(Shape::Cone, glm::scale(m, {0.3f, 0.3f, 0.3f}), MaterialColour(d.material));
    view.solids.back().figure = true;
  }

  void Effect(const gp::GameObject& o, const Drawing& d, const gp::ParticleSystem& p) {
    const float age = p.time();
    const float life = std::max(0.2f, std::min(p.duration, 1.f));
    const float k = age / life;
    if (k >= 1.f) return;
    const Vec4 colour = MaterialColour(d.material);
    const Vec3 c = o.transform().position();
    // Each effect its own spray, and each burst of it another.
    const std::uint32_t seed = static_cast<std::uint32_t>(d.variant) * 7919u +
                               static_cast<std::uint32_t>(p.playCount()) * 977u;
    for (int i = 0; i < 28; ++i) {
      const std::uint32_t h = seed * 2654435761u + static_cast<std::uint32_t>(i) * 40503u;
      const float yaw = Unit(h) * 6.2831853f, pitch = (Unit(h >> 7) - 0.3f) * 2.5f;
      const Vec3 dir{std::cos(yaw) * std::cos(pitch), std::sin(pitch),
                     std::sin(yaw) * std::cos(pitch)};
      const float speed = 1.2f + 2.f * Unit(h >> 13);
      Vec3 at = c + dir * speed * age;
      at.y -= 2.f * age * age;
      view.sparks.push_back({at, 0.09f * (1.f - k) + 0.02f, {Vec3(colour), 1.f - k}});
    }
  }
};

}  // namespace

FigureLook FallbackLook(std::string_view key) {
  static const Vec3 kShirts[] = {{0.8f, 0.2f, 0.2f},   {0.2f, 0.4f, 0.8f}, {0.9f, 0.8f, 0.2f},
                                 {0.3f, 0.7f, 0.3f},   {0.9f, 0.9f, 0.9f}, {0.5f, 0.25f, 0.6f},
                                 {0.15f, 0.15f, 0.2f}, {0.9f, 0.5f, 0.2f}};
  static const Vec3 kSkins[] = {
      {0.95f, 0.78f, 0.65f}, {0.85f, 0.64f, 0.5f}, {0.62f, 0.44f, 0.32f}, {0.42f, 0.28f, 0.2f}};
  const std::uint32_t h = Hash(key);
  FigureLook look;
  look.skin = kSkins[h % 4];
  look.trunks = kShirts[(h >> 4) % 8];
  look.boots = kShirts[(h >> 9) % 8] * 0.5f;
  look.hair = Vec3{0.1f + 0.5f * Unit(h >> 11)} * Vec3{1.f, 0.8f, 0.6f};
  look.accent = look.trunks;
  return look;
}

FigureLook FanLook(std::string_view key) {
  FigureLook look = FallbackLook(key);
  look.height = 1.6f + 0.15f * Unit(Hash(key) >> 3);
  return look;
}

WorldView ReadWorld(const gp::Engine& engine, const ReadOptions& options) {
  WorldView view;
  Reader r{engine, options, view, engine.Time().unscaledTime()};
  if (options.library) {
    const Looks* looks = options.looks;
    r.posed = gp::PoseScene(engine, *options.library, [looks](const gp::GameObject& body) {
      const Drawing* d = body.GetComponent<Drawing>();
      if (d && d->role == DrawRole::Crowd) {
        const FigureLook fan = FanLook(d->look);
        return gp::FigureBuild{fan.height, fan.bulk};
      }
      const FigureLook* look = looks && d ? looks->Wrestler(d->look) : nullptr;
      return look ? gp::FigureBuild{look->height, look->bulk} : gp::FigureBuild{};
    });
  }

  // The main camera when it is live; else the last live camera made, as a scene that shows
  // a view of its own (an intro, a line-up) puts its camera after the match's.
  const gp::Camera* camera = gp::Camera::main(engine);
  if (!camera || !camera->gameObject().activeInHierarchy()) {
    camera = nullptr;
    for (const gp::Camera* c : engine.FindObjectsOfType<gp::Camera>())
      if (c->enabled()) camera = c;
  }
  if (camera) {
    const gp::Transform& t = camera->gameObject().transform();
    view.hasCamera = true;
    view.eye = t.position();
    view.view = glm::lookAtLH(view.eye, view.eye + t.forward(), t.up());
    view.projection = glm::perspectiveLH_NO(
        glm::radians(camera->fieldOfView), options.aspect, std::max(0.01f, camera->nearClipPlane),
        std::max(camera->nearClipPlane + 1.f, camera->farClipPlane));
  }
  if (!view.hasCamera) return view;

  float matTop = 0.f;
  // Drawn once everything else is known: fans once every wrestler is (one in front of a
  // wrestler is left out), posts once the mat is, markers over all of it.
  std::vector<const Drawing*> fans, posts, markers;
  for (gp::Component* c : engine.allComponents()) {
    // The class is final: comparing the type is the cheap test, most components being others.
    if (typeid(*c) != typeid(Drawing)) continue;
    const auto& d = static_cast<const Drawing&>(*c);
    if (d.isDestroyed() || !d.enabled() || !d.gameObject().activeInHierarchy()) continue;
    const gp::GameObject& o = d.gameObject();
    switch (d.role) {
      case DrawRole::Prop:
      case DrawRole::Scenery:
        r.Prop(o, d, d.role == DrawRole::Scenery);
        break;
      case DrawRole::Ring:
        r.Ring(o, d);
        matTop = r.matTop;
        break;
      case DrawRole::Post:
        posts.push_back(&d);
        break;
      case DrawRole::Figure:
        r.Figure(o, d);
        break;
      case DrawRole::Crowd:
        fans.push_back(&d);
        break;
      case DrawRole::Marker:
        markers.push_back(&d);
        break;
      case DrawRole::Effect:
        if (const auto* p = o.GetComponent<gp::ParticleSystem>();
            p && p->enabled() && p->isPlaying())
          r.Effect(o, d, *p);
        break;
    }
  }
  for (const Drawing* d : fans) r.Fan(d->gameObject(), *d);
  r.Ropes(posts, matTop);
  if (!r.ring && view.figures > 0) {
    // A view without a ring (a line-up, a showroom): the wrestlers stand on a lit stage floor.
    r.Scenery(Shape::Disc, Place({0, 0.f, 0}, {86, 1, 86}), {0.12f, 0.11f, 0.14f, 1});
    r.Scenery(Shape::Disc, Place({0, 0.004f, 0}, {9.f, 1, 9.f}), {0.3f, 0.26f, 0.34f, 1});
  }
  for (const Drawing* d : markers) r.Marker(d->gameObject(), *d);
  if (!r.ring) view.shadowPlanes.push_back({0.f});
  // A caster falls on the first plane under it: the highest first.
  std::stable_sort(view.shadowPlanes.begin(), view.shadowPlanes.end(),
                   [](const ShadowPlane& a, const ShadowPlane& b) { return a.y > b.y; });
  for (Blob& b : view.blobs)
    for (const ShadowPlane& p : view.shadowPlanes)
      if (p.Contains(b.feet.x, b.feet.z) && p.y <= b.feet.y + 0.05f) {
        b.ground = p.y;
        break;
      }
  return view;
}

}  // namespace render
