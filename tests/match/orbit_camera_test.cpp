// The orbit camera and the pose-cycling cameras: the heading of a direction, the focus point's
// soft radius and centring, the pitch and yaw limits, turning to look along the movement, pulling
// in when geometry blocks the view; three poses, one step per click, one-second tweens.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "match/cameras_manager.h"
#include "match/orbit_camera.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

// Checks an orbiting camera and two pose-cycling cameras by moving a focus object or sending
// clicks, stepping frames and comparing positions and angles. The Orbit helper builds the camera
// inactive, so a test can set fields first and then let Start switch it on. One template runs the
// same click sequence on both cycling cameras. This helper compares vectors component by
// component, so a failure names the axis that is off.
void Near(const gp::Vec3& got, const gp::Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

struct Orbit {
  Orbit() {
    gp::Engine& e = h.engine();
    focus = e.CreateObject("Focus");
    // Created inactive, so the camera does not start until Start is called and still picks up
    // fields changed in between.
    cameraObj = e.CreateObject("OrbitCam", nullptr, false);
    lens = cameraObj->AddComponent<gp::Camera>();
    orbit = cameraObj->AddComponent<OrbitCamera>();
    orbit->focus = focus;
  }
  void Start() {
    cameraObj->SetActive(true);
    h.StepFrames(1);
  }
  float Distance() const {
    return gp::Distance(cameraObj->transform().position(), focus->transform().position());
  }
  gp::test::Headless h;
  gp::GameObject* focus = nullptr;
  gp::GameObject* cameraObj = nullptr;
  gp::Camera* lens = nullptr;
  OrbitCamera* orbit = nullptr;
};

TEST(OrbitCamera, GetAngleIsTheHeadingOfAGroundDirection) {
  struct Case {
    gp::Vec2 dir;
    float degrees;
  };
  // Headings run clockwise from +y over 0 to 360, so a direction to the left gives 270 and not
  // -90.
  for (const Case c : {Case{{0, 1}, 0.f}, Case{{1, 0}, 90.f}, Case{{0, -1}, 180.f},
                       Case{{-1, 0}, 270.f}, Case{{1, 1}, 45.f}, Case{{-1, 1}, 315.f}}) {
    SCOPED_TRACE(testing::Message() << c.dir.x << "," << c.dir.y);
    EXPECT_NEAR(OrbitCamera::GetAngle(glm::normalize(c.dir)), c.degrees, 1e-3f);
  }
}

TEST(OrbitCamera, StartsLookingFromItsAnglesAtTheFocusDistance) {
  Orbit o;
  o.focus->transform().SetPosition({1.f, 1.f, 1.f});
  o.Start();
  EXPECT_NEAR(o.Distance(), 5.f, 1e-3f);
  const gp::Vec3 look = o.cameraObj->transform().forward();
  const gp::Vec3 toFocus =
      glm::normalize(o.focus->transform().position() - o.cameraObj->transform().position());
  // A dot product above 0.9999 allows less than one degree between the view and the line to the
  // focus.
  EXPECT_GT(glm::dot(look, toFocus), 0.9999f);
  // With a pitch of 45 degrees and a distance of 5 the camera is 5 * sin(45) = 3.54 above the
  // focus, so at y 4.54.
  EXPECT_NEAR(o.cameraObj->transform().position().y, 1.f + 5.f * std::sin(glm::radians(45.f)),
              1e-3f);
}

TEST(OrbitCamera, TheFocusPointLagsWithinItsRadiusAndCentresHalfASecond) {
  Orbit o;
  o.Start();
  // A jump of 20 in one frame is more than the focus radius, so the focus point is dragged along
  // until it is 5 behind.
  o.focus->transform().SetPosition({20.f, 0.f, 0.f});
  o.h.StepFrames(1);
  EXPECT_NEAR(gp::Distance(o.orbit->focusPoint, o.focus->transform().position()), 5.f, 1e-3f);
  // Still, the lag halves each second of unscaled time, also while the game is held.
  o.h.engine().Time().SetTimeScale(0.f);
  o.h.StepSeconds(1.0);
  EXPECT_NEAR(gp::Distance(o.orbit->focusPoint, o.focus->transform().position()), 2.5f, 0.05f);
  // Without a radius there is no slack, and the focus point lands on the focus in the next frame.
  o.orbit->focusRadius = 0.f;
  o.h.StepFrames(1);
  EXPECT_NEAR(gp::Distance(o.orbit->focusPoint, o.focus->transform().position()), 0.f, 1e-5f);
}

TEST(OrbitCamera, AnglesStayWithinTheLimits) {
  Orbit o;
  // Pitch is clamped and yaw is wrapped: 80 becomes 45 and -60 becomes -45, while -30 becomes 330
  // and 370 becomes 10.
  o.orbit->orbitAngles = {80.f, -30.f};
  o.orbit->ConstrainAngles();
  EXPECT_FLOAT_EQ(o.orbit->orbitAngles.x, 45.f);
  EXPECT_FLOAT_EQ(o.orbit->orbitAngles.y, 330.f);
  o.orbit->orbitAngles = {-60.f, 370.f};
  o.orbit->ConstrainAngles();
  EXPECT_FLOAT_EQ(o.orbit->orbitAngles.x, -45.f);
  EXPECT_FLOAT_EQ(o.orbit->orbitAngles.y, 10.f);
}

TEST(OrbitCamera, TurnsToLookAlongTheMovementOnlyAfterTheAlignDelay) {
  Orbit o;
  // Without slack the focus point repeats each step of the walk, so the movement has a clear
  // direction in every frame.
  o.orbit->focusRadius = 0.f;
  o.Start();
  const auto walk = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      gp::Vec3 p = o.focus->transform().position();
      p.x += 0.2f;
      o.focus->transform().SetPosition(p);
      o.h.StepFrames(1);
    }
  };
  walk(60);  // within the first 5 s nothing turns it
  EXPECT_FLOAT_EQ(o.orbit->orbitAngles.y, 0.f);
  // Standing still uses up the rest of the align delay. The second walk heads along +x, which is a
  // heading of 90.
  o.h.StepSeconds(4.5);
  walk(400);
  EXPECT_NEAR(o.orbit->orbitAngles.y, 90.f, 1.f);
  EXPECT_NEAR(o.Distance(), 5.f, 1e-3f);
}

