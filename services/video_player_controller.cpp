/*
 * Sets the playback speed from the time scale each frame.
 */
#include "services/video_player_controller.h"

#include "platform/render/video_player.h"

namespace grapplore {

void VideoPlayerController::Start() {
  if (!videoPlayer) videoPlayer = GetComponent<gp::VideoPlayer>();
}

void VideoPlayerController::Update() {
  gp::VideoPlayer* video = videoPlayer.Get();
  if (!video) return;
  // Any nonzero scale gives normal speed: at 0.5 the video still plays at 1.
  if (Time().timeScale() != 0.f)
    video->SetPlaybackSpeed(1.f);
  else if (!video->isPlaying())
    video->SetPlaybackSpeed(0.f);
}

}  // namespace grapplore
