// The match camera rig's framing: nothing without a running match manager, the fight framed from
// the player's camera tracker with the rig settling 7/9 of the way to the player, the taunt
// pause, the easing factor's limits, the combo, chair and hammer framings and the holder's
// recentring after a shake.
#include <gtest/gtest.h>

#include <string>

#include "moves/chair_target.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

// Drives the camera rig through whole simulated rounds and compares where it ends up with
// positions and turns worked out from the fighters. A test builds its own ring from these options,
// starts the round, forces a situation by writing public fields on the rig or the combo manager,
// steps a fixed number of frames, then reads the rig's pose and mode name. The combo manager is
// requested where a test writes to ring.combos. StartRound has to come before the fields are set
// and the frames stepped.
RingOptions RigMatch(bool combos = false) {
  RingOptions o = ManagerMatch();
  o.comboManager = combos;
  return o;
}

gp::Vec3 RigAt(TestRing& r) {
  return TestRing::Pos(&r.cam.rig->gameObject());
}

TEST(CameraRigFraming, StandsStillWithoutARunningMatchManager) {
  TestRing ring(RigMatch());
  ring.StartRound();
  ring.fk->SetEnabled(false);
  gp::GameObject& rig = ring.cam.rig->gameObject();
  const gp::Vec3 at = RigAt(ring);
  const gp::Quat turn = rig.transform().rotation();
  // An offset holder with a negative shake timer is the state in which recentring moves the holder
  // during a match, so the untouched 0.3 shows that recentring stops too.
  ring.cam.holder->transform().SetLocalPosition({0.3f, 0.f, 0.f});
  ring.cam.rig->ShakeTimer = -1.f;
  ring.Step(30);
  TestRing::ExpectNear(RigAt(ring), at);
  TestRing::ExpectSameRotation(rig.transform().rotation(), turn);
  TestRing::ExpectNear(ring.cam.holder->transform().localPosition(), {0.3f, 0.f, 0.f});
  EXPECT_EQ(ring.cam.rig->mode(), "off");
}

TEST(CameraRigFraming, TheFightSettlesSevenNinthsTowardsThePlayerSeenFromItsTracker) {
  TestRing ring(RigMatch());
  ring.StartRound();
  ring.Step(300);
  EXPECT_EQ(ring.cam.rig->mode(), "fight");
  const gp::Vec3 p = TestRing::Pos(ring.PlayerFighter());
  const gp::Vec3 e = TestRing::Pos(ring.EnemyFighter());
  // The weights add up to 1, so the rig lies on the line between the fighters. With the player at
  // 0 and the opponent at 9 on an axis, it settles at 2.
  TestRing::ExpectNear(RigAt(ring), p * (7.f / 9.f) + e * (2.f / 9.f), 1e-3f);
  TestRing::ExpectSameRotation(ring.cam.rig->gameObject().transform().rotation(),
                               ring.player.cameraTracker->transform().rotation());
  // From beside the player: the screen's right is the way the player faces.
  const gp::Vec3 right = ring.cam.camera->transform().rotation() * gp::kRight;
  const gp::Vec3 facing = ring.PlayerFighter()->transform().forward();
  // Both vectors have unit length, so a dot product above 0.95 allows about 18 degrees between
  // them.
  EXPECT_GT(glm::dot(right, facing), 0.95f);
}

TEST(CameraRigFraming, TheTauntPauseOnlyDriftsTowardsThePlayer) {
  TestRing ring(RigMatch(true));
  ring.StartRound();
  ring.combos->tauntDelay = true;
  // Read before the first step: the rotation must still match it after 200 steps, while the
  // position goes all the way to the player.
  const gp::Quat turn = ring.cam.rig->gameObject().transform().rotation();
  ring.Step(200);
  EXPECT_EQ(ring.cam.rig->mode(), "taunt");
  TestRing::ExpectNear(RigAt(ring), TestRing::Pos(ring.PlayerFighter()), 1e-3f);
  TestRing::ExpectSameRotation(ring.cam.rig->gameObject().transform().rotation(), turn);
}

TEST(CameraRigFraming, TheEasingFactorIsUsedClampedToZeroToOne) {
  {
    TestRing ring(RigMatch());
    ring.StartRound();
    // Used as it is, a factor of 3 would carry the rig past the player by twice the starting gap.
    // Clamped to 1, it arrives in a single step.
    ring.cam.rig->MoveSpeed = 3.f;
    ring.Step(1);
    TestRing::ExpectNear(RigAt(ring), TestRing::Pos(ring.PlayerFighter()));
  }
  {
    TestRing ring(RigMatch());
    ring.StartRound();
    // A raw factor of -1 would push the rig away from the player; clamped to 0 it leaves the rig
    // where it was.
    ring.cam.rig->MoveSpeed = -1.f;
    const gp::Vec3 at = RigAt(ring);
    ring.Step(20);
    TestRing::ExpectNear(RigAt(ring), at);
  }
}

