#include "services/share_app.h"

#include "platform/render/video_player.h"
#include "platform/services/platform_links.h"

namespace grapplore {

void ShareApp::Reflect(gp::ClassInfo& c) {
  c.Method("shareText", &ShareApp::shareText);
}

void ShareApp::shareText() {
  engine().GetSystem<gp::PlatformLinks>().ShareText(subject, body);
}

void AndroidNotifications::Reflect(gp::ClassInfo& c) {
  c.Method("RequestAuthorization", &AndroidNotifications::RequestAuthorization);
}

void AndroidNotifications::Start() {
  RequestAuthorization();
}

void AndroidNotifications::RequestAuthorization() {
  gp::PlatformLinks& links = engine().GetSystem<gp::PlatformLinks>();
  if (links.NotificationPermissionGranted()) {
    spdlog::info("[AndroidNotifications] POST_NOTIFICATIONS permission already granted");
    return;
  }
  links.RequestNotificationPermission();
}

void VideoPlayerController::Start() {
  if (!videoPlayer) videoPlayer = GetComponent<gp::VideoPlayer>();
}

void VideoPlayerController::Update() {
  gp::VideoPlayer* video = videoPlayer.Get();
  if (!video) return;
  if (Time().timeScale() != 0.f)
    video->SetPlaybackSpeed(1.f);
  else if (!video->isPlaying())
    video->SetPlaybackSpeed(0.f);
}

}  // namespace grapplore
