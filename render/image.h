#pragma once
// RGBA pictures: what a screenshot is, what a golden image is compared with.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace render {

struct Picture {
  int width = 0, height = 0;
  /// RGBA, rows top first.
  std::vector<std::uint8_t> pixels;
};

/// Writes a PNG; the error when it cannot.
std::optional<std::string> WritePng(const std::filesystem::path& file, const Picture& picture);
/// Reads a PNG (or any picture stb reads) as RGBA; null with `error` set when it cannot.
std::optional<Picture> ReadPng(const std::filesystem::path& file, std::string& error);

struct Difference {
  bool sameSize = true;
  /// Pixels where some channel differs by more than the tolerance.
  std::int64_t pixels = 0;
  int largest = 0;  // the largest channel difference seen
  /// Differing pixels in red over a faded copy of `expected`.
  Picture map;
};

/// Compares channel by channel; a pixel differs when one of its channels is off by more than
/// `channelTolerance`.
Difference Compare(const Picture& expected, const Picture& actual, int channelTolerance);

}  // namespace render