TEST(OrbitCamera, PullsInWhenAWallBlocksTheView) {
  Orbit o;
  o.Start();
  const gp::Vec3 behind = o.cameraObj->transform().position();
  gp::GameObject* wall = o.h.engine().CreateObject("Wall");
  // The focus is at the origin, so half the camera's position puts the wall's centre 2.5 away on
  // the line of sight. Its 0.2 thickness, turned to face the focus, leaves the near face at 2.4.
  wall->transform().SetPosition(behind * 0.5f);
  wall->AddComponent<gp::BoxCollider>()->SetSize({4.f, 4.f, 0.2f});
  wall->transform().LookAt(gp::Vec3{0.f});
  o.h.StepFrames(2);
  // The near plane stops at the wall's face (2.4 from the focus), the camera a near distance
  // (0.3) behind it.
  EXPECT_NEAR(o.Distance(), 2.7f, 0.02f);
  gp::Vec3 dir = glm::normalize(o.cameraObj->transform().position());
  // The camera may only slide along its old line of sight; a wall must not swing it sideways.
  EXPECT_GT(glm::dot(dir, glm::normalize(behind)), 0.999f);
  o.h.engine().Destroy(wall);
  o.h.StepFrames(2);
  EXPECT_NEAR(o.Distance(), 5.f, 1e-3f);
}

// Runs a cycling camera of either type through four clicks. Both types need the same public
// members: counter, lastToPos, pos, rot and OnCameraClick.
template <class Cycler>
void CyclesThroughThreePoses() {
  gp::test::Headless h;
  gp::GameObject* o = h.engine().CreateObject("Cameras", nullptr, false);
  auto* startPos = o->AddComponent<gp::TweenPosition>();
  startPos->to = {1.f, 2.f, 3.f};
  // The start tweens only carry the opening pose in their end values. Disabled, they do not move
  // the camera, and the cycler takes its first lastToPos from them.
  startPos->SetEnabled(false);
  auto* startRot = o->AddComponent<gp::TweenRotation>();
  startRot->to = {10.f, 0.f, 0.f};
  startRot->SetEnabled(false);
  auto* cycler = o->AddComponent<Cycler>();
  o->SetActive(true);
  h.StepFrames(1);
  Near(cycler->lastToPos, {1.f, 2.f, 3.f});
  // The counter starts at 0 and steps before the pose is used, so the first click shows pose 1 and
  // the third wraps to 0.
  const std::vector<int> expected = {1, 2, 0, 1};
  gp::Vec3 from = {1.f, 2.f, 3.f};
  for (int want : expected) {
    cycler->OnCameraClick();
    EXPECT_EQ(cycler->counter, want);
    const auto& pose = camera_poses::kPoses[want];
    ASSERT_TRUE(cycler->pos);
    Near(cycler->pos->from, from);
    Near(cycler->pos->to, pose.position);
    EXPECT_FLOAT_EQ(cycler->pos->duration, 1.f);
    EXPECT_FLOAT_EQ(cycler->rot->duration, 1.f);
    Near(cycler->rot->to, pose.rotation);
    // Slightly longer than the one-second tween, so the camera has arrived before its position is
    // checked.
    h.StepSeconds(1.05);
    Near(o->transform().localPosition(), pose.position);
    // Each move must begin where the last one ended, or the camera would jump at the click.
    from = pose.position;
  }
}

TEST(PoseCycler, CamerasManagerStepsOnePosePerClick) {
  CyclesThroughThreePoses<CamerasManager>();
}
TEST(PoseCycler, CameraManagerStepsOnePosePerClick) {
  CyclesThroughThreePoses<CameraManager>();
}

}  // namespace
}  // namespace grapplore
