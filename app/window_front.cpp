/*
 * Connects a desktop window to the runner, or reports that none can be had. Open builds the looks
 * and then the front-end that draws with them, and returns null if there is no display or the
 * front-end fails. Hook and Attach then tie the window to a runner: events are pumped before each
 * frame, and screenshot requests pass straight through to the front-end. Recording copies each
 * drawn picture back and hands it to the recorder.
 */
#include "app/window_front.h"

#include <cstdlib>
#include <string>

#include <spdlog/spdlog.h>

#include "platform/engine/engine.h"
#include "render/front_end.h"

namespace grapplore {

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

std::unique_ptr<GameWindow> GameWindow::Open(const RunOptions& options) {
  if (!HasDisplay()) {
    spdlog::info("no display found; running headless");
    return nullptr;
  }
  std::unique_ptr<GameWindow> w(new GameWindow());
  w->looks_ = MakeGameLooks();
  render::FrontEndConfig config;
  config.width = options.windowWidth;
  config.height = options.windowHeight;
  config.frameSeconds = options.dt;
  // The front-end gets a bare pointer, so the looks stay owned by the window; declared before
  // front_, they are destroyed after it.
  config.looks = w->looks_.get();
  config.screenshotDir =
      options.dataDir.empty() ? std::filesystem::path(".") : options.dataDir / "screenshots";
  std::string error;
  w->front_ = render::FrontEnd::Open(config, error);
  if (!w->front_) {
    spdlog::warn("the window could not be opened ({}); running headless", error);
    return nullptr;
  }
  return w;
}

GameWindow::~GameWindow() = default;

void GameWindow::Hook(RunnerHooks& hooks) {
  auto before = std::move(hooks.beforeFrame);
  // Wraps the hook already there instead of replacing it: events go in first, then the earlier
  // hook runs. The lambda holds this, so the window must outlive the hooks.
  hooks.beforeFrame = [this, before](Runner& runner) {
    front_->Pump(runner.engine());
    if (before) before(runner);
  };
  hooks.capture = this;
}

void GameWindow::Attach(Runner& runner) {
  front_->Attach(runner.engine());
}

std::optional<std::string> GameWindow::StartRecording(const std::filesystem::path& file,
                                                      double fps) {
  const gp::FrameSize size = front_->drawableSize();
  std::string error;
  video_ = VideoRecorder::Start(file, size.width, size.height, fps, error);
  if (!video_) return error;
  // Set only once video_ is known to exist, so the callback needs no null check.
  front_->SetAfterDraw([this] {
    const render::Picture p = front_->ReadPixels();
    video_->AddFrame(p.pixels.data(), p.width, p.height);
  });
  return std::nullopt;
}

void GameWindow::RequestScreenshot(const std::filesystem::path& file) {
  front_->RequestScreenshot(file);
}

std::optional<std::string> GameWindow::TakeScreenshotResult() {
  return front_->TakeScreenshotResult();
}

}  // namespace grapplore
