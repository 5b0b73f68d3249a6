/*
 * Owns the SDL window and its GL context, and ties them to the engine. Open builds the window,
 * context and painters; Attach then registers the backend through which the engine asks for each
 * picture, along with audio, gamepad and poses. Pump turns SDL events into engine input, and
 * DrawFrame reads the world, paints it, swaps and waits for the next beat. Both record their
 * timings in the same struct, and a screenshot requested between frames is taken by the next
 * DrawFrame.
 */
#include "render/front_end.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <spdlog/spdlog.h>

#include "platform/engine/asset_root.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "render/font.h"
#include "render/frame_painter.h"
#include "render/input_pump.h"

namespace render {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Seconds on SDL's high-resolution counter: the limiter's beat and the frame-rate tally.
double CounterSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Time spent asleep or blocked does not count here, so set beside the wall clock it separates work
// from waiting.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The backend the render system owns: it hands each finished frame to the window.
class WindowBackend : public gp::RenderBackend {
 public:
  static constexpr std::string_view kName = "opengl";
  explicit WindowBackend(FrontEnd& front) : front_(front) {}
  std::string_view Name() const override { return kName; }
  void RenderFrame(const gp::Engine& engine) override { front_.DrawFrame(engine); }

 private:
  // Only a reference, so the front end must outlive the engine's use of this backend.
  FrontEnd& front_;
};

}  // namespace

// Members are destroyed in reverse order, so the painter goes before the font it points to. All of
// it must be released while the context still exists.
struct FrontEnd::Gl {
  std::unique_ptr<FontAtlas> font;
  std::unique_ptr<FramePainter> frame;
  GLsync inFlight = nullptr;  // the last picture handed to a software rasterizer
};

// Each failure fills the error and returns null. Once the object exists, its destructor undoes
// whatever had been set up by then.
std::unique_ptr<FrontEnd> FrontEnd::Open(const FrontEndConfig& config, std::string& error) {
  // Touches are handled as touches; SDL must not turn them into mouse clicks or back.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<FrontEnd> f(new FrontEnd());
  f->config_ = config;
  f->frameRate_ = FrameRate(config.frameSeconds);
  f->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // SDL falls back to drawing into memory when no display answers; a player would see nothing.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // Setting SDL_VIDEODRIVER to offscreen is accepted as a deliberate choice; ending up there
  // without asking is an error.
  if ((f->driver_ == "offscreen" || f->driver_ == "dummy") && !(asked && f->driver_ == asked)) {
    error = "no display answered";
    return nullptr;
  }
  // These attributes only affect windows and contexts created afterwards, so they come before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  f->window_ = SDL_CreateWindow(
      config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
      config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!f->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  f->context_ = SDL_GL_CreateContext(f->window_);
  if (!f->context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(f->window_, f->context_);
  // The version query needs a current context. It returns ten times the major version plus the
  // minor, so 33 means 3.3.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
  // Vsync only where the display's rate is the game's: elsewhere the limiter keeps the pace, so
  // a 144 Hz screen does not play the game faster.
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(f->window_);
  const double wanted = 1.0 / config.frameSeconds;
  // The tolerance of 1 Hz lets a display reporting 59 serve a game that wants 60. A refused swap
  // interval leaves vsync off, and the limiter takes over.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 &&
      std::abs(mode.refresh_rate - wanted) <= 1.0)
    f->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  if (!f->vsync_) SDL_GL_SetSwapInterval(0);
  // Nobody watches an offscreen window: it draws as fast as it can.
  f->paced_ = f->driver_ != "offscreen";

  f->gl_ = std::make_unique<Gl>();
  const std::filesystem::path fontFile = FontAtlas::Find();
  // A missing font only costs the texts: the painter accepts a null pointer. Failed shaders,
  // below, end the start-up.
  if (fontFile.empty()) {
    spdlog::error("no DejaVu font found (install fonts-dejavu-core); texts are not drawn");
  } else {
    f->gl_->font = std::make_unique<FontAtlas>(fontFile);
    if (!f->gl_->font->ok()) spdlog::error("{}; texts are not drawn", f->gl_->font->error());
  }
  f->gl_->frame = std::make_unique<FramePainter>(f->gl_->font.get(), config.looks);
  if (!f->gl_->frame->ok()) {
    error = f->gl_->frame->error();
    return nullptr;
  }
  // The renderer's name tells whether Mesa draws on the CPU, in which case DrawFrame limits how
  // many pictures can queue up.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  f->softwareGl_ =
      renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
  spdlog::info("window {}x{} on {} ({}, {}), {}", config.width, config.height, f->driver_, renderer,
               reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               f->vsync_ ? "vsync" : (f->paced_ ? "paced by the limiter" : "unpaced"));
  return f;
}

