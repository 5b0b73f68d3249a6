/*
 * Bakes a range of glyphs from a TrueType file into one coverage bitmap and answers layout
 * questions from it. The constructor does the file and baking work once and records a failure in
 * error_ instead of throwing. Afterwards Measure decodes UTF-8 into code points and adds up the
 * advances that Of looks up in glyphs_.
 */
#include "render/font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace render {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A bad lead byte, or a sequence cut off by the end of the text, costs one '?' and one byte,
    // so decoding resumes at the very next byte.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: for C3 A9, C3 & 1F gives 3, and (3 << 6) | 29
    // hex gives E9.
    char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xc0) != 0x80) good = false;
      cp = (cp << 6) | (d & 0x3f);
    }
    out.push_back(good ? cp : U'?');
    i += good ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

std::filesystem::path FontAtlas::Find() {
  static const char* kPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  std::error_code ec;
  for (const char* p : kPaths)
    if (std::filesystem::is_regular_file(p, ec)) return p;
  return {};
}

FontAtlas::FontAtlas(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error_ = "cannot read the font " + file.string();
    return;
  }
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
  // info points into ttf, so the buffer has to stay alive until the metrics are read below.
  stbtt_fontinfo info;
  if (ttf.empty() ||
      !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error_ = file.string() + " is not a TrueType font";
    return;
  }
  pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
  std::array<stbtt_bakedchar, kCount> baked{};
  const int rows = stbtt_BakeFontBitmap(ttf.data(), 0, kBakedHeight, pixels_.data(), width_,
                                        height_, kFirst, kCount, baked.data());
  if (rows == 0) {
    error_ = "no glyph of " + file.string() + " could be baked";
    return;
  }
  for (int i = 0; i < kCount; ++i) {
    const stbtt_bakedchar& b = baked[static_cast<std::size_t>(i)];
    Glyph& g = glyphs_[static_cast<std::size_t>(i)];
    g.u0 = b.x0 / static_cast<float>(width_);
    g.v0 = b.y0 / static_cast<float>(height_);
    g.u1 = b.x1 / static_cast<float>(width_);
    g.v1 = b.y1 / static_cast<float>(height_);
    g.xoff = b.xoff;
    g.yoff = b.yoff;
    g.width = static_cast<float>(b.x1 - b.x0);
    g.height = static_cast<float>(b.y1 - b.y0);
    g.advance = b.xadvance;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // The metrics come in the font's own units; the scale for the baked height turns them into baked
  // pixels.
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakedHeight);
  ascent_ = static_cast<float>(ascent) * scale;
  descent_ = static_cast<float>(descent) * scale;
  ok_ = true;
}

const Glyph& FontAtlas::Of(char32_t cp) const {
  // Replaced before the subtraction, so the index stays inside glyphs_: 'A' is 65 - 32 = 33, while
  // a newline becomes '?' at 31.
  if (cp < static_cast<char32_t>(kFirst) || cp >= static_cast<char32_t>(kFirst + kCount)) cp = U'?';
  return glyphs_[static_cast<std::size_t>(cp - kFirst)];
}

float FontAtlas::Measure(std::string_view utf8) const {
  float w = 0;
  for (char32_t c : DecodeUtf8(utf8)) w += Of(c).advance;
  return w;
}

}  // namespace render
