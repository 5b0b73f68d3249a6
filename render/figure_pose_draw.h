#pragma once
// A posed figure (media/figure_pose.h) as the window draws it: each part a rounded limb in the
// wrestler's own colours.
#include <vector>

#include "media/figure_pose.h"
#include "render/draw_list.h"
#include "render/figure.h"

namespace render {

/// Appends the figure's solids: limbs as cylinders with rounded joints, the head with its hair,
/// trunks on the pelvis, boots on the feet.
void AddPosedFigure(const FigureLook& look, const gp::PosedFigure& figure, std::vector<Solid>& out);

/// The same figure in blocks, one along each part's bone and a ball for the head: for the crowd,
/// far off and many, at a tenth of the triangles.
void AddPosedBlocks(const FigureLook& look, const gp::PosedFigure& figure, std::vector<Solid>& out);

}  // namespace render
