/*
 * Sets the bar to the played share of the clip: 3 of 12 gives 0.25.
 */
#include "services/video_playhead.h"

#include "platform/render/video_player.h"
#include "platform/ui/image.h"

namespace grapplore {

void VideoPlayhead::Update() {
  gp::VideoPlayer* v = video.Get();
  gp::Image* b = bar.Get();
  if (!v || !b) return;
  // A length of 0 gives an empty bar instead of a division by zero.
  b->SetFillAmount(v->length > 0 ? static_cast<float>(v->time() / v->length) : 0.f);
}

}  // namespace grapplore
