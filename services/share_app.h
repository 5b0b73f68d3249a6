#pragma once
// Small platform hand-overs: sharing the game, the notification permission, a video that follows
// the game's pause.
#include <string>

#include "common/types.h"

namespace gp {
class VideoPlayer;
}

namespace grapplore {

class ShareApp : public gp::Component {
  GP_COMPONENT(ShareApp)

 public:
  std::string subject = "Grapplore";
  std::string body;  // a link to the game's store page (a setting)

  static void Reflect(gp::ClassInfo& c);
  void shareText();
};

class AndroidNotifications : public gp::Component {
  GP_COMPONENT(AndroidNotifications)

 public:
  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void RequestAuthorization();
};

class VideoPlayerController : public gp::Component {
  GP_COMPONENT(VideoPlayerController)

 public:
  gp::Ref<gp::VideoPlayer> videoPlayer;

  void Start() override;
  void Update() override;
};

}  // namespace grapplore
