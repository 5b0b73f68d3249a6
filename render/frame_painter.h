#pragma once
// The picture of one frame, drawn the same by every front end: the desktop window and the
// browser each make their GL context, pump their input and hand the drawable's size here. All
// GL drawing lives in this folder's painters, fed by what the world reader gathered; a front
// end draws nothing of its own.
#include <memory>
#include <string>

#include "platform/render/render_backend.h"
#include "render/ui_painter.h"
#include "render/world_painter.h"
#include "render/world_reader.h"

namespace render {

class FontAtlas;
class Looks;

class FramePainter {
 public:
  /// Needs the context current; `font` (null: texts are not drawn) and `looks` must outlive it.
  FramePainter(const FontAtlas* font, const Looks* looks);
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  /// False when a shader failed to build; error() says which and why.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  /// The canvases behind the world, the world through the scene's camera, then the overlay
  /// canvases, letterboxed to 16:9 in `drawable` with black bars around.
  void Draw(const gp::Engine& engine, const WorldView& world, gp::FrameSize drawable);

  UiPainter& ui() { return *ui_; }
  const WorldPainter::Stats& worldStats() const { return world_->stats(); }

 private:
  std::unique_ptr<WorldPainter> world_;
  std::unique_ptr<UiPainter> ui_;
  std::string error_;
};

}  // namespace render
