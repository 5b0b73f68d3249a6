// The game's window in the browser: the page's canvas through web_front_end, in the desktop
// window's place behind the runner.
#include <emscripten/emscripten.h>

#include <spdlog/spdlog.h>

#include "app/window_front.h"
#include "platform/engine/engine.h"
#include "platform/services/platform_links.h"
#include "render/world_reader.h"
#include "web/web_front_end.h"

namespace grapplore {

// A page always has its canvas.
bool HasDisplay() {
  return true;
}

std::unique_ptr<GameWindow> GameWindow::Open(const RunOptions& options) {
  std::unique_ptr<GameWindow> w(new GameWindow());
  w->looks_ = MakeGameLooks();
  render::FrontEndConfig config;
  config.frameSeconds = options.dt;
  config.looks = w->looks_.get();
  config.fontFile = options.assetsDir / "fonts" / "DejaVuSans-Bold.ttf";
  std::string error;
  w->front_ = render::FrontEnd::Open(config, error);
  if (!w->front_) {
    spdlog::warn("the canvas could not be drawn on ({}); running headless", error);
    return nullptr;
  }
  return w;
}

GameWindow::~GameWindow() = default;

void GameWindow::Hook(RunnerHooks& hooks) {
  auto before = std::move(hooks.beforeFrame);
  hooks.beforeFrame = [this, before](Runner& runner) {
    front_->Pump(runner.engine());
    if (before) before(runner);
  };
  hooks.capture = this;
}

void GameWindow::Attach(Runner& runner) {
  gp::Engine& engine = runner.engine();
  front_->Attach(engine);
  // Pages open in a new tab (window.open); shared text goes to the clipboard when the page may
  // write it.
  auto& links = engine.GetSystem<gp::PlatformLinks>();
  links.SetDesktop(true);
  links.SetClipboard([](const std::string& text) {
    // clang-format off
    return EM_ASM_INT({
      if (typeof navigator == 'undefined' || !navigator.clipboard) return 0;
      navigator.clipboard.writeText(UTF8ToString($0)).catch(function() {});
      return 1;
    }, text.c_str()) != 0;
    // clang-format on
  });
}

std::optional<std::string> GameWindow::StartRecording(const std::filesystem::path&, double) {
  return "video recording is not available in the browser (record with the desktop build's "
         "--record)";
}

void GameWindow::RequestScreenshot(const std::filesystem::path& file) {
  front_->RequestScreenshot(file);
}

std::optional<std::string> GameWindow::TakeScreenshotResult() {
  return front_->TakeScreenshotResult();
}

}  // namespace grapplore
