/*
 * Gives the drawing enums their text names and fills in a Drawing's settings. Each Name overload
 * passes its enum's integer value to NameIn, which reads the table for that enum, and Reflect
 * sends the same names to the dump. The setters return the component itself, so a builder can
 * chain As and Fills on one line.
 */
#include "platform/render/drawing.h"

#include <array>

namespace gp {
namespace {

// In the enums' order; the static_asserts hold the tables to the enums' lengths.
constexpr std::array<std::string_view, kDrawRoles> kRoleNames = {
    "Prop", "Ring", "Post", "Figure", "Crowd", "Marker", "Effect", "Scenery"};
constexpr std::array<std::string_view, kDrawShapes> kShapeNames = {
    "Box",    "Sphere", "Cylinder", "Cone", "Chair",   "Table",
    "Stairs", "Car",    "Fans",     "Lamp", "Platform"};
constexpr std::array<std::string_view, kDrawMaterials> kMaterialNames = {
    "Plain",      "Steel",         "Wood",        "Padding",      "RedCorner",
    "BlueCorner", "NeutralCorner", "PlayerSide",  "OpponentSide", "Spark",
    "KickSpark",  "ComboSpark",    "ChangeSpark", "Aisle",        "Curtain",
    "Barricade",  "Seats",         "Truss",       "CarPaint"};
// Each assert names its enum's last entry, so appending a value means changing the assert along
// with the count and the table. A table with too few names still compiles, its tail left as empty
// views.
static_assert(static_cast<int>(DrawRole::Scenery) + 1 == kDrawRoles);
static_assert(static_cast<int>(DrawShape::Platform) + 1 == kDrawShapes);
static_assert(static_cast<int>(DrawMaterial::CarPaint) + 1 == kDrawMaterials);

template <std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, int i) {
  // With 8 roles, 7 gives "Scenery" while 8 or -1 gives "unknown". The views point at string
  // literals, so they never dangle.
  return i >= 0 && i < static_cast<int>(N) ? names[static_cast<std::size_t>(i)] : "unknown";
}

}  // namespace

std::string_view Name(DrawRole role) {
  return NameIn(kRoleNames, static_cast<int>(role));
}
std::string_view Name(DrawShape shape) {
  return NameIn(kShapeNames, static_cast<int>(shape));
}
std::string_view Name(DrawMaterial material) {
  return NameIn(kMaterialNames, static_cast<int>(material));
}

// Left-out arguments are written too: As(role) alone puts the shape back to Box and the material
// to Plain.
Drawing& Drawing::As(DrawRole r, DrawShape s, DrawMaterial m) {
  role = r;
  shape = s;
  material = m;
  return *this;
}

// Without a second argument the center goes back to zero, whatever was set before.
Drawing& Drawing::Fills(Vec3 boxSize, Vec3 boxCenter) {
  size = boxSize;
  center = boxCenter;
  return *this;
}

void Drawing::Reflect(ClassInfo& c) {
  c.Computed<Drawing>("role", [](const Drawing& d) { return std::string(Name(d.role)); })
      .Computed<Drawing>("shape", [](const Drawing& d) { return std::string(Name(d.shape)); })
      .Computed<Drawing>("material", [](const Drawing& d) { return std::string(Name(d.material)); })
      .Field("size", &Drawing::size)
      .Field("center", &Drawing::center)
      .Field("look", &Drawing::look)
      .Field("variant", &Drawing::variant)
      .Field("flash", &Drawing::flash);
}

}  // namespace gp
