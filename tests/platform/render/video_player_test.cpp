/*
 * Drives a video player through a headless engine by stepping frames and reading its playhead,
 * with no wall clock involved. The clip is given a length of 4 seconds, so the expected positions
 * can be worked out from frame count, time scale and playback speed.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/render/video_player.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

// Frames that make one second of game time at time scale 1.
constexpr int kVideoSecond = 60;

struct Screen {
  Headless h;
  VideoPlayer* v = nullptr;
  explicit Screen(bool loop = false) {
    h.LoadScene("S", [&](Engine& e) {
      v = e.CreateObject("Screen")->AddComponent<VideoPlayer>();
      v->clip = "intro";
      v->length = 4.0;
      v->isLooping = loop;
    });
  }
};

TEST(VideoPlayer, TimeAdvancesByGameTimeTimesPlaybackSpeed) {
  struct Step {
    float timeScale, speed;
    int frames;
    double expectedTime;  // playhead after this step
  };
  // Steps build on each other: each adds frames / 60 * timeScale * speed. The second adds 0.5 * 2
  // = 1 to reach 2.0; the last would reach 2.5 + 3 = 5.5 and is held at the length, 4.0.
  const std::vector<Step> steps = {
      {1.f, 1.f, kVideoSecond, 1.0},     {1.f, 2.f, kVideoSecond / 2, 2.0},
      {0.f, 1.f, kVideoSecond, 2.0},  // a paused game holds the video
      {0.5f, 1.f, kVideoSecond, 2.5},    {1.f, 0.f, kVideoSecond, 2.5},
      {1.f, 1.f, 3 * kVideoSecond, 4.0},  // the end: clamped
  };
  Screen s;
  EXPECT_TRUE(s.v->isPlaying()) << "plays on awake";
  for (const Step& st : steps) {
    s.h.engine().Time().SetTimeScale(st.timeScale);
    s.v->SetPlaybackSpeed(st.speed);
    s.h.StepFrames(st.frames);
    // The loose tolerance allows for rounding over many small frame steps; a rewind is checked far
    // more tightly.
    EXPECT_NEAR(s.v->time(), st.expectedTime, 1e-4)
        << "scale " << st.timeScale << " speed " << st.speed;
  }
  EXPECT_FALSE(s.v->isPlaying());
  s.v->Play();  // at the end: from the top
  EXPECT_TRUE(s.v->isPlaying());
  EXPECT_NEAR(s.v->time(), 0.0, 1e-9);
}

TEST(VideoPlayer, PauseHoldsStopRewindsLoopWraps) {
  Screen s(/*loop=*/true);
  s.h.StepFrames(kVideoSecond);
  s.v->Pause();
  EXPECT_FALSE(s.v->isPlaying());
  EXPECT_TRUE(s.v->isPaused());
  s.h.StepFrames(kVideoSecond);
  EXPECT_NEAR(s.v->time(), 1.0, 1e-4);
  s.v->Play();
  // From 1.0, four more seconds make 5.0, which wraps to 1.0; the second spent paused adds
  // nothing.
  s.h.StepFrames(4 * kVideoSecond);
  EXPECT_TRUE(s.v->isPlaying());
  EXPECT_NEAR(s.v->time(), 1.0, 1e-4) << "wrapped round a 4 s loop";
  s.v->Stop();
  EXPECT_NEAR(s.v->time(), 0.0, 1e-9);
  EXPECT_FALSE(s.v->isPlaying());
  s.v->Play();
  // An inactive object stops its player, and Play is then refused with a warning instead of
  // waiting for reactivation.
  s.v->gameObject().SetActive(false);
  EXPECT_FALSE(s.v->isPlaying());
  s.v->Play();
  EXPECT_EQ(s.h.log().Count("Play ignored", spdlog::level::warn), 1);
}

TEST(VideoPlayer, UnusableSpeedsReadAsZero) {
  Screen s;
  for (float bad : {-1.f, std::numeric_limits<float>::infinity()}) {
    // Back to a usable speed first, so the 0 read below comes from this bad value and not from the
    // one before.
    s.v->SetPlaybackSpeed(1.f);
    s.v->SetPlaybackSpeed(bad);
    EXPECT_EQ(s.v->playbackSpeed(), 0.f);
  }
  EXPECT_EQ(s.h.log().Count("playback speed", spdlog::level::warn), 2);
}

}  // namespace
}  // namespace gp::test
