/*
 * Composes a frame in a fixed order: clear, canvases behind the world, the world, then the overlay
 * canvases. The scissor stays on while the painters run, which keeps their output off the black
 * bars.
 */
#include "render/frame_painter.h"

#include "render/gl_util.h"
#include "render/letterbox.h"

namespace render {

FramePainter::FramePainter(const FontAtlas* font, const Looks* looks)
    : world_(std::make_unique<WorldPainter>()), ui_(std::make_unique<UiPainter>(font, looks)) {
  // Only the first failure is kept, and ok() reads the empty text as success.
  if (!world_->ok())
    error_ = "the world's shaders failed: " + world_->error();
  else if (!ui_->ok())
    error_ = "the canvas shaders failed: " + ui_->error();
}

void FramePainter::Draw(const gp::Engine& engine, const WorldView& world, gp::FrameSize size) {
  const Viewport v = LetterBox(size.width, size.height);
  glViewport(0, 0, size.width, size.height);
  glDisable(GL_SCISSOR_TEST);
  glClearStencil(0);
  // One clear when the picture fills the drawable: a scissored clear is a pass over its pixels.
  const bool bars = v.x != 0 || v.y != 0 || v.width != size.width || v.height != size.height;
  if (bars)
    glClearColor(0, 0, 0, 1);
  else
    glClearColor(world.sky.r, world.sky.g, world.sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glViewport(v.x, v.y, v.width, v.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(v.x, v.y, v.width, v.height);
  if (bars) {
    glClearColor(world.sky.r, world.sky.g, world.sky.b, 1);
    // Depth and stencil were already cleared across the whole drawable, so only the colour is
    // needed here.
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Canvases are laid out 1920 units wide, so a picture 960 pixels wide gives 0.5.
  const float pixelsPerUnit = static_cast<float>(v.width) / 1920.f;
  ui_->Draw(engine, pixelsPerUnit, UiPainter::Layer::BehindWorld, world.hasCamera);
  world_->Draw(world);
  ui_->Draw(engine, pixelsPerUnit, UiPainter::Layer::Overlay, world.hasCamera);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace render
