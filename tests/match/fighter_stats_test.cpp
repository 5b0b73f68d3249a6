// The fighter's state: intents into animator parameters, attack costs, tiredness, stamina,
// keyboard reading, the corrective steps, facing the target, the revive offer, and the puppet
// and IK companions.
#include <gtest/gtest.h>

#include <cmath>

#include "match/ik_control.h"
#include "match/user_state_modifier.h"
#include "platform/engine/log.h"
#include "platform/physics/puppet.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

// Displacement of `f` along its own facing over one step.
float StepAlongFacing(TestRing& ring, const kit::Wrestler& f) {
  // Position and facing are both read before the step, since the step may turn the fighter as well
  // as move it. The dot product drops any sideways motion and keeps the sign, so a negative result
  // means the fighter backed away from where it was looking.
  const gp::Vec3 before = TestRing::Pos(f.fighter);
  const gp::Vec3 facing = f.fighter->transform().forward();
  ring.Step();
  return glm::dot(TestRing::Pos(f.fighter) - before, facing);
}

// Sets the intents straight on the stats, runs one step and reads the animator back: Speed lands
// in X and Dir in Y. With inversion, 0.5 and -0.25 come out as -0.5 and 0.25, while the integer
// style arrives as the same float either way.
TEST(FighterIntents, MovementFloatsStyleAndInversion) {
  struct Case {
    bool inverted;
    float speed, dir;
    float x, y;
  };
  const Case cases[] = {
      {false, 0.5f, -0.25f, 0.5f, -0.25f},
      {true, 0.5f, -0.25f, -0.5f, 0.25f},  // both floats flip, not one
      {true, -1.f, 1.f, 1.f, -1.f},
      {true, 0.f, 0.f, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inverted " << c.inverted << " speed " << c.speed);
    // A new ring for each row keeps the inversion flag and the animator's floats of one row out of
    // the next.
    TestRing ring(FighterMatch());
    User_Stats& s = *ring.player.stats;
    s.InvertedControl = c.inverted;
    s.Speed = c.speed;
    s.Dir = c.dir;
    s.styleID = 3;
    ring.Step();
    EXPECT_FLOAT_EQ(ring.player.animator->GetFloat("X"), c.x);
    EXPECT_FLOAT_EQ(ring.player.animator->GetFloat("Y"), c.y);
    EXPECT_FLOAT_EQ(ring.player.animator->GetFloat("Style"), 3.f);
  }
}

// The second half lowers Punch while raising Kick. Punch going false again on the animator shows
// that the step copies both values of an intent, not only the raised one.
TEST(FighterIntents, AttackIntentsReachTheAnimatorEveryFrame) {
  TestRing ring(FighterMatch());
  User_Stats& s = *ring.player.stats;
  s.Punch = true;
  ring.Step();
  EXPECT_TRUE(ring.player.animator->GetBool("Punch"));
  EXPECT_FALSE(ring.player.animator->GetBool("Kick"));
  s.Punch = false;
  s.Kick = true;
  ring.Step();
  EXPECT_FALSE(ring.player.animator->GetBool("Punch"));
  EXPECT_TRUE(ring.player.animator->GetBool("Kick"));
}

TEST(FighterIntents, DodgeIsClearedOutsideLocomotionOnly) {
  for (const char* state : {"Locomotion", "Taunt", "Fall"}) {
    SCOPED_TRACE(state);
    TestRing ring(FighterMatch());
    // Play forces the state and Dodge is raised directly on the animator, so no input or
    // transition is needed to get there and only the step itself can lower the flag again.
    ring.player.animator->Play(state);
    ring.player.animator->SetBool("Dodge", true);
    ring.Step();
    // The state is wrapped in a std::string because comparing two char pointers would compare
    // addresses instead of text.
    EXPECT_EQ(ring.player.animator->GetBool("Dodge"), std::string(state) == "Locomotion");
  }
}

// Calls ActionDetail without stepping, so the Punch and Kick bools stay as the row set them
// instead of being rewritten from the intents. A kick always selects action 1 and 35; a punch
// selects action 0 and a rate by damage (3.01 gives 35, 2.5 and 3 give 20, 2 and 0 give 5); with
// neither, the action left from before decides.
TEST(FighterAttackCost, ActionAndDrainRateByAttackKindAndDamage) {
  struct Case {
    const char* what;
    bool punch, kick;
    int actionBefore;
    float damage;
    int actionAfter;
    float drain;
  };
  const Case cases[] = {
      {"kick", false, true, 0, 0.f, 1, 35.f},
      {"kick wins over punch", true, true, 0, 0.f, 1, 35.f},
      {"hard punch", true, false, 1, 6.f, 0, 35.f},
      {"punch just over 3", true, false, 0, 3.01f, 0, 35.f},
      {"punch of 3", true, false, 0, 3.f, 0, 20.f},
      {"punch of 2.5", true, false, 0, 2.5f, 0, 20.f},
      {"punch of 2", true, false, 0, 2.f, 0, 5.f},
      {"punch without damage yet", true, false, 0, 0.f, 0, 5.f},
      {"punch overrides the low drain", true, false, 2, 6.f, 0, 35.f},
      {"no attack, last was a kick", false, false, 1, 0.f, 1, 35.f},
      {"no attack, low drain", false, false, 2, 6.f, 2, 10.f},
      {"unknown action keeps the rate", false, false, 7, 6.f, 7, 12.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch());
    User_Stats& s = *ring.player.stats;
    ring.player.animator->SetBool("Punch", c.punch);
    ring.player.animator->SetBool("Kick", c.kick);
    s.actionID = c.actionBefore;
    // 12 is a rate that none of the other rows expects, so the unknown action row can tell a rate
    // left alone from one that was set.
    s.staminaReductionValue = 12.f;
    ring.player.hits->Damage = c.damage;
    s.ActionDetail();
    EXPECT_EQ(s.actionID, c.actionAfter);
    EXPECT_FLOAT_EQ(s.staminaReductionValue, c.drain);
  }
}

// Each band includes its lower edge: 9.99 plays at 0.65 but 10 already at 0.7. The rows sit on
// both sides of the edges at 10, 20, 40 and 60, and the negative one matters because draining can
// end slightly below zero. From 60 up playback is faster than normal.
TEST(FighterAttackCost, PlaybackSlowsDownByStaminaBand) {
  struct Case {
    float stamina, speed;
  };
  const Case cases[] = {{-0.5f, 0.65f}, {9.99f, 0.65f}, {10.f, 0.7f}, {19.99f, 0.7f},
                        {20.f, 0.9f},   {39.99f, 0.9f}, {40.f, 1.f},  {59.99f, 1.f},
                        {60.f, 1.2f},   {100.f, 1.2f}};
  TestRing ring(FighterMatch());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamina);
    ring.player.stats->Stamina = c.stamina;
    ring.player.stats->ActionDetail();
    EXPECT_FLOAT_EQ(ring.player.animator->speed(), c.speed);
  }
}

