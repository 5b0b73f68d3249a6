#pragma once
// Text from a baked atlas of DejaVu Sans Bold (fonts-dejavu-core): Latin-1, enough for every
// text the game shows.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace render {

/// One glyph's place in the atlas and on the line, in atlas pixels.
struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, 0..1, v down
  float xoff = 0, yoff = 0;              // from the pen to the glyph's top-left, y down
  float width = 0, height = 0;
  float advance = 0;
};

class FontAtlas {
 public:
  static constexpr int kFirst = 32;
  static constexpr int kCount = 224;  // up to U+00FF
  /// The pixel height the atlas is baked at; text of other sizes is scaled from it.
  static constexpr float kBakedHeight = 48.f;

  /// Bakes the atlas from a TrueType file; ok() is false (and `error()` says why) when the file
  /// cannot be read or is not a font.
  explicit FontAtlas(const std::filesystem::path& file);

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// One byte of coverage per pixel, row 0 at the top.
  const std::vector<unsigned char>& pixels() const { return pixels_; }
  /// Above and below the baseline, in baked pixels (descent negative).
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }

  /// The glyph for a code point; unknown ones come out as '?'.
  const Glyph& Of(char32_t codePoint) const;
  /// Width of one line in baked pixels.
  float Measure(std::string_view utf8) const;

  /// The first font of the list that exists, or an empty path.
  static std::filesystem::path Find();

 private:
  bool ok_ = false;
  std::string error_;
  int width_ = 1024, height_ = 512;
  std::vector<unsigned char> pixels_;
  std::array<Glyph, kCount> glyphs_{};
  float ascent_ = 0, descent_ = 0;
};

/// Code points of UTF-8 text; a malformed byte reads as '?'.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace render
