#pragma once
// The colours of the drawing contract's material classes (platform/render/drawing.h): the
// window's half of it, kept as one table so a new material is one row.
#include "platform/engine/math.h"
#include "platform/render/drawing.h"

namespace render {

/// The colour `material` is drawn in; a material without a row here is drawn plain.
gp::Vec4 MaterialColour(gp::DrawMaterial material);

}  // namespace render