// The limit is checked before the amount is applied, so stamina can pass it by up to one step.
// From 0.1 one drain of 0.2 gives -0.1 and the next step does nothing; from 29.5 with health 30
// one regain gives 30.5 and then it stops. Starting exactly on a limit still allows one more step.
TEST(FighterStamina, DrainWhileAttackingAndRegainUpToHealth) {
  struct Case {
    const char* what;
    bool on;
    float stamina, health;
    bool attacking;
    int steps;
    float expected;
  };
  // The low drain (action 2) costs 10 a second: 0.2 a step; regain is 1.0 a step.
  const Case cases[] = {
      {"drain", true, 50.f, 100.f, true, 10, 48.f},
      {"drain ends one step below zero", true, 0.1f, 100.f, true, 5, -0.1f},
      {"drain from exactly zero", true, 0.f, 100.f, true, 5, -0.2f},
      {"regain", true, 50.f, 100.f, false, 10, 60.f},
      {"regain ends one step past health", true, 29.5f, 30.f, false, 5, 30.5f},
      {"regain from exactly health", true, 30.f, 30.f, false, 5, 31.f},
      {"no regain above health", true, 60.f, 40.f, false, 20, 60.f},
      {"switched off", false, 50.f, 100.f, true, 10, 50.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch());
    User_Stats& s = *ring.player.stats;
    s.SetStamina = c.on;
    s.Stamina = c.stamina;
    s.Health = c.health;
    // Action 2 with no punch or kick raised is what keeps the rate at 10 when the attack cost is
    // worked out again during the steps. The rate is also set by hand, so the first step drains
    // the same amount whichever runs first.
    s.actionID = 2;
    s.staminaReductionValue = 10.f;
    ring.player.animator->SetFloat("Attacking", c.attacking ? 1.f : 0.f);
    ring.Step(c.steps);
    // The value is built up from repeated float additions or subtractions, so it is compared
    // within a tolerance rather than exactly.
    EXPECT_NEAR(s.Stamina, c.expected, 1e-3f);
  }
}

