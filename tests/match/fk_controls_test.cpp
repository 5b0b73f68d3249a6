// The match manager's inputs: the on-screen buttons, the touch stick's mapping onto the
// player's intents, and the opening fist bump.
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

class FKControlsTest : public MatchTest {
 protected:
  // The punch button, bound as the match scene binds it: press sends 1, release 0.
  gp::Vec2 PunchButtonCentre() { return gp::CanvasRectOf(*controls.punch).value().Center(); }
  // Steps one frame after queuing the event, so the buttons have handled it by the time this
  // returns and the caller can check at once. Each call therefore moves time on by a frame.
  void Pointer(gp::PointerPhase phase, gp::Vec2 at) {
    engine().GetSystem<gp::Input>().PushPointer(phase, at);
    h.StepFrames(1);
  }
  // Takes an absolute time, not a duration, and stops on a frame at or past it.
  void StepUntilTime(double t) {
    h.StepUntil([&] { return Now() >= t; }, 5.0);
  }
};

TEST_F(FKControlsTest, APressDuringTheCoolDownNeitherAttacksNorPushesTheReArm) {
  const gp::Vec2 button = PunchButtonCentre();
  h.StepFrames(1);

  Pointer(gp::PointerPhase::Down, button);
  EXPECT_TRUE(player.stats->Punch);
  EXPECT_TRUE(fk->onHitClick);
  Pointer(gp::PointerPhase::Up, button);
  EXPECT_FALSE(player.stats->Punch);
  // The release clears the intent but not the cool-down: onHitClick stays set until the re-arm.
  EXPECT_TRUE(fk->onHitClick);
  const double released = Now();

  StepUntilTime(released + 0.3);
  Pointer(gp::PointerPhase::Down, button);
  EXPECT_FALSE(player.stats->Punch) << "a press in the cool-down attacked";
  Pointer(gp::PointerPhase::Up, button);

  // Re-armed 0.5 s after the first release, as if the second press had never been.
  StepUntilTime(released + 0.45);
  EXPECT_TRUE(fk->onHitClick);
  // The two checks bracket 0.5 s. Had the press at 0.3 s restarted the wait, the re-arm would fall
  // near 0.8 s and onHitClick would still be set here.
  StepUntilTime(released + 0.55);
  EXPECT_FALSE(fk->onHitClick) << "the press in the cool-down pushed the re-arm back";

  Pointer(gp::PointerPhase::Down, button);
  EXPECT_TRUE(player.stats->Punch);
  EXPECT_TRUE(fk->onHitClick);
}

// Guards against rejected taps restarting the wait: taps come 0.2 s apart, so a 0.5 s wait
// restarted by each of them would not end, and only the first tap would attack.
TEST_F(FKControlsTest, TappingFasterThanTheCoolDownStillAttacksTwiceASecond) {
  const gp::Vec2 button = PunchButtonCentre();
  h.StepFrames(1);
  // A tap every 0.2 s for 3 s: each press that finds the buttons armed attacks.
  int attacks = 0;
  const double start = Now();
  for (int tap = 0; tap < 15; ++tap) {
    // Aiming at start + 0.2 * tap keeps the frames spent in Pointer from adding up to a drift over
    // the 15 taps.
    StepUntilTime(start + 0.2 * tap);
    Pointer(gp::PointerPhase::Down, button);
    // Read between press and release, because the release clears Punch.
    if (player.stats->Punch) ++attacks;
    Pointer(gp::PointerPhase::Up, button);
  }
  // Armed at 0, 0.6, 1.2, 1.8, 2.4 (the first tap after each 0.5 s re-arm).
  EXPECT_EQ(attacks, 5);
}

TEST_F(FKControlsTest, KickSharesThePunchCoolDown) {
  h.StepFrames(1);
  fk->PunchFunc(1);
  fk->KickFunc(1);
  EXPECT_TRUE(player.stats->Punch);
  EXPECT_FALSE(player.stats->Kick);
  fk->PunchFunc(0);
  h.StepSeconds(0.6);
  EXPECT_FALSE(fk->onHitClick);
  EXPECT_TRUE(fk->CallMethod("KickFunc", 1));
  EXPECT_TRUE(player.stats->Kick);
  fk->DelayForAttackKick();
  EXPECT_FALSE(player.stats->Kick);
  fk->PunchFunc(0);
  fk->DelayForAttackPunch();
  EXPECT_FALSE(player.stats->Punch);
}

