#pragma once
// What a sprite name looks like. The scenes name pictures ("button_punch", "wrestler_3",
// "loading_bar_fill"); each is drawn from a PNG in the assets' sprites folder when there is one,
// else from a generated shape with a label or a portrait, never from a missing-texture box.
#include <string>
#include <string_view>

#include "platform/engine/math.h"

namespace render {

enum class SpriteKind {
  Plain,
  Rounded,
  Ellipse,
  Ring,
  Gradient,
  Portrait,
  Bar,
  Texture,
  /// A locked thing's cover: the thing stays visible under a shade (round for a portrait, with
  /// a padlock of its own since nothing else on it says it is locked).
  Shade,
  Padlock,
  /// A chosen thing's rim: a glow round a portrait, a frame round a card.
  Outline,
  Tick,
  /// A five-pointed star: an outline for one not given, solid for one given.
  Star,
  /// Three stripes, told apart by the name's number.
  Flag,
};

struct SpriteStyle {
  SpriteKind kind = SpriteKind::Plain;
  /// Multiplied with the image's own colour.
  gp::Vec4 tint{1.f};
  /// Drawn on buttons and badges, upper case.
  std::string label;
  /// Corner radius as a fraction of the shorter side.
  float radius = 0.18f;
  /// Filled rather than outlined (a star).
  bool solid = false;
};

/// The generated look of a sprite name (Texture is decided by the caller, who knows the files).
SpriteStyle StyleOf(std::string_view sprite);

/// "next_level" and "NextLevel" -> "NEXT LEVEL".
std::string Humanize(std::string_view name);

}  // namespace render