// Walks one fighter through three phases with health 40: stamina 60 is above health and stays put,
// draining takes it to 38, and regaining then lifts it just past 40, where it rests. Stamina above
// health is therefore neither cut down nor raised.
TEST(FighterStamina, HurtFighterRegainsOnlyAfterDrainingBelowHealth) {
  TestRing ring(FighterMatch());
  User_Stats& s = *ring.player.stats;
  s.SetStamina = true;
  s.Health = 40.f;
  s.Stamina = 60.f;
  s.actionID = 2;
  ring.Step(20);
  EXPECT_FLOAT_EQ(s.Stamina, 60.f);

  ring.player.animator->SetFloat("Attacking", 1.f);
  ring.Step(110);  // 22 drained
  EXPECT_NEAR(s.Stamina, 38.f, 1e-2f);

  ring.player.animator->SetFloat("Attacking", 0.f);
  ring.Step(30);
  // Only a range is checked here, because rounding left over from 110 small subtractions decides
  // whether the last regain starts just under or just over 40. Stamina must end above health, but
  // by no more than one step of 1.0.
  EXPECT_GT(s.Stamina, s.Health);
  EXPECT_LE(s.Stamina, s.Health + 1.f + 1e-3f);
  const float settled = s.Stamina;
  // Thirty further steps must change nothing, which rules out a value that keeps swinging around
  // the health limit.
  ring.Step(30);
  EXPECT_FLOAT_EQ(s.Stamina, settled);
}

// Stamina has to be strictly above 10, so 10 refuses both attacks and 10.01 allows one. An
// Attacking value of 1 blocks a new attack while 0.5 does not, and blocking stops the punch but
// leaves the kick available.
TEST(FighterKeyboard, AttacksNeedStaminaAboveTenAndNoRunningAttack) {
  struct Case {
    const char* what;
    float stamina, attacking;
    bool block;
    const char* key;
    bool punch, kick;
  };
  const Case cases[] = {
      {"punch", 100.f, 0.f, false, "j", true, false},
      {"kick", 100.f, 0.f, false, "k", false, true},
      {"stamina exactly 10", 10.f, 0.f, false, "j", false, false},
      {"stamina exactly 10, kick", 10.f, 0.f, false, "k", false, false},
      {"stamina just above 10", 10.01f, 0.f, false, "j", true, false},
      {"attack running", 100.f, 1.f, false, "k", false, false},
      {"attack winding down", 100.f, 0.5f, false, "j", true, false},
      {"blocking cannot punch", 100.f, 0.f, true, "j", false, false},
      {"blocking can kick", 100.f, 0.f, true, "k", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch(2.f));
    User_Stats& s = *ring.player.stats;
    s.SetInput = true;
    s.Stamina = c.stamina;
    s.Block = c.block;
    // -1 lies outside the range 0 to 4 that a draw can give, so finding it unchanged afterwards
    // proves that a refused key press drew no style.
    s.styleID = -1;
    ring.player.animator->SetFloat("Attacking", c.attacking);
    ring.input().SetKey(c.key, true);
    ring.Step();
    EXPECT_EQ(s.Punch, c.punch);
    EXPECT_EQ(s.Kick, c.kick);
    EXPECT_EQ(ring.player.animator->GetBool("Punch"), c.punch);
    if (c.punch || c.kick) {
      EXPECT_GE(s.styleID, 0);
      EXPECT_LE(s.styleID, 4);
    } else {
      EXPECT_EQ(s.styleID, -1);
    }
    // A press is one step's intent.
    ring.Step();
    // The key has not been released since the first step, so this also shows that holding it down
    // does not repeat the attack.
    EXPECT_FALSE(s.Punch);
    EXPECT_FALSE(s.Kick);
  }
}

