#pragma once
// What the fuzz targets share: the game's log stays quiet (libFuzzer's own output is what
// counts), and the loaders that read a file get the input as a file of this process's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <spdlog/spdlog.h>

namespace gp::fuzz {

inline void QuietLog() {
  static const bool quiet = [] {
    spdlog::set_level(spdlog::level::off);
    return true;
  }();
  (void)quiet;
}

/// Writes the input over `<tmp>/grapplore-fuzz-<kind>-<pid>.json` and names that file.
inline std::filesystem::path InputAsFile(const std::string& kind, const std::uint8_t* data,
                                         std::size_t size) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("grapplore-fuzz-" + kind + "-" + std::to_string(getpid()) + ".json");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file;
}

}  // namespace gp::fuzz
