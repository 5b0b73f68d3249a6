/*
 * Finds a material's colour by using its enum value as an index into a constant table. A
 * compile-time check ties each row to its index, so the lookup needs no search, only a bounds
 * test.
 */
#include "render/materials.h"

#include <array>

namespace render {
namespace {

using gp::DrawMaterial;

struct Row {
  DrawMaterial material;
  gp::Vec4 colour;
};
// In the enum's order, so a material is its own index; the check below keeps it so.
constexpr std::array<Row, gp::kDrawMaterials> kColours = {{
    {DrawMaterial::Plain, {0.45f, 0.45f, 0.5f, 1}},
    {DrawMaterial::Steel, {0.6f, 0.62f, 0.66f, 1}},
    {DrawMaterial::Wood, {0.55f, 0.38f, 0.22f, 1}},
    {DrawMaterial::Padding, {0.2f, 0.2f, 0.24f, 1}},
    {DrawMaterial::RedCorner, {0.8f, 0.1f, 0.1f, 1}},
    {DrawMaterial::BlueCorner, {0.1f, 0.2f, 0.8f, 1}},
    {DrawMaterial::NeutralCorner, {0.9f, 0.9f, 0.9f, 1}},
    {DrawMaterial::PlayerSide, {0.2f, 0.9f, 0.3f, 1}},
    {DrawMaterial::OpponentSide, {0.95f, 0.2f, 0.15f, 1}},
    {DrawMaterial::Spark, {1.f, 0.85f, 0.3f, 1}},
    {DrawMaterial::KickSpark, {1.f, 0.5f, 0.15f, 1}},
    {DrawMaterial::ComboSpark, {0.6f, 0.45f, 1.f, 1}},
    {DrawMaterial::ChangeSpark, {0.3f, 0.9f, 1.f, 1}},
    {DrawMaterial::Aisle, {0.32f, 0.1f, 0.14f, 1}},
    {DrawMaterial::Curtain, {0.42f, 0.08f, 0.2f, 1}},
    {DrawMaterial::Barricade, {0.1f, 0.1f, 0.13f, 1}},
    {DrawMaterial::Seats, {0.24f, 0.1f, 0.13f, 1}},
    {DrawMaterial::Truss, {0.3f, 0.3f, 0.34f, 1}},
    {DrawMaterial::CarPaint, {0.75f, 0.08f, 0.1f, 1}},
}};

// A row missing at the end is zero-filled, so its material reads 0 and differs from its index.
// Swapped rows fail too: Wood placed at 1 holds 2.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < kColours.size(); ++i)
    if (static_cast<std::size_t>(kColours[i].material) != i) return false;
  return true;
}
static_assert(InOrder(), "the colour table follows gp::DrawMaterial's order");

}  // namespace

gp::Vec4 MaterialColour(DrawMaterial material) {
  const auto i = static_cast<std::size_t>(material);
  // Wood is 2 and gives 0.55, 0.38, 0.22; a value past the last row falls back to row 0, Plain.
  return i < kColours.size() ? kColours[i].colour : kColours[0].colour;
}

}  // namespace render