// Sixty presses should bring up each of the five variants. If the draws are even, the chance of
// missing one is about 5 times 0.8 to the power 60, which is below one in 100,000.
TEST(FighterKeyboard, StyleIsDrawnOverAllFiveVariants) {
  TestRing ring(FighterMatch(2.f));
  User_Stats& s = *ring.player.stats;
  s.SetInput = true;
  bool seen[5] = {};
  for (int i = 0; i < 60; ++i) {
    ring.input().SetKey("j", true);
    ring.Step();
    // The key is let go for a step between draws, because a held key counts as a single press and
    // would draw no further style.
    ring.input().SetKey("j", false);
    ring.Step();
    // These are ASSERTs because styleID indexes the array just below: a value out of range has to
    // end the test before the write.
    ASSERT_GE(s.styleID, 0);
    ASSERT_LE(s.styleID, 4);
    seen[s.styleID] = true;
  }
  for (bool v : seen) EXPECT_TRUE(v);
}

// The two axes are not treated alike: Vertical 1 becomes Speed -1 with its sign turned, while
// Horizontal -0.5 becomes Dir -0.5 unchanged. X is checked too, since the value must reach the
// animator within the same step.
TEST(FighterKeyboard, AxesBecomeSpeedAndDir) {
  TestRing ring(FighterMatch(2.f));
  User_Stats& s = *ring.player.stats;
  s.SetInput = true;
  ring.input().SetAxis("Vertical", 1.f);
  ring.input().SetAxis("Horizontal", -0.5f);
  ring.Step();
  EXPECT_FLOAT_EQ(s.Speed, -1.f);
  EXPECT_FLOAT_EQ(s.Dir, -0.5f);
  EXPECT_FLOAT_EQ(ring.player.animator->GetFloat("X"), -1.f);
}

// Two motions add up here. Crowding pushes a fighter back at 1 unit a second, and attacking
// carries it forward at 0.6, 0.4 or 0.2 by stamina, with 80 and 40 belonging to the higher speed.
// Attacking up close gives 0.6 - 1 = -0.4. A held joystick cancels both for either fighter, and
// the enemy backs off without SetInput although its advance needs it.
TEST(FighterMovement, CorrectiveStepsByDistanceAttackAndJoystick) {
  struct Case {
    const char* what;
    bool enemy;  // which fighter moves
    bool setInput;
    float distance;
    float attacking;
    float stamina;
    bool joystickHeld;
    bool enemyReaction, playerReaction;
    float perStep;  // along the fighter's own facing
  };
  // Turns the speeds in the table, given per second, into the distance covered in one step.
  const float s = static_cast<float>(TestRing::kStepFrame);
  const Case cases[] = {
      {"player crowding backs off", false, true, 0.4f, 0.f, 100.f, false, false, false, -1.f * s},
      {"player with joystick held", false, true, 0.4f, 0.f, 100.f, true, false, false, 0.f},
      {"player during a reaction", false, true, 0.4f, 0.f, 100.f, false, true, false, 0.f},
      {"player attacking, fresh", false, true, 2.f, 1.f, 100.f, false, false, false, 0.6f * s},
      {"player attacking, stamina 80", false, true, 2.f, 1.f, 80.f, false, false, false, 0.6f * s},
      {"player attacking, stamina 79.9", false, true, 2.f, 1.f, 79.9f, false, false, false,
       0.4f * s},
      {"player attacking, stamina 40", false, true, 2.f, 1.f, 40.f, false, false, false, 0.4f * s},
      {"player attacking, stamina 39.9", false, true, 2.f, 1.f, 39.9f, false, false, false,
       0.2f * s},
      {"player attacking, own reaction", false, true, 2.f, 1.f, 100.f, false, false, true, 0.f},
      {"player attacking, joystick held", false, true, 2.f, 1.f, 100.f, true, false, false, 0.f},
      {"player attacking up close", false, true, 0.4f, 1.f, 100.f, false, false, false, -0.4f * s},
      {"player idle and far", false, true, 2.f, 0.f, 100.f, false, false, false, 0.f},
      {"player without keyboard", false, false, 0.4f, 1.f, 100.f, false, false, false, 0.f},
      {"enemy crowded backs off", true, false, 0.4f, 0.f, 100.f, false, false, false, -1.f * s},
      {"enemy crowded, joystick held", true, false, 0.4f, 0.f, 100.f, true, false, false, 0.f},
      {"enemy attacking from afar", true, true, 2.f, 1.f, 100.f, false, false, false, 0.6f * s},
      {"enemy attacking, joystick held", true, true, 2.f, 1.f, 100.f, true, false, false, 0.f},
      {"enemy attacking, reaction", true, true, 2.f, 1.f, 100.f, false, true, false, 0.f},
      {"enemy not attacking", true, true, 2.f, 0.f, 100.f, false, false, false, 0.f},
      {"enemy without keyboard", true, false, 2.f, 1.f, 100.f, false, false, false, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch(c.distance));
    const kit::Wrestler& f = c.enemy ? ring.enemy : ring.player;
    f.stats->SetInput = c.setInput;
    f.stats->Stamina = c.stamina;
    f.animator->SetFloat("Attacking", c.attacking);
    // The two flags stop different things for the player: its retreat is held by the enemy
    // reaction flag, its attack advance by its own. The enemy's advance is held by the enemy
    // reaction flag.
    ring.combos->forEnemyReaction = c.enemyReaction;
    ring.combos->forPlayerReaction = c.playerReaction;
    if (c.joystickHeld) ring.HoldJoystick({0.f, 0.5f, 0.f});
    EXPECT_NEAR(StepAlongFacing(ring, f), c.perStep, 1e-5f);
  }
}

