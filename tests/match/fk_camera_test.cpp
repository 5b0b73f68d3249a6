// The cameras the match manager moves: the opening shots, and the rig's hit shake.
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

using FKCameraTest = MatchTest;

TEST_F(FKCameraTest, OpeningShotsGoPlayerThenOpponentThenFightCamera) {
  fk->CinemeticStart = true;
  struct Shot {
    double after;  // seconds from the start
    gp::GameObject* pose;
    float fov;
    bool hudShown;
  };
  // The rows straddle both cuts: 2.9 and 3.2 s around the one from the player's tracker to the
  // opponent's, 5.9 and 6.4 s around the one to the fight camera. A cut that drifts out of either
  // gap fails the row beside it.
  const std::vector<Shot> shots = {
      {0.1, player.cineTracker, 35.f, false}, {2.9, player.cineTracker, 35.f, false},
      {3.2, enemy.cineTracker, 35.f, false},  {5.9, enemy.cineTracker, 35.f, false},
      {6.4, cam.holder, 45.f, true},          {12.0, cam.holder, 45.f, true},
  };
  double elapsed = 0.0;
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.after);
    // The table holds times from the start, so only the gap is stepped: the second row runs 2.9 -
    // 0.1 = 2.8 s more.
    h.StepSeconds(s.after - elapsed);
    elapsed = s.after;
    // The holder's pose is the fight camera; the camera sits on it once the shots are done.
    ExpectNear(cam.camera->transform().position(), s.pose->transform().position());
    ExpectSameRotation(cam.camera->transform().rotation(), s.pose->transform().rotation());
    EXPECT_FLOAT_EQ(cam.lens->fieldOfView, s.fov);
    if (s.after < 5.f) {
      EXPECT_EQ(screens.game->activeSelf(), s.hudShown);
    }
  }
  EXPECT_TRUE(fk->ShowCam3);
  EXPECT_FALSE(fk->IsInvoking("Show2"));
  EXPECT_FALSE(fk->IsInvoking("Show3"));
}

TEST_F(FKCameraTest, OpeningShotsWaitForTheMatchStart) {
  fk->CinemeticStart = true;
  fk->MatchStarted = false;
  // Two seconds falls inside the player's shot in the test above, so an unchanged field of view
  // shows that the shot is being held back.
  h.StepSeconds(2.0);
  EXPECT_FALSE(fk->ShowCam1);
  EXPECT_FLOAT_EQ(cam.lens->fieldOfView, options().fieldOfView);
}

class CameraShakeTest : public MatchTest {
 protected:
  gp::Vec3 Rest() const { return {0.f, 0.f, 0.f}; }
};

TEST_F(CameraShakeTest, ShakesWithinTheAmountAndRestoresTheRestPosition) {
  h.StepFrames(1);
  cam.rig->ShakeTimer = 0.5f;
  cam.rig->ShakeAmount = 0.03f;
  bool moved = false;
  for (int i = 0; i < 25; ++i) {
    h.StepFrames(1);
    const gp::Vec3 p = cam.camera->transform().localPosition();
    // The amount bounds each axis, not the length of the offset; 1e-6 allows for float rounding.
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(p[axis]), 0.03f + 1e-6f);
    moved = moved || p != Rest();
  }
  EXPECT_TRUE(moved);
  h.StepSeconds(0.2);
  EXPECT_LT(cam.rig->ShakeTimer, 0.f) << "runs on below zero, which starts the recentring";
  EXPECT_EQ(cam.camera->transform().localPosition(), Rest());
}

TEST_F(CameraShakeTest, DecayRateSetsHowLongItLasts) {
  h.StepFrames(1);
  // The timer loses 2 per second, so 0.5 lasts 0.25 s: about 0.1 is left after 0.2 s and it is
  // spent by 0.3 s. At a rate of 1 it would still hold 0.2.
  cam.rig->ShakeDecay = 2.f;
  cam.rig->ShakeTimer = 0.5f;
  cam.rig->ShakeAmount = 0.02f;
  h.StepSeconds(0.2);
  EXPECT_GT(cam.rig->ShakeTimer, 0.f);
  h.StepSeconds(0.1);
  EXPECT_LE(cam.rig->ShakeTimer, 0.f);
  EXPECT_EQ(cam.camera->transform().localPosition(), Rest());
}

TEST_F(CameraShakeTest, ACameraMovedMidShakeKeepsItsNewPose) {
  h.StepFrames(1);
  cam.rig->ShakeTimer = 0.4f;
  cam.rig->ShakeAmount = 0.05f;
  h.StepSeconds(0.1);
  const gp::Vec3 closeUp{1.f, 2.f, 3.f};
  cam.camera->transform().SetLocalPosition(closeUp);
  h.StepFrames(1);
  // With 0.05 allowed on each axis the offset can be 0.05 * sqrt(3), about 0.087, long. A shake
  // still centred on the old rest position would be more than 3 away.
  EXPECT_LE(glm::length(cam.camera->transform().localPosition() - closeUp), 0.09f);
  h.StepSeconds(0.5);
  EXPECT_EQ(cam.camera->transform().localPosition(), closeUp);
}

TEST_F(CameraShakeTest, HeldGameTimeHoldsTheShakeStill) {
  h.StepFrames(1);
  cam.rig->ShakeTimer = 0.3f;
  cam.rig->ShakeAmount = 0.05f;
  h.StepFrames(2);
  clock().SetTimeScale(0.f);
  // The snapshot follows a frame at zero scale, so the comparison covers only frames in which game
  // time stood still.
  h.StepFrames(1);
  const gp::Vec3 held = cam.camera->transform().localPosition();
  const float timer = cam.rig->ShakeTimer;
  // Longer than the whole 0.3 s shake: a timer on unscaled time would run out here.
  h.StepSeconds(1.0);
  EXPECT_EQ(cam.camera->transform().localPosition(), held);
  EXPECT_FLOAT_EQ(cam.rig->ShakeTimer, timer);
  clock().SetTimeScale(1.f);
  h.StepSeconds(0.5);
  EXPECT_EQ(cam.camera->transform().localPosition(), Rest());
}

}  // namespace
}  // namespace grapplore::test
