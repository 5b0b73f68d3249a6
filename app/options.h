#pragma once
// The command line of `grapplore`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/asset_root.h"

namespace CLI {
class App;
}

namespace grapplore {

struct RunOptions {
  bool headless = false;
  std::uint64_t seed = 1;
  /// Empty: the store lives in memory (in-process tests); the command line always fills it.
  std::filesystem::path dataDir;
  std::optional<std::filesystem::path> script;
  /// Real seconds per frame of the virtual clock.
  double dt = 1.0 / 60.0;
  std::optional<std::int64_t> frames;
  /// A JSON file laid over assets/settings.json (`--settings`).
  std::optional<std::filesystem::path> settings;
  /// The game's data: animation controllers and the rest of `assets/`.
  std::filesystem::path assetsDir = gp::AssetRoot::BuildDefault();
};

/// Options that later parts of the game add (autopilot, level, match count): each registers its
/// flags on the parser and stores what it reads in its own captured state.
using OptionsExtension = std::function<void(CLI::App&)>;

struct ParseOutcome {
  /// Set when the program should stop at once: 0 after --help/--version, 1 for a bad line.
  std::optional<int> exitCode;
  /// What to print: to stdout for help and version, to stderr for an error.
  std::string message;
};

/// $XDG_DATA_HOME/grapplore when XDG_DATA_HOME is an absolute path, else
/// ~/.local/share/grapplore (HOME, then the password database); empty when no home is known.
std::filesystem::path DefaultDataDir();

/// Fails with a message when `dt` is not a usable frame time (> 0 and <= 1 second).
std::optional<std::string> CheckFrameTime(double dt);

ParseOutcome ParseCommandLine(int argc, const char* const* argv, RunOptions& options,
                              const std::vector<OptionsExtension>& extensions = {});

std::string VersionText();

}  // namespace grapplore
