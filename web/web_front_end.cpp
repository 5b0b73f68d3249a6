/*
 * Turns what happens on the page into engine input and finished engine frames into pixels on a
 * WebGL2 canvas. The html5.h callbacks leave the engine alone: they translate an event and queue
 * it on the FrontEnd passed as their user pointer. Pump then fits the drawing buffer to the page,
 * empties the queue into the input and pointer devices and updates gamepad and sound, while
 * DrawFrame, reached through CanvasBackend, reads the world and paints it. Open must succeed
 * before Attach registers the callbacks. A screenshot is asked for first, taken inside the next
 * DrawFrame, and its outcome is collected afterwards.
 */
#include "web/web_front_end.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "common/scene_names.h"
#include "platform/engine/asset_root.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "render/font.h"
#include "render/frame_painter.h"
#include "render/letterbox.h"
#include "web/dom_keys.h"
#include "web/sdl_web.h"

namespace render {
namespace {

constexpr double kMaxPixelRatio = 2.0;

// The backend the render system owns: it hands each finished frame to the canvas.
class CanvasBackend : public gp::RenderBackend {
 public:
  explicit CanvasBackend(FrontEnd& front) : front_(front) {}
  std::string_view Name() const override { return "webgl2"; }
  void RenderFrame(const gp::Engine& engine) override { front_.DrawFrame(engine); }

 private:
  // A plain reference to the object that made the backend, which the render system then owns. The
  // front-end therefore has to live as long as the engine may still render frames.
  FrontEnd& front_;
};

// The user pointer is the `this` that Attach gave when registering the callbacks, so the cast is
// right only for callbacks registered there.
FrontEnd& Front(void* user) {
  return *static_cast<FrontEnd*>(user);
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const std::string_view name = web::EngineKeyForDomKey(e->key);
  // Text comes from presses alone, so a release carries just the key name. A release of a key with
  // no engine name therefore has both parts empty and is left to the browser.
  std::string text = down ? web::TypedText(e->key, e->ctrlKey, e->altKey, e->metaKey) : "";
  if (name.empty() && text.empty()) return EM_FALSE;  // the browser's own (F5, F11, shortcuts)
  // A held key repeats its typing, not its press.
  Front(user).Queue(
      FrontEnd::KeyEvent{e->repeat ? std::string() : std::string(name), down, std::move(text)});
  return EM_TRUE;  // no scrolling by the arrows and the space bar, no going back by Backspace
}

// The canvas fills the page from its top-left corner, so page coordinates are the canvas's.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  // The DOM reports button 0 for a move as well, so this drops presses and releases of the other
  // buttons but lets moves through.
  if (e->button != 0) return EM_FALSE;
  const int phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0
                    : type == EMSCRIPTEN_EVENT_MOUSEUP ? 2
                                                       : 1;
  Front(user).Queue(
      FrontEnd::MouseEvent{phase, static_cast<float>(e->clientX), static_cast<float>(e->clientY)});
  // Only the press, heard on the canvas, is claimed. Moves and releases are heard on the whole
  // window and keep their default effect there.
  return phase == 0 ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? 0
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1
                    : type == EMSCRIPTEN_EVENT_TOUCHEND  ? 2
                                                         : 3;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that merely rest on the screen. If finger 7 rests while finger 8
    // lands, both are listed but only 8 is marked changed; without this test 7 would go down a
    // second time.
    if (!t.isChanged) continue;
    Front(user).Queue(FrontEnd::TouchEvent{phase, t.identifier, static_cast<float>(t.clientX),
                                           static_cast<float>(t.clientY)});
  }
  return EM_TRUE;  // no mouse events made up from the touches, no scrolling or zooming
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  Front(user).Queue(FrontEnd::VisibilityEvent{e->hidden != 0});
  return EM_FALSE;
}

}  // namespace

