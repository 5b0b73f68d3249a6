#pragma once
// How the ring's posts and ropes stand over its mat, which the window draws from the posts alone:
// one description for the drawing and for what must keep clear of them (the match camera).
namespace gp::ring_dressing {

/// A post's top above the mat, and its width (the corner pad round it is wider).
inline constexpr float kPostAboveMat = 1.55f;
inline constexpr float kPostWidth = 0.16f, kPadWidth = 0.24f;
/// The corner pad's middle above the mat.
inline constexpr float kPadAboveMat = 0.85f;
/// The three ropes' heights above the mat, and their thickness.
inline constexpr float kRopesAboveMat[3] = {0.45f, 0.85f, 1.25f};
inline constexpr float kRopeThickness = 0.045f;

}  // namespace gp::ring_dressing
