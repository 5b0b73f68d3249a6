#pragma once
// The browser's window: a WebGL2 context on the page's canvas, the render backend that draws
// each finished frame into it with the desktop's painters, and the page's events (keys, mouse,
// touch, visibility, resizing) into the engine. In this build it is render::FrontEnd, in the
// desktop window's place behind the game's window.
//
// The canvas fills the page; its drawing buffer follows the page's size times the device pixel
// ratio, and the painters letterbox the picture to 16:9 inside it. The page's events arrive
// between frames; they are kept and handed to the engine before the next frame, as the
// desktop's are polled then.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "media/audio_mixer.h"
#include "media/gamepad.h"
#include "media/poses.h"
#include "platform/engine/math.h"
#include "platform/input/pointer_devices.h"
#include "platform/render/render_backend.h"
#include "render/frame_rate.h"
#include "render/image.h"
#include "render/world_reader.h"

namespace gp {
class Engine;
}

namespace render {

class FontAtlas;
class FramePainter;

struct FrontEndConfig {
  /// Real seconds a frame lasts: the pace kept when the display's rate is not the game's.
  double frameSeconds = 1.0 / 60.0;
  /// The game's looks; must outlive the front-end.
  const Looks* looks = nullptr;
  /// The packaged DejaVu font (never the system's: the page has none).
  std::filesystem::path fontFile;
  /// The page's canvas, as html5.h names targets.
  std::string canvas = "#canvas";
};

class FrontEnd {
 public:
  /// Makes the WebGL2 context on the canvas; null with `error` set when the browser has none.
  static std::unique_ptr<FrontEnd> Open(const FrontEndConfig& config, std::string& error);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  /// Puts this canvas's backend on the engine's render system and starts taking the page's
  /// events for it.
  void Attach(gp::Engine& engine);
  /// Hands the events since the last frame to the engine and follows the canvas's size; call
  /// before each frame.
  void Pump(gp::Engine& engine);
  /// Draws the engine's current state; the backend calls it at the end of every frame.
  void DrawFrame(const gp::Engine& engine);

  void RequestScreenshot(const std::filesystem::path& file);
  std::optional<std::string> TakeScreenshotResult();
  /// The last frame drawn, read back (rows top first).
  Picture ReadPixels() const;

  gp::FrameSize drawableSize() const { return drawable_; }
  /// The gamepad, when one may be used (null otherwise).
  gp::Gamepad* gamepad() const { return gamepad_.get(); }
  const FrameRate& frameRate() const { return frameRate_; }
  std::int64_t framesDrawn() const { return framesDrawn_; }

  // ---- the page's events, kept until the next Pump
  struct KeyEvent {
    std::string key;
    bool down;
    std::string text;
  };
  struct MouseEvent {
    int phase;  // 0 down, 1 move, 2 up
    float x, y;
  };
  struct TouchEvent {
    int phase;  // 0 down, 1 move, 2 up, 3 cancelled
    long finger;
    float x, y;
  };
  struct VisibilityEvent {
    bool hidden;
  };
  using PageEvent = std::variant<KeyEvent, MouseEvent, TouchEvent, VisibilityEvent>;
  void Queue(PageEvent event) { events_.push_back(std::move(event)); }

 private:
  FrontEnd() = default;
  void FollowCanvasSize(gp::Engine& engine);

  FrontEndConfig config_;
  std::intptr_t context_ = 0;
  std::unique_ptr<FontAtlas> font_;
  std::unique_ptr<FramePainter> painter_;
  std::unique_ptr<gp::PoseLibrary> library_;
  std::unique_ptr<gp::Gamepad> gamepad_;
  gp::SdlAudioBackend* audio_ = nullptr;
  std::optional<gp::PointerDevices> pointers_;
  std::vector<PageEvent> events_;
  gp::FrameSize drawable_{0, 0};
  double cssWidth_ = 0, cssHeight_ = 0;
  bool hidden_ = false;
  std::optional<std::filesystem::path> screenshot_;
  std::optional<std::string> screenshotResult_;
  bool screenshotPending_ = false;
  std::int64_t framesDrawn_ = 0;
  bool menuShown_ = false;
  FrameRate frameRate_{1.0 / 60.0};
};

}  // namespace render