TEST_F(FKControlsTest, BlockAndDodgeHoldWhilePressed) {
  struct Case {
    const char* method;
    int arg;
    bool User_Stats::*field;
    bool want;
  };
  const std::vector<Case> cases = {
      {"BlockFunc", 1, &User_Stats::Block, true},  {"BlockFunc", 0, &User_Stats::Block, false},
      {"BlockFunc", 2, &User_Stats::Block, false}, {"DodgeFunc", 1, &User_Stats::Dodge, true},
      {"DodgeFunc", 0, &User_Stats::Dodge, false}, {"DodgeFunc", -1, &User_Stats::Dodge, false},
  };
  h.StepFrames(1);
  for (const Case& c : cases) {
    // Starts from the opposite of the wanted value, so a call that does nothing fails. The rows
    // with 2 and -1 show that they act as a release, not a press.
    player.stats->*c.field = !c.want;
    ASSERT_TRUE(fk->CallMethod(c.method, c.arg)) << c.method;
    EXPECT_EQ(player.stats->*c.field, c.want) << c.method << " " << c.arg;
  }
}

TEST_F(FKControlsTest, ButtonHighlightPlaysForAFewTenthsOfASecond) {
  h.StepFrames(1);
  auto* punchAnim = controls.punch->GetComponent<gp::Animator>();
  auto* kickAnim = controls.kick->GetComponent<gp::Animator>();
  fk->PunchAnimTrue();
  fk->KickAnimTrue();
  EXPECT_TRUE(punchAnim->enabled());
  EXPECT_TRUE(kickAnim->enabled());
  h.StepSeconds(0.25);
  EXPECT_TRUE(punchAnim->enabled());
  h.StepSeconds(0.1);
  EXPECT_FALSE(punchAnim->enabled());
  EXPECT_FALSE(kickAnim->enabled());
}

TEST_F(FKControlsTest, StickDrivesTheMovementIntentsAndCancelsATaunt) {
  LeftAndroidController* stick = AddStick();
  struct Case {
    gp::Vec3 stick;
    float speed, dir;
    bool tauntCancelled;
  };
  // Speed is the stick's y with its sign turned and Dir is its x, so {0.6, -0.8} gives 0.8 and
  // 0.6. A centred stick writes zeros but leaves a running taunt alone.
  const std::vector<Case> cases = {
      {{0.f, 1.f, 0.f}, -1.f, 0.f, true},     {{0.f, -1.f, 0.f}, 1.f, 0.f, true},
      {{0.6f, -0.8f, 0.f}, 0.8f, 0.6f, true}, {{-1.f, 0.f, 0.f}, 0.f, -1.f, true},
      {{0.f, 0.f, 0.f}, 0.f, 0.f, false},
  };
  h.StepFrames(1);
  for (const Case& c : cases) {
    // Set again for each row, since the row before may have cleared it.
    player.animator->SetInteger("PlayerTaunt", 3);
    stick->FinalDirection = c.stick;
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(player.stats->Speed, c.speed);
    EXPECT_FLOAT_EQ(player.stats->Dir, c.dir);
    EXPECT_EQ(player.animator->GetInteger("PlayerTaunt"), c.tauntCancelled ? 0 : 3);
  }
}

TEST_F(FKControlsTest, KeyboardSchemeLeavesTheStickOut) {
  fk->ControlScheme = ControlSetUp::Keyboard;
  LeftAndroidController* stick = AddStick();
  stick->FinalDirection = {0.f, 1.f, 0.f};
  // A value that the full upward stick would overwrite with -1 if it were read.
  player.stats->Speed = 0.25f;
  h.StepFrames(3);
  EXPECT_FLOAT_EQ(player.stats->Speed, 0.25f);
}

