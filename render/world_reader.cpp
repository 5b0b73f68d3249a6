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

std::uint32_t Hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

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

Mat4 Place(const Vec3& at, const Vec3& size) {
  return glm::scale(glm::translate(Mat4{1.f}, at), size);
}

// A stretch between two points made of the unit cylinder.
Mat4 Between(const Vec3& a, const Vec3& b, float thickness) {
  const Vec3 d = b - a;
  const float len = glm::length(d);
  Mat4 m = glm::translate(Mat4{1.f}, a);
  const Vec3 up{0, 1, 0};
  const Vec3 dir = len > 0 ? d / len : up;
  const Vec3 axis = glm::cross(up, dir);
  const float s = glm::length(axis);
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

  const gp::PosedFigure* PosedOf(const gp::GameObject& o) const {
    for (const gp::PosedFigure& f : posed)
      if (f.object == &o) return &f;
    return nullptr;
  }

  void Add(Shape shape, const Mat4& m, const Vec4& colour, bool shadow = false) {
    view.solids.push_back({shape, m, colour, shadow});
  }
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
    Arena(centre, top, hx, hz);
  }

  // What stands round every ring: the floor, the barricade, the stands behind the crowd and the
  // lighting truss. Not scene objects: scenery no game code touches.
  void Arena(const Vec3& c, float top, float hx, float hz) {
    // The floor out to where the fog swallows it, and the band round the ring; neither goes
    // on under what covers it.
    constexpr float kFloor = 43.f;
    const float bandX = hx + kFloorBand, bandZ = hz + kFloorBand;
    Frame(c.x, 0.f, c.z, 1.f, kFloor, kFloor, kFloor - bandX + kTuck, kFloor - bandZ + kTuck,
          {0.16f, 0.15f, 0.17f, 1}, true, Shape::Tile);
    Frame(c.x, 0.002f, c.z, 1.f, bandX, bandZ, kFloorBand + kTuck, kFloorBand + kTuck,
          {0.24f, 0.2f, 0.26f, 1}, true, Shape::Tile);
    const float bx = hx + 2.2f, bz = hz + 2.2f;
    const Vec4 barricade{0.1f, 0.1f, 0.12f, 1};
    Scenery(Shape::Box, Place({c.x, 0.5f, c.z + bz}, {2 * bx, 1.f, 0.15f}), barricade);
    Scenery(Shape::Box, Place({c.x - bx, 0.5f, c.z}, {0.15f, 1.f, 2 * bz}), barricade);
    Scenery(Shape::Box, Place({c.x + bx, 0.5f, c.z}, {0.15f, 1.f, 2 * bz}), barricade);
    for (int tier = 0; tier < 5; ++tier) {
      const float y = 0.4f * static_cast<float>(tier);
      const float d = bz + 1.5f + 0.9f * static_cast<float>(tier);
      const Vec4 seat{0.2f + 0.03f * static_cast<float>(tier), 0.08f, 0.1f, 1};
      Scenery(Shape::Box, Place({c.x, y + 0.2f, c.z + d}, {2 * bx + 6.f, 0.4f + y, 0.9f}), seat);
      Scenery(Shape::Box, Place({c.x - bx - d + bz, y + 0.2f, c.z}, {0.9f, 0.4f + y, 2 * bz + 6.f}),
              seat);
      Scenery(Shape::Box, Place({c.x + bx + d - bz, y + 0.2f, c.z}, {0.9f, 0.4f + y, 2 * bz + 6.f}),
              seat);
    }
    const Vec4 truss{0.25f, 0.25f, 0.28f, 1};
    const float ty = top + 5.5f;
    Scenery(Shape::Box, Place({c.x, ty, c.z - hz}, {2 * hx, 0.2f, 0.2f}), truss);
    Scenery(Shape::Box, Place({c.x, ty, c.z + hz}, {2 * hx, 0.2f, 0.2f}), truss);
    Scenery(Shape::Box, Place({c.x - hx, ty, c.z}, {0.2f, 0.2f, 2 * hz}), truss);
    Scenery(Shape::Box, Place({c.x + hx, ty, c.z}, {0.2f, 0.2f, 2 * hz}), truss);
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

  void Prop(const gp::GameObject& o, const Drawing& d) {
    const Mat4 at = glm::translate(o.transform().localToWorldMatrix(), d.center);
    const Vec3 s = d.size;
    const Vec4 colour = MaterialColour(d.material);
    switch (d.shape) {
      case DrawShape::Box:
        Add(Shape::Box, glm::scale(at, s), colour, true);
        return;
      case DrawShape::Sphere:
        Add(Shape::Sphere, glm::scale(at, s), colour, true);
        return;
      case DrawShape::Cylinder:
      case DrawShape::Cone:
        // The unit shapes stand on their base: moved down to fill the box.
        Add(d.shape == DrawShape::Cone ? Shape::Cone : Shape::Cylinder,
            glm::scale(glm::translate(at, {0, -s.y * 0.5f, 0}), s), colour, true);
        return;
      case DrawShape::Chair:
        Add(Shape::Box, glm::scale(at, {s.x, s.y * 0.1f, s.z}), colour, true);
        Add(Shape::Box,
            glm::scale(glm::translate(at, {0, s.y * 0.3f, -s.z * 0.45f}),
                       {s.x, s.y * 0.5f, s.z * 0.1f}),
            colour, true);
        return;
      case DrawShape::Table: {
        Add(Shape::Box, glm::scale(glm::translate(at, {0, s.y * 0.45f, 0}), {s.x, s.y * 0.1f, s.z}),
            colour, true);
        const Vec4 steel = MaterialColour(DrawMaterial::Steel);
        for (float fx : {-0.45f, 0.45f})
          for (float fz : {-0.45f, 0.45f})
            Add(Shape::Box,
                glm::scale(glm::translate(at, {s.x * fx, 0, s.z * fz}), {0.05f, s.y, 0.05f}), steel,
                true);
        return;
      }
      case DrawShape::Stairs:
        for (int step = 0; step < 3; ++step) {
          const float f = static_cast<float>(step) / 3.f;
          Add(Shape::Box,
              glm::scale(glm::translate(at, {0, -s.y * 0.5f + s.y * (f + 1.f / 3.f) * 0.5f,
                                             s.z * (f * 0.5f - 0.25f)}),
                         {s.x, s.y * (f + 1.f / 3.f), s.z * (1.f - f)}),
              colour, true);
        }
        return;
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
    } else {
      AddFigure(look, Pose{}, glm::translate(Mat4{1.f}, at) * glm::mat4_cast(turn), view.solids);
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
        r.Prop(o, d);
        break;
      case DrawRole::Ring:
        r.Ring(o, d);
        matTop = view.shadowPlanes.front().y;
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
  if (view.shadowPlanes.empty() && view.figures > 0) {
    // A view without a ring (a line-up, a showroom): the wrestlers stand on a lit stage floor.
    r.Scenery(Shape::Disc, Place({0, 0.f, 0}, {86, 1, 86}), {0.12f, 0.11f, 0.14f, 1});
    r.Scenery(Shape::Disc, Place({0, 0.004f, 0}, {9.f, 1, 9.f}), {0.3f, 0.26f, 0.34f, 1});
  }
  for (const Drawing* d : markers) r.Marker(d->gameObject(), *d);
  if (view.shadowPlanes.empty()) view.shadowPlanes.push_back({0.f});
  return view;
}

}  // namespace render
