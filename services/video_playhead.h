#pragma once
// The bar under a video screen that shows how far its clip has played.
#include "common/types.h"

namespace gp {
class Image;
class VideoPlayer;
}  // namespace gp

namespace grapplore {

class VideoPlayhead : public gp::Component {
  GP_COMPONENT(VideoPlayhead)

 public:
  gp::Ref<gp::VideoPlayer> video;
  gp::Ref<gp::Image> bar;

  void Update() override;
};

}  // namespace grapplore
