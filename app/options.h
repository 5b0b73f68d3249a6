#pragma once
// The command line of `grapplore`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset_root.h"

#include <CLI/CLI.hpp>

namespace grapplore {

struct InputLog;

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
  /// Print the state hash after every N frames (0: never) and at the end of the run.
  std::int64_t hashEvery = 0;
  std::optional<std::filesystem::path> recordInputs;
  /// A video of the window's frames, through the ffmpeg program (`--record FILE.mp4`).
  std::optional<std::filesystem::path> recordVideo;
  std::optional<std::filesystem::path> replay;
  /// The log `replay` names, once read; the runner plays it.
  std::shared_ptr<const InputLog> replayLog;
  bool seedGiven = false;
  bool dtGiven = false;
  /// The window's size in pixels, when there is a window.
  int windowWidth = 1280, windowHeight = 720;
};

/// "WxH" as a window size, or the message saying why not.
std::optional<std::string> ParseWindowSize(std::string_view text, int& width, int& height);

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

/// Frame times of the virtual clock: a tenth of a millisecond is finer than any display; below
/// it a run of seconds becomes billions of frames.
inline constexpr double kMinFrameTime = 0.0001;
inline constexpr double kMaxFrameTime = 1.0;

/// The most of a message that quotes outside text (a pasted token, a path).
inline constexpr std::size_t kLongestMessage = 300;

/// Fails with a message when `dt` is not a usable frame time (kMinFrameTime to kMaxFrameTime).
std::optional<std::string> CheckFrameTime(double dt);

/// A command-line check for a whole number from `lo` to `hi`, saying whether a bad value is not a
/// number or out of range, and quoting it cut to a readable length.
CLI::Validator WholeNumberIn(std::int64_t lo, std::int64_t hi);

ParseOutcome ParseCommandLine(int argc, const char* const* argv, RunOptions& options,
                              const std::vector<OptionsExtension>& extensions = {});

std::string VersionText();

}  // namespace grapplore
