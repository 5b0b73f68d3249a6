// The match manager's inputs: the on-screen buttons, the touch stick's mapping onto the
// player's intents, and the opening fist bump.
#include "tests/match/fk_fixture.h"

namespace grapplore::test {
namespace {

class FKControlsTest : public MatchTest {
 protected:
  // The punch button as the match scene binds it: press sends 1, release 0.
  gp::Vec2 BindPunchButton() {
    punchButton_->AddComponent<gp::RectTransform>()->Place({1.f, 0.f}, {-200.f, 200.f},
                                                           {180.f, 180.f});
    punchButton_->AddComponent<gp::Image>();
    auto* trigger = punchButton_->AddComponent<gp::EventTrigger>();
    trigger->AddMethodCall(gp::EventTriggerType::PointerDown, fk_, "PunchFunc", 1);
    trigger->AddMethodCall(gp::EventTriggerType::PointerUp, fk_, "PunchFunc", 0);
    return gp::CanvasRectOf(*punchButton_).value().Center();
  }
  void Pointer(gp::PointerPhase phase, gp::Vec2 at) {
    engine().GetSystem<gp::Input>().PushPointer(phase, at);
    h_.StepFrames(1);
  }
  double Now() { return clock().time(); }
  void StepUntilTime(double t) {
    h_.StepUntil([&] { return Now() >= t; }, 5.0);
  }
};

TEST_F(FKControlsTest, PunchPressDuringTheCoolDownIsIgnoredAndPushesTheReArm) {
  const gp::Vec2 button = BindPunchButton();
  h_.StepFrames(1);

  Pointer(gp::PointerPhase::Down, button);
  EXPECT_TRUE(player_.stats->Punch);
  EXPECT_TRUE(fk_->onHitClick);
  Pointer(gp::PointerPhase::Up, button);
  EXPECT_FALSE(player_.stats->Punch);
  EXPECT_TRUE(fk_->onHitClick);
  const double released = Now();

  StepUntilTime(released + 0.3);
  Pointer(gp::PointerPhase::Down, button);
  const double ignored = Now();
  EXPECT_FALSE(player_.stats->Punch);

  // The first release alone would have re-armed here.
  StepUntilTime(released + 0.6);
  EXPECT_TRUE(fk_->onHitClick);
  StepUntilTime(ignored + 0.52);
  EXPECT_FALSE(fk_->onHitClick);

  Pointer(gp::PointerPhase::Up, button);
  Pointer(gp::PointerPhase::Down, button);
  EXPECT_TRUE(player_.stats->Punch);
  EXPECT_TRUE(fk_->onHitClick);
}

TEST_F(FKControlsTest, KickSharesThePunchCoolDown) {
  h_.StepFrames(1);
  fk_->PunchFunc(1);
  fk_->KickFunc(1);
  EXPECT_TRUE(player_.stats->Punch);
  EXPECT_FALSE(player_.stats->Kick);
  fk_->PunchFunc(0);
  h_.StepSeconds(0.6);
  EXPECT_FALSE(fk_->onHitClick);
  EXPECT_TRUE(fk_->CallMethod("KickFunc", 1));
  EXPECT_TRUE(player_.stats->Kick);
  fk_->DelayForAttackKick();
  EXPECT_FALSE(player_.stats->Kick);
  fk_->PunchFunc(0);
  fk_->DelayForAttackPunch();
  EXPECT_FALSE(player_.stats->Punch);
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
  h_.StepFrames(1);
  for (const Case& c : cases) {
    player_.stats->*c.field = !c.want;
    ASSERT_TRUE(fk_->CallMethod(c.method, c.arg)) << c.method;
    EXPECT_EQ(player_.stats->*c.field, c.want) << c.method << " " << c.arg;
  }
}

TEST_F(FKControlsTest, ButtonHighlightPlaysForAFewTenthsOfASecond) {
  h_.StepFrames(1);
  auto* punchAnim = punchButton_->GetComponent<gp::Animator>();
  auto* kickAnim = kickButton_->GetComponent<gp::Animator>();
  fk_->PunchAnimTrue();
  fk_->KickAnimTrue();
  EXPECT_TRUE(punchAnim->enabled());
  EXPECT_TRUE(kickAnim->enabled());
  h_.StepSeconds(0.25);
  EXPECT_TRUE(punchAnim->enabled());
  h_.StepSeconds(0.1);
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
  const std::vector<Case> cases = {
      {{0.f, 1.f, 0.f}, -1.f, 0.f, true},     {{0.f, -1.f, 0.f}, 1.f, 0.f, true},
      {{0.6f, -0.8f, 0.f}, 0.8f, 0.6f, true}, {{-1.f, 0.f, 0.f}, 0.f, -1.f, true},
      {{0.f, 0.f, 0.f}, 0.f, 0.f, false},
  };
  h_.StepFrames(1);
  for (const Case& c : cases) {
    player_.animator->SetInteger("PlayerTaunt", 3);
    stick->FinalDirection = c.stick;
    h_.StepFrames(1);
    EXPECT_FLOAT_EQ(player_.stats->Speed, c.speed);
    EXPECT_FLOAT_EQ(player_.stats->Dir, c.dir);
    EXPECT_EQ(player_.animator->GetInteger("PlayerTaunt"), c.tauntCancelled ? 0 : 3);
  }
}

TEST_F(FKControlsTest, KeyboardSchemeLeavesTheStickOut) {
  fk_->ControlScheme = ControlSetUp::Keyboard;
  LeftAndroidController* stick = AddStick();
  stick->FinalDirection = {0.f, 1.f, 0.f};
  player_.stats->Speed = 0.25f;
  h_.StepFrames(3);
  EXPECT_FLOAT_EQ(player_.stats->Speed, 0.25f);
}

TEST_F(FKControlsTest, PlayerTurnsTowardsTheOpponent) {
  enemy_.object->transform().SetPosition({3.f, 0.f, 1.5f});
  const gp::Vec3 toEnemy = glm::normalize(gp::Vec3{3.f, 0.f, 3.f});
  auto angle = [&] { return gp::Angle(player_.object->transform().forward(), toEnemy); };
  ASSERT_NEAR(angle(), 45.f, 1e-3f);
  h_.StepFrames(1);
  EXPECT_LT(angle(), 45.f);
  EXPECT_GT(angle(), 30.f);
  h_.StepSeconds(2.0);
  EXPECT_LT(angle(), 0.5f);
}

TEST_F(FKControlsTest, MissingFighterIsLoggedAndMovesNothing) {
  LeftAndroidController* stick = AddStick();
  stick->FinalDirection = {0.f, 1.f, 0.f};
  roster_->enemy.clear();
  player_.stats->Speed = 0.25f;
  h_.StepFrames(3);
  EXPECT_GE(h_.log().Count("LocalPlayer or Enemy is not assigned."), 3);
  EXPECT_FLOAT_EQ(player_.stats->Speed, 0.25f);
  EXPECT_EQ(fk_->Enemy.Get(), nullptr);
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
    MatchRig rig;
    rig.engine().Destroy(rig.enemyAI_);  // its own decisions would set intents
    gp::GameObject* fist1 = rig.engine().CreateObject("Fist1");
    gp::GameObject* fist2 = rig.engine().CreateObject("Fist2");
    rig.fk_->FriendlyStart = true;
    rig.fk_->fistTarget1 = fist1;
    rig.fk_->fistTarget2 = fist2;
    rig.enemy_.object->transform().SetPosition({0.f, 0.f, -1.5f + c.apart});
    rig.h_.StepSeconds(4.0);
    EXPECT_EQ(rig.player_.ik->leftHandObj.Get(), nullptr) << "nothing before the round";
    ASSERT_TRUE(rig.h_.StepUntil([&] { return rig.fk_->RoundStarted; }, 2.0));
    if (c.intent) (c.enemySide ? rig.enemy_.stats : rig.player_.stats)->*c.intent = true;
    rig.h_.StepFrames(1);
    EXPECT_EQ(rig.fk_->Fistbumped, c.bumped);
    if (!c.bumped) {
      EXPECT_EQ(rig.player_.ik->leftHandObj.Get(), fist1);
      EXPECT_EQ(rig.enemy_.ik->leftHandObj.Get(), fist2);
    }
    rig.h_.StepFrames(1);
    if (c.bumped) {
      EXPECT_EQ(rig.player_.ik->leftHandObj.Get(), nullptr);
      EXPECT_EQ(rig.enemy_.ik->leftHandObj.Get(), nullptr);
    }
  }
}

}  // namespace
}  // namespace grapplore::test
