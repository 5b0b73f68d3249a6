/*
 * Forwards frames and sizes to a backend that is never null, since the constructor and SetBackend
 * both fall back to the null one; Render therefore needs no check.
 */
#include "platform/render/render_system.h"

#include "platform/engine/log.h"

namespace gp {

RenderSystem::RenderSystem(Engine& engine)
    : EngineSystem(engine), backend_(std::make_unique<NullRenderBackend>()) {}

void RenderSystem::Render() {
  backend_->RenderFrame(engine());
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  if (!backend) backend = std::make_unique<NullRenderBackend>();
  backend_ = std::move(backend);
  spdlog::info("rendering with the {} backend", backend_->Name());
  if (size_) backend_->Resize(*size_);
}

void RenderSystem::Resize(FrameSize size) {
  // A refused size leaves the last good one in size_ for backends installed later.
  if (size.width <= 0 || size.height <= 0) {
    spdlog::warn("ignoring a drawable size of {}x{}", size.width, size.height);
    return;
  }
  size_ = size;
  backend_->Resize(size);
}

}  // namespace gp
