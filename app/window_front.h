#pragma once
// The game's window: the desktop front-end with the roster's looks, hooked into the runner so
// that its events reach the engine before every frame and scripts can take screenshots.
#include <memory>

#include "app/runner.h"
#include "app/video_record.h"

namespace render {
class FrontEnd;
class Looks;
}  // namespace render

namespace grapplore {

/// A display is there to open a window on: X11, Wayland, or a video driver SDL is told to use
/// (offscreen drawing needs no display).
bool HasDisplay();

/// The roster's looks as the front-end reads them.
std::unique_ptr<render::Looks> MakeGameLooks();

class GameWindow : public FrameCapture {
 public:
  /// The window for a run that is not headless; null, with the reason logged, when none can be
  /// opened (the run then goes on headless).
  static std::unique_ptr<GameWindow> Open(const RunOptions& options);
  ~GameWindow() override;

  /// Feeds the window's events in before every frame the runner steps, and offers screenshots.
  void Hook(RunnerHooks& hooks);
  /// Draws the runner's engine from now on.
  void Attach(Runner& runner);

  render::FrontEnd& frontEnd() { return *front_; }
  /// Every frame drawn from now on goes into `file` at `fps`; the error when it cannot.
  std::optional<std::string> StartRecording(const std::filesystem::path& file, double fps);

  void RequestScreenshot(const std::filesystem::path& file) override;
  std::optional<std::string> TakeScreenshotResult() override;

 private:
  GameWindow() = default;
  std::unique_ptr<render::Looks> looks_;
  std::unique_ptr<render::FrontEnd> front_;
  std::unique_ptr<VideoRecorder> video_;
};

}  // namespace grapplore
