/*
 * Runs a parent effect of 1 s with a child effect of 0.5 s and checks when each is playing as
 * frames pass. The different lengths let the tests tell the two apart halfway through. Playing is
 * driven by scaled game time and by whether the object is active, so the tests vary the time
 * scale, the frame count and the active flag.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/render/particle_system.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

constexpr int kSecond = 60;

struct Effect {
  Headless h;
  GameObject* root = nullptr;
  ParticleSystem* ps = nullptr;
  ParticleSystem* spark = nullptr;  // on a child

  Effect() {
    h.LoadScene("S", [&](Engine& e) {
      root = e.CreateObject("PunchVFX");
      ps = root->AddComponent<ParticleSystem>();
      // Switched off on both systems so that the play counts include only what a test starts.
      ps->playOnAwake = false;
      ps->duration = 1.f;
      spark = e.CreateObject("Spark", root)->AddComponent<ParticleSystem>();
      spark->playOnAwake = false;
      spark->duration = 0.5f;
    });
  }
};

TEST(ParticleSystem, PlaysForItsDurationOfGameTimeUnlessLooping) {
  struct Case {
    bool loop;
    float timeScale;
    int frames;
    bool playing;
  };
  // Game time is frames / 60 * scale, and the effect ends on the frame that reaches 1 s: 59 frames
  // still play, 60 do not. At half scale 60 frames are only 0.5 s, and at scale 0 the end never
  // comes.
  const std::vector<Case> cases = {
      {false, 1.f, kSecond - 1, true},  {false, 1.f, kSecond, false},
      {false, 0.5f, kSecond, true},     {false, 0.5f, 2 * kSecond, false},
      {false, 0.f, 10 * kSecond, true}, {true, 1.f, 10 * kSecond, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "loop " << c.loop << " scale " << c.timeScale << " frames " << c.frames);
    Effect fx;
    fx.ps->loop = c.loop;
    fx.h.engine().Time().SetTimeScale(c.timeScale);
    fx.ps->Play(false);
    fx.h.StepFrames(c.frames);
    EXPECT_EQ(fx.ps->isPlaying(), c.playing);
  }
}

TEST(ParticleSystem, PlayRestartsAndReachesActiveChildren) {
  Effect fx;
  fx.ps->Play();
  EXPECT_TRUE(fx.spark->isPlaying());
  fx.h.StepFrames(kSecond / 2);
  EXPECT_FALSE(fx.spark->isPlaying());
  fx.ps->Play();  // a second hit
  // That makes 70 frames since the first Play, past the 1 s duration, but only 40 since the
  // second, so still playing proves the restart.
  fx.h.StepFrames(kSecond / 2 + 10);
  EXPECT_TRUE(fx.ps->isPlaying()) << "the cycle started over";
  EXPECT_EQ(fx.ps->playCount(), 2);
  fx.ps->Stop();
  EXPECT_FALSE(fx.ps->isPlaying());
  EXPECT_EQ(fx.ps->time(), 0.f);

  fx.spark->gameObject().SetActive(false);
  fx.ps->Play();
  // The two earlier calls each reached the child; this third one must not raise its count.
  EXPECT_EQ(fx.spark->playCount(), 2) << "an inactive child stays quiet";
  EXPECT_EQ(fx.h.log().Count("Play ignored", spdlog::level::warn), 0);
}

TEST(ParticleSystem, InactiveEffectsDoNotPlayAndDeactivationStopsThem) {
  Effect fx;
  fx.ps->Play();
  fx.root->SetActive(false);
  EXPECT_FALSE(fx.ps->isPlaying());
  EXPECT_FALSE(fx.spark->isPlaying());
  fx.ps->Play();
  EXPECT_FALSE(fx.ps->isPlaying());
  // Calling Play directly on an inactive effect warns, whereas a parent passing over an inactive
  // child does so silently.
  EXPECT_EQ(fx.h.log().Count("Play ignored", spdlog::level::warn), 1);

  // The game's way: place, activate, play. playOnAwake plays on activation by itself.
  fx.ps->playOnAwake = true;
  fx.root->SetActive(true);
  EXPECT_TRUE(fx.ps->isPlaying());
}

}  // namespace
}  // namespace gp::test