// The player starts a quarter turn away from its target. One step should take off about a tenth of
// the 90 degrees, leaving roughly 81, and the wide bounds of 75 and 90 accept that while refusing
// both a snap and no turn at all.
TEST(FighterFacing, TurnsLevelTowardsTheTargetInLocomotion) {
  TestRing ring(FighterMatch(2.f));
  gp::Transform& me = ring.player.fighter->transform();
  me.SetRotation(gp::Euler(0.f, 90.f, 0.f));
  ring.enemy.fighter->transform().SetPosition({0.f, 0.6f, 2.f});  // taller: no pitch wanted
  ring.Step();
  const float afterOne = gp::Angle(me.forward(), gp::kForward);
  EXPECT_LT(afterOne, 90.f);
  EXPECT_GT(afterOne, 75.f);  // a tenth of the way per step, not a snap
  ring.Step(200);
  EXPECT_LT(gp::Angle(me.forward(), gp::kForward), 0.5f);
  // With the target raised by 0.6 at a distance of 2, looking straight at it would tilt the
  // fighter by nearly 17 degrees, so a level forward vector shows that the height difference is
  // left out.
  EXPECT_NEAR(me.forward().y, 0.f, 1e-4f);
}

// Each row breaks just one of the conditions for turning: no combo, the locomotion state and no
// keyboard control. Five steps at a tenth each would turn the fighter by about 37 degrees, so a
// missing check would show clearly.
TEST(FighterFacing, HoldsStillInCombosOtherStatesAndUnderKeyboardControl) {
  struct Case {
    const char* what;
    bool combo;
    const char* state;
    bool setInput;
  };
  const Case cases[] = {{"combo in play", true, "Locomotion", false},
                        {"mid taunt", false, "Taunt", false},
                        {"keyboard control", false, "Locomotion", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch(2.f));
    gp::Transform& me = ring.player.fighter->transform();
    me.SetRotation(gp::Euler(0.f, 90.f, 0.f));
    // This flag is static and not part of a ring, so each row writes it, false included, after its
    // ring has been built.
    ComboManager::comboInPlay = c.combo;
    ring.player.stats->SetInput = c.setInput;
    ring.player.animator->Play(c.state);
    ring.Step(5);
    EXPECT_NEAR(gp::Angle(me.forward(), gp::kRight), 0.f, 1e-3f);
  }
}

TEST(FighterTarget, FollowsTheRosterIndexesEveryStep) {
  TestRing ring(FighterMatch(2.f));
  EXPECT_EQ(ring.player.stats->Target.Get(), ring.enemy.fighter);
  EXPECT_EQ(ring.enemy.stats->Target.Get(), ring.player.fighter);

  gp::GameObject* partner = ring.engine().CreateObject("EnemyPartner");
  partner->SetTag("Enemy");
  ring.roster->enemy.push_back(partner);
  // Adding the partner to the list changes nothing by itself; the index picks the target. The
  // enemy keeps aiming at the player because this index selects among the enemies only.
  ring.roster->enemyRand_1 = 1;
  ring.Step();
  EXPECT_EQ(ring.player.stats->Target.Get(), partner);
  EXPECT_EQ(ring.enemy.stats->Target.Get(), ring.player.fighter);
}

