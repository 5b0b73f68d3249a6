/*
 * Tallies the gaps between shown frames as they arrive, keeping only running totals and maxima, so
 * memory does not grow with the length of a run.
 */
#include "render/frame_rate.h"

#include <algorithm>

#include <spdlog/fmt/fmt.h>

namespace render {

void FrameRate::Shown(double now, bool sceneLoaded) {
  // Covers this frame and the next; another load meanwhile starts the two again.
  if (sceneLoaded) loadFramesLeft_ = 2;
  const bool loading = loadFramesLeft_ > 0;
  if (loading) --loadFramesLeft_;
  if (frames_++ == 0) {
    first_ = last_ = now;
    return;
  }
  // A clock reading that steps back counts as no gap.
  const double gap = std::max(0.0, now - last_);
  slowest_ = std::max(slowest_, gap);
  if (!loading) slowestPlayed_ = std::max(slowestPlayed_, gap);
  if (gap > lateAfterSeconds()) ++late_;
  last_ = std::max(last_, now);
}

double FrameRate::fps() const {
  const double span = seconds();
  // Gaps are counted, not frames: 61 frames over one second are 60 fps.
  return span > 0 ? static_cast<double>(frames_ - 1) / span : 0.0;
}

std::string FrameRate::Summary() const {
  if (frames_ < 2) return {};
  return fmt::format(
      "{} frames shown in {:.1f} s: {:.1f} fps; slowest frame {:.1f} ms ({:.1f} ms apart from "
      "scene loads), {} later than {:.1f} ms",
      frames_, seconds(), fps(), slowestSeconds() * 1000.0, slowestPlayedSeconds() * 1000.0, late_,
      lateAfterSeconds() * 1000.0);
}

}  // namespace render
