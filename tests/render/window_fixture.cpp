/*
 * Sets up one whole game run and judges its pictures. The constructor turns its arguments into
 * runner options, opens the offscreen window if one is wanted, and starts the runner; scripts then
 * go to that same runner, so a later script carries on from where the earlier one stopped.
 * Screenshots written by such scripts are handed by path to the golden comparison, which passes,
 * fails with a report, or replaces the golden.
 */
#include "tests/render/window_fixture.h"

#include <spdlog/fmt/fmt.h>

#include <generated/test_paths.h>

#include "scenes/scenes.h"

namespace grapplore::test {

GameRun::GameRun(bool window, int width, int height, std::uint64_t seed,
                 std::optional<std::filesystem::path> settings)
    : wantWindow_(window) {
  RunOptions options;
  options.seed = seed;
  options.settings = std::move(settings);
  options.headless = !window;
  options.windowWidth = width;
  options.windowHeight = height;
  RunnerHooks hooks;
  hooks.registerScenes = [](gp::Engine& e) { RegisterScenes(e); };
  // A headless run skips this block, so window_ stays null and the environment is left alone.
  if (window) {
    // Mesa draws into memory: no display needed, nothing shown.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Two of llvmpipe's threads are plenty for these small pictures, and leave the other tests
    // their cores.
    setenv("LP_NUM_THREADS", "2", 0);
    window_ = GameWindow::Open(options);
    // Leaves runner_ null too, so ok() has to be checked before Run() or runner() is used.
    if (!window_) return;
    // The order matters: the window adds to the hooks before they are moved into the runner, and
    // is attached once the runner exists but before it starts.
    window_->Hook(hooks);
  }
  runner_ = std::make_unique<Runner>(options, std::move(hooks));
  if (window_) window_->Attach(*runner_);
  runner_->Start();
}

GameRun::~GameRun() {
  runner_.reset();
  window_.reset();
}

std::string GameRun::Run(const std::string& script) {
  const ParsedScript parsed = ParseScript(script);
  // An empty result means success, which is why the tests compare it with "".
  if (auto error = runner_->RunScript(parsed))
    return fmt::format("{}: {}", error->line, error->message);
  return {};
}

std::filesystem::path GoldenDir() {
  return GRAPPLORE_GOLDEN_DIR;
}

std::filesystem::path OutputDir() {
  return GRAPPLORE_RENDER_OUTPUT;
}

::testing::AssertionResult MatchesGolden(const std::string& name,
                                         const std::filesystem::path& actualFile) {
  constexpr int kChannelTolerance = 40;
  // In a 480x270 picture this is 1296 of 129600 pixels: 1296 differing pixels pass, 1297 fail.
  constexpr double kPixelShare = 0.01;
  std::string error;
  // Read before the update branch, so a missing or unreadable screenshot cannot replace a golden.
  auto actual = render::ReadPng(actualFile, error);
  if (!actual) return ::testing::AssertionFailure() << error;
  const auto golden = GoldenDir() / (name + ".png");
  const char* update = std::getenv("GRAPPLORE_UPDATE_GOLDENS");
  // Returns before the golden is read, so a new picture needs no golden beforehand. Values other
  // than "1" leave the comparison on.
  if (update && std::string(update) == "1") {
    if (auto bad = render::WritePng(golden, *actual)) return ::testing::AssertionFailure() << *bad;
    return ::testing::AssertionSuccess() << "updated " << golden;
  }
  const std::string regenerate =
      "if the change is meant, regenerate with: GRAPPLORE_UPDATE_GOLDENS=1 ctest -R RenderGolden "
      "(in the build directory), then look at the new pictures in tests/render/golden";
  auto expected = render::ReadPng(golden, error);
  if (!expected) return ::testing::AssertionFailure() << error << "; " << regenerate;
  const render::Difference d = render::Compare(*expected, *actual, kChannelTolerance);
  const double share =
      static_cast<double>(d.pixels) / std::max(1, expected->width * expected->height);
  // Pictures of different sizes fail whatever the share, and get no difference map.
  if (d.sameSize && share <= kPixelShare) return ::testing::AssertionSuccess();
  const auto actualOut = OutputDir() / (name + "-actual.png");
  const auto diffOut = OutputDir() / (name + "-diff.png");
  render::WritePng(actualOut, *actual);
  if (d.sameSize) render::WritePng(diffOut, d.map);
  return ::testing::AssertionFailure()
         << name << ": "
         << (d.sameSize ? fmt::format("{} pixels ({:.2f} %) differ, by up to {}", d.pixels,
                                      share * 100, d.largest)
                        : fmt::format("the picture is {}x{}, the golden {}x{}", actual->width,
                                      actual->height, expected->width, expected->height))
         << "; wrote " << actualOut << (d.sameSize ? " and " + diffOut.string() : "") << "; "
         << regenerate;
}

}  // namespace grapplore::test