TEST(FighterTarget, AnIndexOutsideTheRosterLeavesNoTargetAndWarnsOnce) {
  TestRing ring(FighterMatch(2.f));
  ring.roster->enemyRand_1 = 5;
  ring.Step(10);
  EXPECT_EQ(ring.player.stats->Target.Get(), nullptr);
  EXPECT_EQ(ring.h.log().Count("has no opponent in the roster", spdlog::level::warn), 1);
  ring.player.hits->HitReact(1);  // nothing to hit, nothing breaks
  EXPECT_FLOAT_EQ(ring.enemy.stats->Health, 100.f);

  // The lookup is repeated on each step, so one step with a valid index is enough to bring the
  // target back after it was lost.
  ring.roster->enemyRand_1 = 0;
  ring.Step();
  EXPECT_EQ(ring.player.stats->Target.Get(), ring.enemy.fighter);
}

// The offer needs health above 0 and no higher than 20, and it is for the player alone: 20 and
// 0.01 raise it, while 20.01 and 0 do not. Slow motion follows its own limit of 5, so at 12 an
// offer is raised and time still runs at full speed.
TEST(FighterReviveOffer, RaisedOnceForThePlayerBetweenZeroAndTwenty) {
  struct Case {
    const char* tag;
    float health;
    bool offered;
  };
  const Case cases[] = {{"Player", 21.f, false}, {"Player", 20.01f, false}, {"Player", 20.f, true},
                        {"Player", 12.f, true},  {"Player", 0.01f, true},   {"Player", 0.f, false},
                        {"Player", -4.f, false}, {"Enemy", 12.f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " at " << c.health);
    TestRing ring(FighterMatch(2.f));
    User_Stats& s = std::string(c.tag) == "Player" ? *ring.player.stats : *ring.enemy.stats;
    s.Health = c.health;
    ring.Step();
    EXPECT_EQ(s.reviveOffersRaised(), c.offered ? 1 : 0);
    EXPECT_EQ(s.showedRevivePanelOnce, c.offered);
    // Without the panel there is no offer on screen to hold the game for; a knock-out plays
    // in slow motion.
    EXPECT_FLOAT_EQ(ring.engine().Time().timeScale(),
                    std::string(c.tag) == "Player" && c.health <= 5.f ? 0.5f : 1.f);
  }
}

// Staying in the range for ten steps counts as one offer, and returning to full health does not
// arm it again: the second drop to 10 leaves the counter at 1.
TEST(FighterReviveOffer, NotRaisedAgainAfterARevive) {
  TestRing ring(FighterMatch(2.f));
  User_Stats& s = *ring.player.stats;
  s.Health = 15.f;
  ring.Step(10);
  s.Health = 100.f;  // the revive reward
  ring.Step();
  s.Health = 10.f;
  ring.Step(10);
  EXPECT_EQ(s.reviveOffersRaised(), 1);
}