TEST_F(FKControlsTest, PlayerTurnsTowardsTheOpponent) {
  enemy.fighter->transform().SetPosition({3.f, 0.f, 1.5f});
  // The player stands at z = -1.5, so the opponent is 3 away along both x and z: 45 degrees off
  // the forward axis.
  const gp::Vec3 toEnemy = glm::normalize(gp::Vec3{3.f, 0.f, 3.f});
  auto angle = [&] { return gp::Angle(player.fighter->transform().forward(), toEnemy); };
  ASSERT_NEAR(angle(), 45.f, 1e-3f);
  h.StepFrames(1);
  // One frame must turn the player, but by less than 15 degrees, so the turn is gradual and not a
  // snap.
  EXPECT_LT(angle(), 45.f);
  EXPECT_GT(angle(), 30.f);
  h.StepSeconds(2.0);
  EXPECT_LT(angle(), 0.5f);
}

TEST_F(FKControlsTest, MissingFighterIsLoggedAndMovesNothing) {
  LeftAndroidController* stick = AddStick();
  stick->FinalDirection = {0.f, 1.f, 0.f};
  // Emptied before this test steps a frame. The message is expected in each frame, hence at least
  // 3 for 3 frames.
  roster->enemy.clear();
  player.stats->Speed = 0.25f;
  h.StepFrames(3);
  EXPECT_GE(h.log().Count("LocalPlayer or Enemy is not assigned."), 3);
  EXPECT_FLOAT_EQ(player.stats->Speed, 0.25f);
  EXPECT_EQ(fk->Enemy.Get(), nullptr);
}

TEST_F(FKControlsTest, FistBumpHoldsTheHandsOutUntilCloseOrAttacked) {
  struct Case {
    const char* name;
    float apart;
    bool User_Stats::*intent;  // null: nobody attacks
    bool enemySide;
    bool bumped;
  };
  const std::vector<Case> cases = {
      {"far apart, nobody attacks: hands held out", 3.f, nullptr, false, false},
      {"within the bump distance", 1.f, nullptr, false, true},
      {"far apart, the player punches", 3.f, &User_Stats::Punch, false, true},
      {"far apart, the opponent kicks", 3.f, &User_Stats::Kick, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new ring for each row, because a started round and a finished bump would carry over into
    // the next.
    TestRing rig(ManagerMatch());
    rig.engine().Destroy(rig.enemy.ai);  // its own decisions would set intents
    gp::GameObject* fist1 = rig.engine().CreateObject("Fist1");
    gp::GameObject* fist2 = rig.engine().CreateObject("Fist2");
    rig.fk->FriendlyStart = true;
    rig.fk->fistTarget1 = fist1;
    rig.fk->fistTarget2 = fist2;
    // Measured from the player's z of -1.5: 3 apart puts the opponent at z = 1.5, 1 apart at z =
    // -0.5.
    rig.enemy.fighter->transform().SetPosition({0.f, 0.f, -1.5f + c.apart});
    rig.h.StepSeconds(4.0);
    EXPECT_EQ(rig.player.ik->leftHandObj.Get(), nullptr) << "nothing before the round";
    ASSERT_TRUE(rig.h.StepUntil([&] { return rig.fk->RoundStarted; }, 2.0));
    // The intent goes in between the start of the round and the next frame, which must already
    // count it as a bump.
    if (c.intent) (c.enemySide ? rig.enemy.stats : rig.player.stats)->*c.intent = true;
    rig.h.StepFrames(1);
    EXPECT_EQ(rig.fk->Fistbumped, c.bumped);
    if (!c.bumped) {
      EXPECT_EQ(rig.player.ik->leftHandObj.Get(), fist1);
      EXPECT_EQ(rig.enemy.ik->leftHandObj.Get(), fist2);
    }
    // The hand targets are let go by the frame after Fistbumped is seen, so they are checked one
    // frame later than the flag.
    rig.h.StepFrames(1);
    if (c.bumped) {
      EXPECT_EQ(rig.player.ik->leftHandObj.Get(), nullptr);
      EXPECT_EQ(rig.enemy.ik->leftHandObj.Get(), nullptr);
    }
  }
}

}  // namespace
}  // namespace grapplore::test