// The setter takes the ring as an argument because each case builds a new one. The mode string is
// both the expected name and the key that picks the rotation check further down.
struct ComboFraming {
  const char* name;
  std::function<void(TestRing&)> set;
  const char* mode;
};

TEST(CameraRigFraming, ScriptedMovesHaveTheirOwnFraming) {
  const std::vector<ComboFraming> cases = {
      {"opponent's combo", [](TestRing& r) { r.combos->comboPerson = "Enemy"; }, "enemyCombo"},
      {"player's combo", [](TestRing& r) { r.combos->comboPerson = "Player"; }, "combo"},
      {"hammer", [](TestRing& r) { r.combos->isHammerAttackHappend = true; }, "hammer"},
      {"chair",
       [](TestRing& r) {
         r.combos->comboPerson.clear();
         r.combos->chairAttackPressed = true;
         r.combos->chairTablePerson = "Player";
       },
       "chair"},
  };
  for (const ComboFraming& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(RigMatch(true));
    ring.StartRound();
    gp::GameObject* pa = ring.PlayerActor();
    gp::GameObject* ea = ring.EnemyActor();
    pa->transform().SetPosition({1.f, 0.f, 0.f});
    pa->transform().SetRotation(gp::Euler(0, 90.f, 0));
    ea->transform().SetPosition({3.f, 0.f, 0.f});
    ea->transform().SetRotation(gp::Euler(0, -90.f, 0));
    gp::GameObject* mark = ring.engine().CreateObject("CameraTarget", ea);
    // A yaw of 30 differs from both fighters' 90 and -90, so turning to the wrong object would
    // show.
    mark->transform().SetRotation(gp::Euler(0, 30.f, 0));
    ea->AddComponent<ChairTarget>()->cameraTarget = mark;
    ring.combos->ComboDisabler = false;
    ring.combos->ActorSwap();
    // Placed again after ActorSwap, so the case starts from x 1 and x 3 whatever the swap did to
    // the positions.
    pa->transform().SetPosition({1.f, 0.f, 0.f});
    ea->transform().SetPosition({3.f, 0.f, 0.f});
    c.set(ring);
    ring.Step(400);
    EXPECT_EQ(ring.cam.rig->mode(), c.mode);
    const gp::Quat turned = ring.cam.rig->gameObject().transform().rotation();
    const std::string mode = c.mode;
    if (mode == "enemyCombo") TestRing::ExpectSameRotation(turned, pa->transform().rotation());
    if (mode == "combo") TestRing::ExpectSameRotation(turned, ea->transform().rotation());
    if (mode == "chair") {
      // It turns for about a second, then holds for three, again and again: never all the way.
      EXPECT_GT(std::abs(glm::dot(turned, mark->transform().rotation())), 0.9f);
    }
  }
}

TEST(CameraRigFraming, TheChairFramingTurnsASecondAndHoldsThree) {
  TestRing ring(RigMatch(true));
  ring.StartRound();
  ring.combos->ActorSwap();
  ring.combos->comboPerson.clear();
  ring.combos->chairAttackPressed = true;
  ring.combos->chairTablePerson = "Enemy";
  ring.PlayerActor()->AddComponent<ChairTarget>()->cameraTarget = ring.PlayerActor();
  ring.PlayerActor()->transform().SetRotation(gp::Euler(0, 120.f, 0));
  ring.Step(2);
  // The flag reads the opposite way to its name: false while the rig is turning, true during the
  // hold.
  EXPECT_FALSE(ring.cam.rig->isRotate);
  ring.StepSeconds(1.05);
  EXPECT_TRUE(ring.cam.rig->isRotate);
  const gp::Quat held = ring.cam.rig->gameObject().transform().rotation();
  ring.StepSeconds(0.5);
  TestRing::ExpectSameRotation(ring.cam.rig->gameObject().transform().rotation(), held);
}

TEST(CameraRigFraming, TheHolderRecentresOnlyOnceTheShakeIsOver) {
  TestRing ring(RigMatch());
  ring.StartRound();
  ring.cam.holder->transform().SetLocalPosition({0.5f, 0.f, 0.f});
  // Zero still counts as shaking. The holder may move only when the timer is below zero, and then
  // one step takes it from 0.5 to 0.4.
  ring.cam.rig->ShakeTimer = 0.f;
  ring.Step(5);
  TestRing::ExpectNear(ring.cam.holder->transform().localPosition(), {0.5f, 0.f, 0.f});
  ring.cam.rig->ShakeTimer = -0.1f;
  ring.Step(1);
  TestRing::ExpectNear(ring.cam.holder->transform().localPosition(), {0.4f, 0.f, 0.f});
  ring.Step(60);
  TestRing::ExpectNear(ring.cam.holder->transform().localPosition(), {0.f, 0.f, 0.f}, 1e-3f);
}

}  // namespace
}  // namespace grapplore::test
