/*
 * Moves RGBA pictures between memory and disk through stb and measures how far two of them differ.
 * A failed read or write comes back as text for the caller to show, while a comparison reports its
 * result as counts plus a picture of the differences.
 */
#include "render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>

namespace render {

std::optional<std::string> WritePng(const std::filesystem::path& file, const Picture& p) {
  // stb takes the dimensions on faith, so a buffer of any other size would have it read past the
  // end.
  if (p.width <= 0 || p.height <= 0 ||
      p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4)
    return "no picture to write";
  std::error_code ec;
  // The error code is not looked at: without the directory the write below fails and reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), p.width, p.height, 4, p.pixels.data(), p.width * 4))
    return "cannot write " + file.string();
  return std::nullopt;
}

std::optional<Picture> ReadPng(const std::filesystem::path& file, std::string& error) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!data) {
    error = "cannot read " + file.string() + ": " + stbi_failure_reason();
    return std::nullopt;
  }
  // The pixels are copied before stb's buffer is freed; widening w first keeps the product out of
  // int.
  Picture p{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::ptrdiff_t>(w) * h * 4)};
  stbi_image_free(data);
  return p;
}

Difference Compare(const Picture& expected, const Picture& actual, int tolerance) {
  Difference d;
  if (expected.width != actual.width || expected.height != actual.height) {
    d.sameSize = false;
    // Without a common size there is no pixel pairing, so the larger area counts as differing and
    // the map stays empty.
    d.pixels = static_cast<std::int64_t>(
        std::max(expected.width * expected.height, actual.width * actual.height));
    return d;
  }
  d.map = expected;
  for (std::size_t i = 0; i + 3 < expected.pixels.size(); i += 4) {
    int worst = 0;
    for (std::size_t c = 0; c < 4; ++c)
      worst = std::max(worst, std::abs(int(expected.pixels[i + c]) - int(actual.pixels[i + c])));
    d.largest = std::max(d.largest, worst);
    if (worst > tolerance) {
      ++d.pixels;
      d.map.pixels[i] = 255;
      d.map.pixels[i + 1] = 0;
      d.map.pixels[i + 2] = 0;
    } else {
      // Matching pixels are squeezed from 0..255 into 160..223, pale enough for the red to stand
      // out.
      for (std::size_t c = 0; c < 3; ++c)
        d.map.pixels[i + c] = static_cast<std::uint8_t>(d.map.pixels[i + c] / 4 + 160);
    }
    d.map.pixels[i + 3] = 255;
  }
  return d;
}

}  // namespace render