// Failure without a context returns before a FrontEnd exists; failure of the painter destroys the
// half-built one, whose destructor releases the context. A font that does not load is no failure:
// the painter gets null in its place and the game runs without texts.
std::unique_ptr<FrontEnd> FrontEnd::Open(const FrontEndConfig& config, std::string& error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  // The browser may discard the buffer's contents once a frame is shown, which is why DrawFrame
  // takes screenshots itself, straight after painting.
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(config.canvas.c_str(), &attrs);
  if (context <= 0) {
    error = "this browser offers no WebGL2 on " + config.canvas;
    return nullptr;
  }
  std::unique_ptr<FrontEnd> f(new FrontEnd());
  f->config_ = config;
  f->context_ = context;
  f->frameRate_ = FrameRate(config.frameSeconds);
  // GL calls go to whichever context is current, so this has to come before the painter is built
  // and before the glGetString calls below.
  emscripten_webgl_make_context_current(context);
  f->font_ = std::make_unique<FontAtlas>(config.fontFile);
  if (!f->font_->ok()) spdlog::error("{}; texts are not drawn", f->font_->error());
  f->painter_ =
      std::make_unique<FramePainter>(f->font_->ok() ? f->font_.get() : nullptr, config.looks);
  if (!f->painter_->ok()) {
    error = f->painter_->error();
    return nullptr;
  }
  spdlog::info("canvas {} on {} ({})", config.canvas,
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return f;
}

// The page's listeners hold a raw pointer to this object, so they are taken off before its parts
// are torn down. The targets and event kinds must match those registered in Attach, or a late
// event would reach a destroyed front-end.
FrontEnd::~FrontEnd() {
  if (const std::string rate = frameRate_.Summary(); !rate.empty())
    spdlog::info("canvas: {}", rate);
  const char* canvas = config_.canvas.c_str();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  gamepad_.reset();
  // The painter was given a raw pointer to the font, so it goes first. The context goes last,
  // after the objects that draw with it.
  painter_.reset();
  font_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(static_cast<int>(context_));
}

void FrontEnd::Attach(gp::Engine& engine) {
  engine.GetSystem<gp::RenderSystem>().SetBackend(std::make_unique<CanvasBackend>(*this));
  FollowCanvasSize(engine);
  if (const auto* root = engine.FindSystem<gp::AssetRoot>()) {
    auto library = std::make_unique<gp::PoseLibrary>();
    // Kept only when the directory loads; otherwise library_ stays null, and DrawFrame passes that
    // null on to the world reader.
    if (library->LoadDirectory(root->dir() / "poses")) library_ = std::move(library);
  }
  audio_ = gp::InstallSdlAudio(engine);
  auto pad = std::make_unique<gp::Gamepad>(engine);
  std::string error;
  if (pad->Init(error))
    gamepad_ = std::move(pad);
  else
    spdlog::info("no gamepad support ({})", error);
  // Both callbacks look at gamepad_ on each call instead of capturing it, so with no gamepad
  // support they answer false: no widget is hidden and no selection shown.
  painter_->ui().SetHidden(
      [this](const gp::GameObject& o) { return gamepad_ && gamepad_->HidesWidget(o); });
  painter_->ui().SetShowSelection([this] { return gamepad_ && gamepad_->lastInputWasGamepad(); });
  const char* canvas = config_.canvas.c_str();
  // Keys on the whole page; the mouse goes down on the picture but may be let go anywhere.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
}

// Compares the page's size with the last one on every call, so no resize event is needed. If the
// size cannot be read, the previous sizes stay in force.
void FrontEnd::FollowCanvasSize(gp::Engine& engine) {
  double w = 0, h = 0;
  if (emscripten_get_element_css_size(config_.canvas.c_str(), &w, &h) != EMSCRIPTEN_RESULT_SUCCESS)
    return;
  cssWidth_ = w;
  cssHeight_ = h;
  // Sharp to the pixel up to twice the page's size; a phone that packs three pixels into each
  // of the page's would draw more than twice as many for a picture no one sees sharper.
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
  // A page of 390 by 844 at a device ratio of 3 is clamped to 2 and gets a buffer of 780 by 1688.
  // The lower bound of 1 keeps a collapsed canvas from asking for an empty buffer.
  const gp::FrameSize size{std::max(1, static_cast<int>(std::lround(w * ratio))),
                           std::max(1, static_cast<int>(std::lround(h * ratio)))};
  // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
  // must stop here.
  if (size == drawable_) return;
  drawable_ = size;
  emscripten_set_canvas_element_size(config_.canvas.c_str(), size.width, size.height);
  engine.GetSystem<gp::RenderSystem>().Resize(size);
}

// The order matters: the size is settled first because the pointer mappings below use it, and the
// gamepad is updated once, after the whole batch of events.
void FrontEnd::Pump(gp::Engine& engine) {
  FollowCanvasSize(engine);
  gp::Input& input = engine.GetSystem<gp::Input>();
  // Made on the first call and kept, bound to that engine's input, so presses and fingers carry
  // over from one frame to the next.
  if (!pointers_) pointers_.emplace(input);
  const int cssW = static_cast<int>(std::lround(cssWidth_));
  const int cssH = static_cast<int>(std::lround(cssHeight_));
  // Event positions are in page units while the buffer is in device pixels, so the mapping needs
  // both sizes. Presses use this unclamped form; moves and releases use the clamped one, since a
  // drag may end outside the picture.
  auto canvasAt = [&](float x, float y) {
    return WindowToCanvas(x, y, cssW, cssH, drawable_.width, drawable_.height);
  };
  auto clampedAt = [&](float x, float y) {
    return WindowToCanvasClamped(x, y, cssW, cssH, drawable_.width, drawable_.height);
  };
  std::vector<PageEvent> events;
  // Swapping empties the queue before the events are handled, so one queued meanwhile waits for
  // the next call and cannot disturb the loop.
  events.swap(events_);
  if (gamepad_) {
    std::vector<SDL_Event> pads;
    web::PollGamepads(&pads);
    for (const SDL_Event& e : pads) gamepad_->HandleEvent(e);
  }
  for (const PageEvent& event : events) {
    // A tap or a click brings the touch controls back after the gamepad hid them.
    if (gamepad_ &&
        (std::holds_alternative<MouseEvent>(event) || std::holds_alternative<TouchEvent>(event)))
      gamepad_->NotePointer();
    if (const auto* k = std::get_if<KeyEvent>(&event)) {
      // Typing reaches the game through its input, so a recorded run replays it.
      if (!k->text.empty()) input.PushText(k->text);
      // OnKey leaves the name empty for a held key's repeats, so those add text above without
      // pressing the key again.
      if (!k->key.empty()) input.SetKey(k->key, k->down);
    } else if (const auto* m = std::get_if<MouseEvent>(&event)) {
      if (m->phase == 0)
        pointers_->MouseDown(canvasAt(m->x, m->y));
      else if (m->phase == 1)
        pointers_->MouseMove(clampedAt(m->x, m->y));
      else
        pointers_->MouseUp(clampedAt(m->x, m->y));
    } else if (const auto* t = std::get_if<TouchEvent>(&event)) {
      switch (t->phase) {
        case 0:
          pointers_->FingerDown(t->finger, canvasAt(t->x, t->y));
          break;
        case 1:
          pointers_->FingerMove(t->finger, clampedAt(t->x, t->y));
          break;
        case 2:
          pointers_->FingerUp(t->finger, clampedAt(t->x, t->y));
          break;
        default:
          // A cancelled touch drops the fingers together, whichever one the event names.
          pointers_->CancelFingers();
          break;
      }
    } else if (const auto* v = std::get_if<VisibilityEvent>(&event)) {
      // Repeats of the known state are skipped, so the engine hears only real changes; hidden_
      // starts false, so a first report of a visible page does nothing.
      if (v->hidden == hidden_) continue;
      hidden_ = v->hidden;
      // A hidden page is a phone's app in the background.
      engine.SetApplicationPaused(hidden_);
    }
  }
  if (gamepad_) gamepad_->Update();
  if (audio_) audio_->UpdateListener();
  web::KeepSoundGoing(config_.frameSeconds);
}

void FrontEnd::DrawFrame(const gp::Engine& engine) {
  // Returning here leaves a requested screenshot pending, which TakeScreenshotResult then reports
  // as no frame drawn.
  if (drawable_.width <= 0 || drawable_.height <= 0) return;
  ReadOptions read{config_.looks, 16.f / 9.f, library_.get()};
  const WorldView world = ReadWorld(engine, read);
  painter_->Draw(engine, world, drawable_);
  // The drawing buffer is only there until the frame is handed to the page: read it now.
  if (screenshotPending_ && screenshot_) {
    screenshotPending_ = false;
    screenshotResult_ = WritePng(*screenshot_, ReadPixels());
    if (screenshotResult_) spdlog::error("screenshot: {}", *screenshotResult_);
    screenshot_.reset();
  }
  if (++framesDrawn_ == 1) spdlog::info("first frame drawn");
  if (!menuShown_ && engine.activeSceneName() == grapplore::scene_names::MainMenu) {
    menuShown_ = true;
    spdlog::info("main menu shown");
  }
  frameRate_.Shown(emscripten_get_now() / 1000.0);
}

// Only notes the request; the next DrawFrame writes the file. A second request before that frame
// replaces the first, and an earlier result is dropped.
void FrontEnd::RequestScreenshot(const std::filesystem::path& file) {
  screenshot_ = file;
  screenshotResult_.reset();
  screenshotPending_ = true;
}

// Call it after the frame that should be captured: a request still pending is given up with an
// error. An empty answer means that no error is waiting, which is also the case when nothing was
// requested.
std::optional<std::string> FrontEnd::TakeScreenshotResult() {
  if (screenshotPending_) {
    screenshotPending_ = false;
    screenshot_.reset();
    return "no frame was drawn";
  }
  auto r = std::move(screenshotResult_);
  // A moved-from optional still counts as holding a value, so without the reset the next call
  // would report a blank error.
  screenshotResult_.reset();
  return r;
}

Picture FrontEnd::ReadPixels() const {
  const gp::FrameSize size = drawable_;
  Picture p{size.width, size.height, {}};
  const std::size_t stride = static_cast<std::size_t>(size.width) * 4;
  p.pixels.resize(stride * static_cast<std::size_t>(size.height));
  std::vector<std::uint8_t> rows(p.pixels.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL hands over the bottom row first, and the picture wants the top first. With a height of 3,
  // rows 0, 1 and 2 are copied from 2, 1 and 0.
  for (int y = 0; y < size.height; ++y)
    std::copy_n(rows.data() + static_cast<std::size_t>(size.height - 1 - y) * stride, stride,
                p.pixels.data() + static_cast<std::size_t>(y) * stride);
  // Bytes 3, 7, 11 and so on are the alpha values; they are set to opaque whatever the read
  // returned.
  for (std::size_t i = 3; i < p.pixels.size(); i += 4) p.pixels[i] = 255;
  return p;
}

}  // namespace render
