#pragma once
// How an object is drawn. A scene builder puts one on every object that shows in the world (the
// ring's mat and posts, furniture, wrestlers, fans, markers, effects) and whatever draws the
// world reads it and nothing else: not the object's name, its tags or its animator's states.
// An object without one is not drawn. Headless nothing reads it; it is in the dump like any
// component.
//
// Roles, shapes and materials are open lists. To add one: append it to its enum (never
// renumber: the dump and the drawing side's tables follow the order), give it its name in the
// table in drawing.cpp, and say how it looks in the drawing side's data (render/materials.cpp
// for a material's colour, the reader for a role or a shape). A value the drawing side does not
// know yet draws nothing (a material it does not know is plain), so a builder may set it before
// the picture is ready.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace gp {

/// What the object is to the picture; it decides where the shape's size comes from, how it
/// stands and what else is drawn with it. Only a prop takes its `shape` from the drawing: the
/// other roles draw a shape of their own.
enum class DrawRole : std::uint8_t {
  /// A solid thing standing where its object stands: its `shape` filling the box of `size`
  /// round `center` in the object's own frame, throwing a shadow.
  Prop,
  /// The ring: the box is its mat, drawn as the canvas with an apron band round it and the
  /// skirt down to the floor, and with the arena's floor round it (the stands, the barricade
  /// and the rest are scenery of their own). The mat's top is the surface shadows fall on first.
  Ring,
  /// A corner post of the ring, its pad in the `material`. The ropes run round the posts of
  /// one parent, in the order they were built.
  Post,
  /// A wrestler's body, posed by its animator, in the looks of the wrestler `look` names.
  Figure,
  /// A fan: a figure in a look of his own (`look`, any key), standing on the floor and turned
  /// round to face the way the object's back faces; left out when he would hide a wrestler.
  Crowd,
  /// A pointer floating above the object, point down, bobbing, in the `material`.
  Marker,
  /// Sparks thrown out from the object while its particle system plays, in the `material`.
  Effect,
  /// A fixed part of the arena round the ring (the stands, the barricade, the aisle, the
  /// curtain, the truss and its lamps, the crowd on the stands): its `shape` filling its box as
  /// a prop's does, but throwing no shadow and drawn after what stands in front of it. The
  /// box is what it fills of the arena, so a check of what the lens must not enter reads it.
  Scenery,
};
inline constexpr int kDrawRoles = 8;

/// The shape of a prop. Unit shapes fill the box; the furniture is built of pieces in it.
enum class DrawShape : std::uint8_t {
  Box,
  Sphere,
  Cylinder,
  Cone,
  /// Seat and back, in the material.
  Chair,
  /// The top in the material on four steel legs.
  Table,
  /// Three steps rising towards the box's front (+z).
  Stairs,
  /// A car facing the box's front (+z): the body in the material, the cabin, four wheels and
  /// its lamps.
  Car,
  /// A row of fans along the box's width (x), each a block body and head in colours of his own,
  /// on their feet and bobbing: the crowd on the stands, far cheaper than posed figures.
  Fans,
  /// A spotlight hanging from the box's top, shining down: its can in the material and the glow
  /// of its lens.
  Lamp,
  /// A box whose top is walked on: shadows fall on it (the aisle, a stage).
  Platform,
};
inline constexpr int kDrawShapes = 11;

/// A colour class: the drawing side holds the colour of each.
enum class DrawMaterial : std::uint8_t {
  Plain,
  Steel,
  Wood,
  /// The black padding of the ring steps.
  Padding,
  /// The corner pads.
  RedCorner,
  BlueCorner,
  NeutralCorner,
  /// The side a wrestler fights for: the player's and the opponents'.
  PlayerSide,
  OpponentSide,
  /// Sparks of a hit, a kick, a combo and a change of wrestler.
  Spark,
  KickSpark,
  ComboSpark,
  ChangeSpark,
  /// The arena round the ring: the aisle's carpet, the entrance curtain, the barricade, the
  /// seats, the truss and the lamps hung on it.
  Aisle,
  Curtain,
  Barricade,
  Seats,
  Truss,
  /// The entrance car's paint.
  CarPaint,
};
inline constexpr int kDrawMaterials = 19;

/// "Prop", "Box", "Steel", ...: the names the dump shows.
std::string_view Name(DrawRole role);
std::string_view Name(DrawShape shape);
std::string_view Name(DrawMaterial material);

class Drawing final : public Component {
  GP_COMPONENT(Drawing)

  DrawRole role = DrawRole::Prop;
  DrawShape shape = DrawShape::Box;
  DrawMaterial material = DrawMaterial::Plain;
  /// The box the shape fills, in the object's own frame (props, the ring's mat).
  Vec3 size{1.f};
  Vec3 center{0.f};
  /// Whose looks a figure wears: a roster key ("W3", "E2"). A key the game's looks do not know
  /// (a fan's, a test body's) gets a made-up look, the same for the same key every time.
  std::string look;
  /// Tells apart things that share everything else (each effect's spray of sparks).
  int variant = 0;
  /// How far a hit's flash whitens the object now, 0..1 (a figure that has just been struck).
  float flash = 0.f;

  /// Sets the role, shape and material in one go, for the builders' one-liners.
  Drawing& As(DrawRole r, DrawShape s = DrawShape::Box, DrawMaterial m = DrawMaterial::Plain);
  /// Sets the box the shape fills.
  Drawing& Fills(Vec3 boxSize, Vec3 boxCenter = Vec3{0.f});

  static void Reflect(ClassInfo& c);
};

}  // namespace gp
