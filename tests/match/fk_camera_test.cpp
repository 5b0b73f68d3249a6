// The cameras the match manager moves: the opening shots, and the rig's hit shake.
#include "tests/match/fk_fixture.h"

namespace grapplore::test {
namespace {

using FKCameraTest = MatchTest;

TEST_F(FKCameraTest, OpeningShotsGoPlayerThenOpponentThenFightCamera) {
  fk_->CinemeticStart = true;
  struct Shot {
    double after;  // seconds from the start
    gp::GameObject* pose;
    float fov;
    bool hudShown;
  };
  const std::vector<Shot> shots = {
      {0.1, player_.cineTracker, 35.f, false},
      {2.9, player_.cineTracker, 35.f, false},
      {3.2, enemy_.cineTracker, 35.f, false},
      {5.9, enemy_.cineTracker, 35.f, false},
      {6.4, holder_, 45.f, true},
      {12.0, holder_, 45.f, true},
  };
  double elapsed = 0.0;
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.after);
    h_.StepSeconds(s.after - elapsed);
    elapsed = s.after;
    // The holder's pose is the fight camera; the camera sits on it once the shots are done.
    ExpectNear(camera_->transform().position(), s.pose->transform().position());
    ExpectSameRotation(camera_->transform().rotation(), s.pose->transform().rotation());
    EXPECT_FLOAT_EQ(mainCamera_->fieldOfView, s.fov);
    if (s.after < 5.f) {
      EXPECT_EQ(hud_->activeSelf(), s.hudShown);
    }
  }
  EXPECT_TRUE(fk_->ShowCam3);
  EXPECT_FALSE(fk_->IsInvoking("Show2"));
  EXPECT_FALSE(fk_->IsInvoking("Show3"));
}

TEST_F(FKCameraTest, OpeningShotsWaitForTheMatchStart) {
  fk_->CinemeticStart = true;
  fk_->MatchStarted = false;
  h_.StepSeconds(2.0);
  EXPECT_FALSE(fk_->ShowCam1);
  EXPECT_FLOAT_EQ(mainCamera_->fieldOfView, 60.f);
}

class CameraShakeTest : public MatchTest {
 protected:
  gp::Vec3 Rest() const { return {0.f, 0.f, 0.f}; }
};

TEST_F(CameraShakeTest, ShakesWithinTheAmountAndRestoresTheRestPosition) {
  h_.StepFrames(1);
  rig_->ShakeTimer = 0.5f;
  rig_->ShakeAmount = 0.03f;
  bool moved = false;
  for (int i = 0; i < 25; ++i) {
    h_.StepFrames(1);
    const gp::Vec3 p = camera_->transform().localPosition();
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(p[axis]), 0.03f + 1e-6f);
    moved = moved || p != Rest();
  }
  EXPECT_TRUE(moved);
  h_.StepSeconds(0.2);
  EXPECT_LT(rig_->ShakeTimer, 0.f) << "runs on below zero, which starts the recentring";
  EXPECT_EQ(camera_->transform().localPosition(), Rest());
}

TEST_F(CameraShakeTest, DecayRateSetsHowLongItLasts) {
  h_.StepFrames(1);
  rig_->ShakeDecay = 2.f;
  rig_->ShakeTimer = 0.5f;
  rig_->ShakeAmount = 0.02f;
  h_.StepSeconds(0.2);
  EXPECT_GT(rig_->ShakeTimer, 0.f);
  h_.StepSeconds(0.1);
  EXPECT_LE(rig_->ShakeTimer, 0.f);
  EXPECT_EQ(camera_->transform().localPosition(), Rest());
}

TEST_F(CameraShakeTest, ACameraMovedMidShakeKeepsItsNewPose) {
  h_.StepFrames(1);
  rig_->ShakeTimer = 0.4f;
  rig_->ShakeAmount = 0.05f;
  h_.StepSeconds(0.1);
  const gp::Vec3 closeUp{1.f, 2.f, 3.f};
  camera_->transform().SetLocalPosition(closeUp);
  h_.StepFrames(1);
  EXPECT_LE(glm::length(camera_->transform().localPosition() - closeUp), 0.09f);
  h_.StepSeconds(0.5);
  EXPECT_EQ(camera_->transform().localPosition(), closeUp);
}

TEST_F(CameraShakeTest, HeldGameTimeHoldsTheShakeStill) {
  h_.StepFrames(1);
  rig_->ShakeTimer = 0.3f;
  rig_->ShakeAmount = 0.05f;
  h_.StepFrames(2);
  clock().SetTimeScale(0.f);
  h_.StepFrames(1);
  const gp::Vec3 held = camera_->transform().localPosition();
  const float timer = rig_->ShakeTimer;
  h_.StepSeconds(1.0);
  EXPECT_EQ(camera_->transform().localPosition(), held);
  EXPECT_FLOAT_EQ(rig_->ShakeTimer, timer);
  clock().SetTimeScale(1.f);
  h_.StepSeconds(0.5);
  EXPECT_EQ(camera_->transform().localPosition(), Rest());
}

}  // namespace
}  // namespace grapplore::test