// Any Attacking value other than zero counts as attacking, which is why 0.3 is among the rows. It
// widens the knock-out distance from 5 to 15 and turns on static collisions, while the alive state
// is carried over separately and the mode is kinematic in each row.
TEST(FighterPuppet, FollowsAttackAndAliveState) {
  struct Case {
    float attacking;
    bool alive;
    bool sharedObject;  // puppet and its behaviour on one object
  };
  const Case cases[] = {
      {0.f, true, true}, {1.f, true, true}, {0.3f, false, false}, {0.f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attacking " << c.attacking << " alive " << c.alive);
    TestRing ring(FighterMatch(2.f));
    // A body of its own, without the hit component that would re-assert Alive.
    gp::GameObject* body = ring.engine().CreateObject("Body");
    auto* anim = body->AddComponent<gp::Animator>();
    anim->SetController(TinyFighterController());
    auto* stats = body->AddComponent<User_Stats>();
    stats->SetStamina = false;
    auto* puppet = body->AddComponent<gp::Puppet>();
    gp::Puppet* behaviour = puppet;
    gp::GameObject* behaviourObject = body;
    if (!c.sharedObject) {
      behaviourObject = ring.engine().CreateObject("Behaviour", body);
      behaviour = behaviourObject->AddComponent<gp::Puppet>();
    }
    auto* modifier = body->AddComponent<User_StateModifier>();
    modifier->Puppet = body;
    modifier->PuppetBehaviour = behaviourObject;
    // One step is run first so that the newly added components are already up and running when the
    // values under test are set.
    ring.Step();
    anim->SetFloat("Attacking", c.attacking);
    stats->Alive = c.alive;
    ring.Step();
    EXPECT_EQ(behaviour->normalMode(), gp::Puppet::Mode::Kinematic);
    EXPECT_EQ(behaviour->activateOnStaticCollisions(), c.attacking != 0.f);
    EXPECT_FLOAT_EQ(behaviour->knockOutDistance(), c.attacking != 0.f ? 15.f : 5.f);
    // The state is read from the puppet on the body and the settings above from the behaviour. In
    // the rows where these are two objects, writing to the wrong one would fail the test.
    EXPECT_EQ(puppet->state(), c.alive ? gp::Puppet::State::Alive : gp::Puppet::State::Dead);
  }
}

// The weight climbs by 0.02 a step and falls by 0.4, so it fades in over 50 steps but is gone in a
// few. Seventy steps would add up to 1.4, hence the exact 1 shows the upper clamp.
TEST(FighterIK, WeightRampsInAndDropsOut) {
  TestRing ring(FighterMatch(2.f));
  auto* ik = ring.player.fighter->AddComponent<IKControl>();
  ik->ikActive = true;
  ring.Step();
  EXPECT_NEAR(ik->WeightValue, 0.02f, 1e-6f);
  ring.Step(9);
  EXPECT_NEAR(ik->WeightValue, 0.2f, 1e-5f);
  ring.Step(60);
  EXPECT_FLOAT_EQ(ik->WeightValue, 1.f);

  ik->ikActive = false;
  const float drop[] = {0.6f, 0.2f, -0.2f, 0.f, 0.f};  // one frame below zero, then clamped
  for (float expected : drop) {
    ring.Step();
    EXPECT_NEAR(ik->WeightValue, expected, 1e-5f);
  }
}

TEST(FighterIK, GoalsFollowTheirObjectsScaledByTheWeight) {
  TestRing ring(FighterMatch(2.f));
  gp::Animator& anim = *ring.player.animator;
  auto* ik = ring.player.fighter->AddComponent<IKControl>();
  ik->ikActive = true;
  // By now the weight has ramped up, yet the hand's own weight is still 0: without an object to
  // follow, no goal is written.
  ring.Step(20);
  EXPECT_FLOAT_EQ(anim.GetIKPositionWeight(gp::AvatarIKGoal::LeftHand), 0.f);  // no goal yet

  gp::GameObject* fist = ring.engine().CreateObject("Fist");
  fist->transform().SetPosition({0.3f, 1.2f, 0.9f});
  fist->transform().SetRotation(gp::Euler(0.f, 45.f, 0.f));
  gp::GameObject* face = ring.engine().CreateObject("Face");
  face->transform().SetPosition({0.f, 1.7f, 2.f});
  ik->leftHandObj = fist;
  ik->lookObj = face;
  ring.Step();
  // The weight is still ramping, so it is read after the step and the goal weights are compared
  // with it instead of with a fixed number. The look-at weight is scaled down further, to 0.3 of
  // it.
  const float w = ik->WeightValue;
  EXPECT_GT(w, 0.f);
  EXPECT_FLOAT_EQ(anim.GetIKPositionWeight(gp::AvatarIKGoal::LeftHand), w);
  EXPECT_FLOAT_EQ(anim.GetIKRotationWeight(gp::AvatarIKGoal::LeftHand), w);
  EXPECT_NEAR(gp::Distance(anim.GetIKPosition(gp::AvatarIKGoal::LeftHand), {0.3f, 1.2f, 0.9f}), 0.f,
              1e-5f);
  EXPECT_NEAR(gp::Angle(anim.GetIKRotation(gp::AvatarIKGoal::LeftHand), gp::Euler(0.f, 45.f, 0.f)),
              0.f, 1e-2f);
  EXPECT_FLOAT_EQ(anim.GetLookAtWeight(), 0.3f * w);
  EXPECT_NEAR(gp::Distance(anim.GetLookAtPosition(), {0.f, 1.7f, 2.f}), 0.f, 1e-5f);
  EXPECT_FLOAT_EQ(anim.GetIKPositionWeight(gp::AvatarIKGoal::RightHand), 0.f);

  ik->leftHandObj = nullptr;  // cleared after the fist bump: the goal is no longer written
  ring.Step();
  // The ramp has moved on by another 0.02 in this step, so the hand still holding the older w
  // proves that its goal was left untouched, neither updated nor reset to zero.
  EXPECT_FLOAT_EQ(anim.GetIKPositionWeight(gp::AvatarIKGoal::LeftHand), w);
}

}  // namespace
}  // namespace grapplore::test