// Also runs for a front end that Open gave up on halfway, so each step checks that its object
// exists. The order matters: GL objects go while their context is current, then the context, the
// window, and SDL's video last.
FrontEnd::~FrontEnd() {
  if (const std::string rate = frameRate_.Summary(); !rate.empty())
    spdlog::info("window: {}", rate);
  gamepad_.reset();
  if (context_) {
    SDL_GL_MakeCurrent(window_, context_);
    if (gl_ && gl_->inFlight) glDeleteSync(gl_->inFlight);
    gl_.reset();
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Call after a successful Open, since it uses the painters made there. The backend and the
// callbacks set here hold on to this object.
void FrontEnd::Attach(gp::Engine& engine) {
  auto& render = engine.GetSystem<gp::RenderSystem>();
  render.SetBackend(std::make_unique<WindowBackend>(*this));
  render.Resize(drawableSize());
  if (const auto* root = engine.FindSystem<gp::AssetRoot>()) {
    auto library = std::make_unique<gp::PoseLibrary>();
    // The library is kept only if it loaded; otherwise the pointer stays null, and the world
    // reader is handed that null.
    if (library->LoadDirectory(root->dir() / "poses")) library_ = std::move(library);
  }
  audio_ = gp::InstallSdlAudio(engine);
  auto pad = std::make_unique<gp::Gamepad>(engine);
  std::string error;
  // A gamepad that fails to start is dropped, so a non-null pointer elsewhere means it works.
  if (pad->Init(error))
    gamepad_ = std::move(pad);
  else
    spdlog::info("no gamepad support ({})", error);
  gl_->frame->ui().SetHidden(
      [this](const gp::GameObject& o) { return gamepad_ && gamepad_->HidesWidget(o); });
  gl_->frame->ui().SetShowSelection([this] { return gamepad_ && gamepad_->lastInputWasGamepad(); });
}

// Measured in pixels, while windowSize is in the units of mouse events. On a high-density display
// a 1280x720 window may have a 2560x1440 drawable.
gp::FrameSize FrontEnd::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

gp::FrameSize FrontEnd::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void FrontEnd::ToggleFullscreen() {
  // Desktop fullscreen keeps the display's mode and stretches the window over it, so the size
  // change arrives as an ordinary window event.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    spdlog::warn("fullscreen is not available: {}", SDL_GetError());
}

// Only notes the wish; DrawFrame writes the file. A second request before that frame replaces the
// first.
void FrontEnd::RequestScreenshot(const std::filesystem::path& file) {
  screenshot_ = file;
  screenshotResult_.reset();
  screenshotPending_ = true;
}

// Empty means that no error is waiting; a text says what went wrong. Asking before a frame was
// drawn cancels the request. Taking the result clears it, so an error is reported once.
std::optional<std::string> FrontEnd::TakeScreenshotResult() {
  if (screenshotPending_) {
    screenshotPending_ = false;
    screenshot_.reset();
    return "no frame was drawn";
  }
  auto r = std::move(screenshotResult_);
  screenshotResult_.reset();
  return r;
}

void FrontEnd::Pump(gp::Engine& engine) {
  const auto start = Clock::now();
  const double cpuStart = ThreadCpuSeconds();
  gp::Input& input = engine.GetSystem<gp::Input>();
  if (!pointers_) pointers_.emplace(input);
  gp::PointerDevices& pointers = *pointers_;
  const gp::FrameSize win = windowSize(), drawable = drawableSize();
  auto canvasAt = [&](float x, float y) {
    return WindowToCanvas(x, y, win.width, win.height, drawable.width, drawable.height);
  };
  // Moves and releases use this clamped mapping, so a drag that leaves the picture still has a
  // place on the canvas. Presses use the plain one above.
  auto clampedAt = [&](float x, float y) {
    return WindowToCanvasClamped(x, y, win.width, win.height, drawable.width, drawable.height);
  };
  auto pause = [&](bool paused) {
    // Minimising can bring both a minimised and a focus-lost event; the engine hears only of a
    // real change.
    if (paused == pausedByFocus_) return;
    pausedByFocus_ = paused;
    engine.SetApplicationPaused(paused);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The gamepad sees each event first, and what it consumes goes no further.
    if (gamepad_ && gamepad_->HandleEvent(e)) continue;
    // Real mouse or finger use is reported to the gamepad as pointer input. Motion that SDL
    // derived from a touch is left out.
    if (gamepad_ && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
                     (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID)))
      gamepad_->NotePointer();
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        engine.Quit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            engine.GetSystem<gp::RenderSystem>().Resize(drawableSize());
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            pause(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            // Only a window that had the player's attention can lose it.
            if (hadFocus_) pause(true);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // Auto-repeat is dropped, so a held key reaches the game as one press and one release.
        if (down && e.key.repeat) break;
        const SDL_Keycode key = e.key.keysym.sym;
        // F11 and F12 belong to the window: both press and release stop here and never reach the
        // game.
        if (key == SDLK_F11) {
          if (down) ToggleFullscreen();
          break;
        }
        if (key == SDLK_F12) {
          if (down) {
            const auto file = config_.screenshotDir /
                              ("grapplore-" + std::to_string(engine.Time().frameCount()) + ".png");
            RequestScreenshot(file);
            spdlog::info("screenshot to {}", file.string());
          }
          break;
        }
        // Typing reaches the game through its input, so a recorded run replays it.
        if (down && key == SDLK_BACKSPACE) input.PushText(std::string(1, gp::Input::kBackspace));
        // Keys without an engine name are ignored.
        const std::string_view name = EngineKeyName(key);
        if (!name.empty()) input.SetKey(name, down);
        break;
      }
      case SDL_TEXTINPUT:
        input.PushText(e.text.text);
        break;
      // Touch reaches the game as fingers of its own; SDL's copies of it as a mouse are dropped.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          pointers.MouseDown(
              canvasAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          pointers.MouseMove(
              clampedAt(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          pointers.MouseUp(
              clampedAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_FINGERDOWN:
        // SDL gives finger positions as fractions of the window, so 0.5 across a 1280 wide window
        // becomes 640 before the mapping.
        pointers.FingerDown(e.tfinger.fingerId,
                            canvasAt(e.tfinger.x * static_cast<float>(win.width),
                                     e.tfinger.y * static_cast<float>(win.height)));
        break;
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const gp::Vec2 at = clampedAt(e.tfinger.x * static_cast<float>(win.width),
                                      e.tfinger.y * static_cast<float>(win.height));
        if (e.type == SDL_FINGERUP)
          pointers.FingerUp(e.tfinger.fingerId, at);
        else
          pointers.FingerMove(e.tfinger.fingerId, at);
        break;
      }
      default:
        break;
    }
  }
  if (gamepad_) gamepad_->Update();
  if (audio_) audio_->UpdateListener();
  times_.pumpSeconds = Seconds(start, Clock::now());
  times_.pumpCpuSeconds = ThreadCpuSeconds() - cpuStart;
}

// Reads the back buffer, so it must run after drawing and before the swap, with the context
// current.
Picture FrontEnd::ReadPixels() const {
  const gp::FrameSize size = drawableSize();
  Picture p{size.width, size.height, {}};
  p.pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  std::vector<std::uint8_t> rows(p.pixels.size());
  glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  const std::size_t stride = static_cast<std::size_t>(size.width) * 4;
  // GL delivers the bottom row first, while the picture starts at the top: at height 720, output
  // row 0 is copied from row 719.
  for (int y = 0; y < size.height; ++y)
    std::copy_n(rows.data() + static_cast<std::size_t>(size.height - 1 - y) * stride, stride,
                p.pixels.data() + static_cast<std::size_t>(y) * stride);
  // Blending leaves arbitrary alpha in the frame, which would turn into see-through spots in the
  // image, so each pixel is made opaque.
  for (std::size_t i = 3; i < p.pixels.size(); i += 4) p.pixels[i] = 255;
  return p;
}

void FrontEnd::DrawFrame(const gp::Engine& engine) {
  const auto start = Clock::now();
  const double cpuStart = ThreadCpuSeconds();
  SDL_GL_MakeCurrent(window_, context_);
  const gp::FrameSize size = drawableSize();
  ReadOptions read{config_.looks, 16.f / 9.f, library_.get()};
  // Everything the world painter needs is gathered here, before any drawing, which lets reading
  // and drawing be timed apart.
  WorldView world = ReadWorld(engine, read);
  const auto readDone = Clock::now();

  gl_->frame->Draw(engine, world, size);
  times_.worldDrawCalls = gl_->frame->worldStats().drawCalls;
  times_.worldTriangles = gl_->frame->worldStats().triangles;
  const auto drawn = Clock::now();

  // The back buffer's content is undefined after a swap, so the picture is taken before it.
  if (screenshotPending_ && screenshot_) {
    screenshotPending_ = false;
    screenshotResult_ = WritePng(*screenshot_, ReadPixels());
    if (screenshotResult_) spdlog::error("screenshot: {}", *screenshotResult_);
    screenshot_.reset();
  }
  if (softwareGl_) KeepOnePictureInFlight();
  // The hook runs while the finished frame is still in the back buffer.
  if (afterDraw_) afterDraw_();
  SDL_GL_SwapWindow(window_);
  const auto swapped = Clock::now();
  lastWorld_ = std::move(world);
  times_.readSeconds = Seconds(start, readDone);
  times_.drawSeconds = Seconds(readDone, drawn);
  // Taken before Pace, so the total includes the swap but not the limiter's wait.
  times_.totalSeconds = Seconds(start, swapped);
  times_.drawCpuSeconds = ThreadCpuSeconds() - cpuStart;
  if (++times_.framesDrawn == 1) spdlog::info("first frame drawn");
  Pace();
  // A frame that built a scene waits on the load, not on the game's pace.
  const bool sceneLoaded = engine.sceneLoadCount() != sceneLoadsSeen_;
  // Comparing load counts marks the frame once, however many scenes were built since the last one.
  sceneLoadsSeen_ = engine.sceneLoadCount();
  // Tallied after the wait, so the gaps are those between paced frames.
  frameRate_.Shown(CounterSeconds(), sceneLoaded);
}

// Mesa's software rasterizer only starts on a picture when something asks for it, and nothing
// does on an offscreen surface: left alone it gathers frame upon frame and then draws them all
// in one frame seconds long. The picture is handed over as soon as it is described and drawn
// while the next one is read and described, and the frame waits for the one before it, so at
// most one is ever behind.
void FrontEnd::KeepOnePictureInFlight() {
  if (gl_->inFlight) {
    // Waits in slices of 100 ms, given in nanoseconds, until the fence signals or the wait fails;
    // only a timeout goes round again.
    while (glClientWaitSync(gl_->inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 100'000'000) ==
           GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(gl_->inFlight);
  }
  // The fence follows this picture's commands, and the flush sends them off without waiting for
  // them.
  gl_->inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
}

void FrontEnd::Pace() {
  if (!paced_ || vsync_) return;
  const double period = config_.frameSeconds;
  const double now = CounterSeconds();
  // At 60 frames a second the beat restarts once a frame is over 16.7 ms late. A smaller delay is
  // made up: 5 ms late means no wait now and about 11.7 ms to the next beat.
  if (nextFrameAt_ == 0 || now > nextFrameAt_ + period) {
    // First frame, or too far behind to catch up: start the beat again from here.
    nextFrameAt_ = now + period;
    return;
  }
  const double wait = nextFrameAt_ - now;
  // Sleep may overrun, so it stops about a millisecond short and the loop below spins through the
  // rest. A wait of 10 ms sleeps for about 9.
  if (wait > 0.002) SDL_Delay(static_cast<std::uint32_t>((wait - 0.001) * 1000.0));
  while (CounterSeconds() < nextFrameAt_) {
  }
  // Stepping from the planned time rather than from now keeps small overruns from adding up.
  nextFrameAt_ += period;
}

}  // namespace render
