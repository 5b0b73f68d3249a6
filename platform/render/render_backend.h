#pragma once
// What draws the game. A backend reads the engine at the end of each frame and never writes it,
// so a run plays out the same whether a window draws it or nothing does.
#include <cstdint>
#include <optional>
#include <string_view>

namespace gp {

class Engine;

/// The drawable area a window offers, in pixels.
struct FrameSize {
  int width = 0;
  int height = 0;
  bool operator==(const FrameSize&) const = default;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// For the log and for drivers that ask what is drawing.
  virtual std::string_view Name() const = 0;
  /// The drawable area changed; also sent once on installation when the size is known.
  virtual void Resize(FrameSize size) {}
  /// Draws the frame the engine has just finished.
  virtual void RenderFrame(const Engine& engine) = 0;
};

/// The headless backend: draws nothing, counts the frames it was asked to draw.
class NullRenderBackend : public RenderBackend {
 public:
  static constexpr std::string_view kName = "null";

  std::string_view Name() const override { return kName; }
  void Resize(FrameSize size) override { size_ = size; }
  void RenderFrame(const Engine& engine) override { ++framesRendered_; }

  std::int64_t framesRendered() const { return framesRendered_; }
  const std::optional<FrameSize>& size() const { return size_; }

 private:
  std::int64_t framesRendered_ = 0;
  std::optional<FrameSize> size_;
};

}  // namespace gp
