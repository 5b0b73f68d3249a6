#pragma once
// The render phase of the frame: the engine's finished frame goes to the current backend.
#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/render/render_backend.h"

namespace gp {

/// Hands each finished frame to the current backend. Starts with the null backend; a window
/// front-end installs its own without the engine or the game knowing.
class RenderSystem : public EngineSystem {
 public:
  /// Last in the render phase, so whatever another system prepares for drawing is ready.
  static constexpr int kOrder = 1000;

  explicit RenderSystem(Engine& engine);

  int Order() const override { return kOrder; }
  void Render() override;

  /// Replaces (and destroys) the current backend; null puts the null backend back. The new one
  /// is told the last known size.
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& backend() const { return *backend_; }

  void Resize(FrameSize size);
  const std::optional<FrameSize>& size() const { return size_; }

 private:
  std::unique_ptr<RenderBackend> backend_;
  std::optional<FrameSize> size_;
};

}  // namespace gp
