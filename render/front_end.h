#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, the render backend that
// draws each finished frame into it, the input pump, pausing on focus loss, resizing, the
// fullscreen toggle (F11), screenshots (F12 and the script's) and the frame limiter.
//
// The game keeps its own clock: every frame is the runner's fixed frame time, and the limiter
// only holds the loop to that pace in real time, so a window plays the same match as a headless
// run with the same seed and inputs.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/audio_mixer.h"
#include "media/gamepad.h"
#include "media/poses.h"
#include "platform/input/pointer_devices.h"
#include "platform/render/render_backend.h"
#include "render/figure.h"
#include "render/frame_rate.h"
#include "render/image.h"
#include "render/letterbox.h"
#include "render/world_reader.h"

struct SDL_Window;

namespace gp {
class Engine;
}

namespace render {

struct FrontEndConfig {
  int width = 1280, height = 720;
  /// Real seconds a frame lasts: the pace the limiter keeps when vsync cannot.
  double frameSeconds = 1.0 / 60.0;
  /// The game's looks; must outlive the front-end.
  const Looks* looks = nullptr;
  /// Where F12 writes its pictures.
  std::filesystem::path screenshotDir = ".";
  std::string title = "Grapplore";
};

/// Time spent in the last drawn frame, for benchmarks and the log.
struct FrameTimes {
  double readSeconds = 0;   // the world and canvas read from the engine
  double drawSeconds = 0;   // GL calls, to the end of the frame's commands
  double totalSeconds = 0;  // with the swap
  double pumpSeconds = 0;   // the window's events, the gamepad and the listener, before the frame
  /// This thread's CPU time in the drawing and in the pump (the wall times above include waits
  /// for the rasterizer and time lost to other threads).
  double drawCpuSeconds = 0, pumpCpuSeconds = 0;
  /// The world's draw calls and triangles (before culling) in the last frame.
  int worldDrawCalls = 0;
  long worldTriangles = 0;
  std::int64_t framesDrawn = 0;
};

class FrontEnd {
 public:
  /// Opens the window and its context; null with `error` set when there is no display or no
  /// OpenGL 3.3.
  static std::unique_ptr<FrontEnd> Open(const FrontEndConfig& config, std::string& error);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  /// Puts this window's backend on the engine's render system and tells it the size.
  void Attach(gp::Engine& engine);
  /// The gamepad, when SDL's controller support started (null otherwise).
  gp::Gamepad* gamepad() const { return gamepad_.get(); }
  /// Feeds the window's events into the engine; call before each frame.
  void Pump(gp::Engine& engine);
  /// The window was closed by the player.
  bool closed() const { return closed_; }

  /// The next frame drawn is written to `file`.
  void RequestScreenshot(const std::filesystem::path& file);
  /// After that frame: null when it was written, else the error (also when no frame was drawn).
  std::optional<std::string> TakeScreenshotResult();

  /// Runs after each frame is drawn, before it is shown (ReadPixels sees it).
  void SetAfterDraw(std::function<void()> afterDraw) { afterDraw_ = std::move(afterDraw); }
  /// Paces frames in real time (on by default; off for offscreen drawing and benchmarks).
  void SetPaced(bool paced) { paced_ = paced; }

  /// Draws the engine's current state; the backend calls it at the end of every frame.
  void DrawFrame(const gp::Engine& engine);
  /// The last frame drawn, read back from the window (rows top first).
  Picture ReadPixels() const;

  const FrameTimes& times() const { return times_; }
  /// The frames shown so far; logged when the window closes.
  const FrameRate& frameRate() const { return frameRate_; }
  /// What the last frame drew of the world.
  const WorldView& lastWorld() const { return lastWorld_; }
  gp::FrameSize drawableSize() const;
  gp::FrameSize windowSize() const;
  bool vsync() const { return vsync_; }
  const std::string& driver() const { return driver_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  struct Gl;
  FrontEnd() = default;
  void ToggleFullscreen();
  void Pace();
  void KeepOnePictureInFlight();

  FrontEndConfig config_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<Gl> gl_;
  std::unique_ptr<gp::PoseLibrary> library_;
  std::function<void()> afterDraw_;
  std::unique_ptr<gp::Gamepad> gamepad_;
  gp::SdlAudioBackend* audio_ = nullptr;
  std::string driver_;
  bool vsync_ = false;
  bool softwareGl_ = false;  // Mesa drawing on the CPU
  bool paced_ = true;
  bool closed_ = false;
  bool hadFocus_ = false, pausedByFocus_ = false;
  std::optional<std::filesystem::path> screenshot_;
  std::optional<std::string> screenshotResult_;
  bool screenshotPending_ = false;
  std::optional<gp::PointerDevices> pointers_;  // made at the first pump, for the engine's input
  double nextFrameAt_ = 0;
  FrameTimes times_;
  FrameRate frameRate_{1.0 / 60.0};
  std::uint64_t sceneLoadsSeen_ = 0;  // the engine's scene loads at the last frame shown
  WorldView lastWorld_;
};

}  // namespace render
