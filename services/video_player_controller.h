#pragma once
// A video that follows the game's pause.
#include "common/types.h"

namespace gp {
class VideoPlayer;
}

namespace grapplore {

class VideoPlayerController : public gp::Component {
  GP_COMPONENT(VideoPlayerController)

 public:
  gp::Ref<gp::VideoPlayer> videoPlayer;

  void Start() override;
  void Update() override;
};

}  // namespace grapplore
