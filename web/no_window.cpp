// The browser build's window until its WebGL front end comes: there is none, and a run goes on
// headless and says so. Nothing of the desktop front end is linked into this program, so the
// front end the window would own is only named here.
#include <spdlog/spdlog.h>

#include "app/window_front.h"
#include "render/world_reader.h"

namespace render {
class FrontEnd {};
}  // namespace render

namespace grapplore {

bool HasDisplay() {
  return false;
}

std::unique_ptr<GameWindow> GameWindow::Open(const RunOptions&) {
  spdlog::warn("this build has no window yet; the run goes on headless");
  return nullptr;
}

GameWindow::~GameWindow() = default;
void GameWindow::Hook(RunnerHooks&) {}
void GameWindow::Attach(Runner&) {}

std::optional<std::string> GameWindow::StartRecording(const std::filesystem::path&, double) {
  return "video recording is not available in the browser";
}
void GameWindow::RequestScreenshot(const std::filesystem::path&) {}
std::optional<std::string> GameWindow::TakeScreenshotResult() {
  return "no frame was drawn";
}

}  // namespace grapplore
