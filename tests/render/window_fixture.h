#pragma once
// Runs the game's scenes through the runner with the desktop window, drawn offscreen by Mesa,
// or headless; and compares pictures with the golden images beside this file.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "app/window_front.h"
#include "render/image.h"
#include "tests/support/match_scripts.h"

namespace grapplore::test {

/// A whole game run, with or without a window.
class GameRun {
 public:
  /// With `window`, an offscreen window of `width` x `height`; ok() is false when none opened.
  /// `settings`, when given, is laid over the game's settings (`--settings`).
  GameRun(bool window, int width = 480, int height = 270, std::uint64_t seed = 1,
          std::optional<std::filesystem::path> settings = {});
  ~GameRun();

  bool ok() const { return !wantWindow_ || window_ != nullptr; }
  Runner& runner() { return *runner_; }
  GameWindow* window() { return window_.get(); }
  /// Runs the script's lines; the error text ("line: message") when one fails.
  std::string Run(const std::string& script);

 private:
  bool wantWindow_;
  std::unique_ptr<GameWindow> window_;  // outlives the runner, whose backend draws into it
  std::unique_ptr<Runner> runner_;
};

/// Where the golden images are, and where differing pictures are written.
std::filesystem::path GoldenDir();
std::filesystem::path OutputDir();

/// Compares the PNG at `actualFile` with golden/<name>.png: a pixel differs when a channel is
/// off by more than 40, and at most 1 % of the pixels may differ. On a difference
/// <name>-actual.png and <name>-diff.png are written to OutputDir(). With
/// GRAPPLORE_UPDATE_GOLDENS=1 in the environment the golden is replaced instead.
::testing::AssertionResult MatchesGolden(const std::string& name,
                                         const std::filesystem::path& actualFile);

}  // namespace grapplore::test
