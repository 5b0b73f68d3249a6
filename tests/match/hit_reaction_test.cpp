// Hits and damage: the damage ratio, damage by side and the defend window, the knock-out and its
// panel, landed, blocked and refused hits with their sounds, shake, flags and effects, and the
// knock-out slow motion.
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/log.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

// Adds up the recorded plays of each clip in the list by clip name, so a test can ask whether some
// clip of a set sounded without knowing which one was picked. Two clips sharing a name would have
// their plays counted twice.
int Plays(TestRing& ring, const ClipList& clips) {
  int n = 0;
  for (const auto& c : clips) n += ring.audio().Count(c->name);
  return n;
}

// SetDamage turns the fighter's condition into a ratio and multiplies the base damage by it.
// Health 40 and stamina 10 give 10/40 = 0.25, so a base of 8 deals 2. Swapping health and stamina
// gives the same result, and a smaller value at or below zero makes the ratio zero.
TEST(HitDamage, SetDamageScalesByTheSmallerOverTheLarger) {
  struct Case {
    float health, stamina, base;
    float ratio, damage;
  };
  const Case cases[] =
      {
          {100.f, 100.f, 6.f, 1.f, 6.f}, {100.f, 50.f, 6.f, 0.5f, 3.f},
          {50.f, 100.f, 6.f, 0.5f, 3.f}, {40.f, 10.f, 8.f, 0.25f, 2.f},
          {100.f, -0.4f, 6.f, 0.f, 0.f},  // drained a step below zero: no negative damage
          {0.f, 0.f, 6.f, 0.f, 0.f},      // nothing left: no division by zero
          {-3.f, 20.f, 6.f, 0.f, 0.f},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "health " << c.health << " stamina " << c.stamina);
    TestRing ring(FighterMatch());
    ring.player.stats->Health = c.health;
    ring.player.stats->Stamina = c.stamina;
    ring.player.hits->SetDamage(c.base);
    // The Stamina of the hit component holds the ratio just worked out; the fighter's own stamina
    // is the one in its stats.
    EXPECT_FLOAT_EQ(ring.player.hits->Stamina, c.ratio);
    EXPECT_FLOAT_EQ(ring.player.hits->Damage, c.damage);
  }
}

// From 100 health, a 6 costs the enemy 12 and the player 5. The player's loss of damage less one
// is not clamped at zero, so 0.5 gives a loss of -0.5 and health ends at 100.5, above its starting
// value. Damage that is not a finite number must leave health as it was, since one such
// subtraction would spoil every later comparison with it.
TEST(HitDamage, TakeDamageBySideAndDefendWindow) {
  struct Case {
    const char* victim;
    float damage;
    bool defending;
    float healthAfter;
  };
  const Case cases[] = {
      {"Enemy", 6.f, false, 88.f},      // twice the damage
      {"Player", 6.f, false, 95.f},     // the damage less one
      {"Player", 0.5f, false, 100.5f},  // a graze heals the player by the difference
      {"Player", 1.f, false, 100.f},
      {"Enemy", 6.f, true, 100.f},
      {"Player", 6.f, true, 100.f},
      {"Enemy", std::numeric_limits<float>::quiet_NaN(), false, 100.f},
      {"Player", std::numeric_limits<float>::infinity(), false, 100.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.victim << " " << c.damage << " defend " << c.defending);
    TestRing ring(FighterMatch());
    // One flag serves both sides: with it set, neither an enemy nor a player victim loses health.
    // It belongs to the class and not to a fighter, so it is set for every row, false included.
    Defends::isDefend = c.defending;
    kit::Wrestler& v = std::string(c.victim) == "Enemy" ? ring.enemy : ring.player;
    v.hits->TakeDamage(c.damage);
    EXPECT_FLOAT_EQ(v.stats->Health, c.healthAfter);
  }
}

// The drain is three times the argument: 100 - 3 x 4 = 88, then 88 - 3 x 2 = 82. The second call
// goes by method name with an integer, which has to reach the float parameter as 2.
TEST(HitDamage, TakeStaminaDrainsThreeTimes) {
  TestRing ring(FighterMatch());
  ring.enemy.hits->TakeStamina(4.f);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Stamina, 88.f);
  ring.enemy.hits->CallMethod("TakeStamina", 2);  // as an animation event with a whole number
  EXPECT_FLOAT_EQ(ring.enemy.stats->Stamina, 82.f);
}

TEST(HitKnockOut, AtFiveOrBelowOnceWithThePanelAfterSevenPointSeven) {
  struct Case {
    const char* loser;
    float health;
    bool out;
  };
  const Case cases[] = {{"Enemy", 5.01f, false},  {"Enemy", 5.f, true},  {"Enemy", -10.f, true},
                        {"Player", 5.01f, false}, {"Player", 5.f, true}, {"Player", 0.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loser << " at " << c.health);
    TestRing ring(FighterMatch(2.f));
    const bool playerLost = std::string(c.loser) == "Player";
    kit::Wrestler& f = playerLost ? ring.player : ring.enemy;
    f.stats->Health = c.health;
    // Alive starts out false so that the check after the step tells the two outcomes apart: above
    // five the step must set it back to true, while at five or below it must stay false.
    f.stats->Alive = false;
    ring.Step();
    EXPECT_EQ(f.stats->Alive, !c.out);  // re-asserted while above five
    if (!c.out) {
      // At 0.02 s a frame this is 10 s, well past the 7.7 s at which a panel would have been
      // requested.
      ring.Step(500);
      EXPECT_TRUE(f.hits->name.empty());
      EXPECT_EQ(f.hits->requestedPanel(), "");
      EXPECT_FALSE(ring.h.log().Contains("knocked out"));
      continue;
    }
    // The hit component's name is empty until the knock-out and then names the loser, whereas the
    // combo manager records the other side as the winner.
    EXPECT_EQ(f.hits->name, c.loser);
    EXPECT_EQ(ring.combos->winnerPerson, playerLost ? "Enemy" : "Player");
    EXPECT_EQ(ring.h.log().Count(std::string(c.loser) + " is knocked out", spdlog::level::info), 1);
    // The round end takes the fighters away; the panel still follows, 7.7 s of game time
    // later (the knock-out's slow motion stretches them in real time).
    f.fighter->SetActive(false);
    // Read after the step that saw the knock-out and before any further frame, so the wait is
    // measured in game time from that moment.
    const double knockedOutAt = ring.engine().Time().time();
    while (ring.engine().Time().time() < knockedOutAt + 7.66) ring.Step();
    EXPECT_EQ(f.hits->requestedPanel(), "");
    // The loop ends between 7.66 and 7.68 s, and the slow motion is long over by then, so three
    // full frames bring the clock to at least 7.72 s, just past the panel's 7.7 s.
    ring.Step(3);
    EXPECT_EQ(f.hits->requestedPanel(), playerLost ? "onFail" : "onLevelComplete");
    EXPECT_EQ(ring.h.log().Count(playerLost ? "Level failed" : "Level complete"), 1);
  }
}

// A fighter the round end does not take away (a second opponent, or no combo manager at all)
// keeps its low health in the ring: it is still knocked out once, with one panel.
TEST(HitKnockOut, StaysDownWhileTheFighterStaysInTheRing) {
  TestRing ring(FighterMatch(2.f));
  // With no combo manager to reach through the instance, the knock-out must still log and ask for
  // its panel.
  ComboManager::cm_Instance = nullptr;
  ring.enemy.stats->Health = 3.f;
  // 600 frames are 12 s. Even if 1.7 s of game time run at half speed and take 3.4 s, 10.3 s of
  // game time pass, so a second panel following from the low health would have had time to appear
  // if one were requested early on.
  ring.Step(600);  // the fighter keeps its low health past the panel's time
  EXPECT_EQ(ring.h.log().Count("Enemy is knocked out"), 1);
  EXPECT_EQ(ring.h.log().Count("Level complete"), 1);
}

// A landed punch from each side: the reaction on the victim, the damage, the fight flags and
// when they clear again.
TEST(HitLanded, PlayerHitFlagsClearedOnlyWithTouchControls) {
  for (bool touch : {true, false}) {
    SCOPED_TRACE(touch ? "touch controls shown" : "touch controls hidden");
    TestRing ring(FighterMatch());
    ring.touchControls->SetActive(touch);
    ring.player.hits->Damage = 6.f;
    // The argument picks the reaction: it arrives as the victim's HitID, a float on its animator,
    // together with the Hit flag.
    ring.player.hits->HitReact(3);
    EXPECT_FLOAT_EQ(ring.enemy.stats->Health, 88.f);
    EXPECT_FLOAT_EQ(ring.enemy.animator->GetFloat("HitID"), 3.f);
    EXPECT_TRUE(ring.enemy.animator->GetBool("Hit"));
    EXPECT_TRUE(ring.player.hits->hitHappend);
    EXPECT_TRUE(ring.combos->tauntOfEnemy);
    EXPECT_TRUE(ring.combos->forEnemyReaction);
    EXPECT_TRUE(ring.combos->forPlayerReaction);
    // The log gives the health lost, 12.0, and not the attacker's damage of 6.
    EXPECT_TRUE(ring.h.log().Contains("Player hits Enemy for 12.0, Enemy health 88.0"));
    // HitReact only sets animator parameters; the change of state comes with the next frame.
    ring.Step();
    EXPECT_TRUE(ring.enemy.animator->GetCurrentAnimatorStateInfo(0).IsName("HitReact"));

    // The hit is heavy: the game stands still for its stop before the delays run on.
    const int held = HitStop::FramesFor(6.f);
    // With the step above, 77 frames move the clock at full pace and the 3 held ones barely count,
    // which makes 1.54 s. By then the player's flag has cleared and the enemy's has not; that one
    // follows before 2.04 s.
    ring.Step(76 + held);  // 1.54 s
    EXPECT_EQ(ring.combos->forPlayerReaction, !touch);
    EXPECT_TRUE(ring.combos->forEnemyReaction);
    ring.Step(25);  // 2.04 s
    EXPECT_EQ(ring.combos->forPlayerReaction, !touch);
    EXPECT_EQ(ring.combos->forEnemyReaction, !touch);
  }
}

// The enemy's hit is not a mirror image of the player's: it raises forEnemyReaction but leaves
// forPlayerReaction alone, and it adds one to the enemy's combo counter. The player loses 4 - 1 =
// 3.
TEST(HitLanded, EnemyHitSetsTheTauntAndCountsTowardsItsCombo) {
  TestRing ring(FighterMatch());
  ring.enemy.hits->Damage = 4.f;
  ring.enemy.hits->HitReact(2);
  EXPECT_FLOAT_EQ(ring.player.stats->Health, 97.f);
  EXPECT_TRUE(ring.combos->forEnemyReaction);
  EXPECT_TRUE(ring.combos->tauntOfPlayer);
  EXPECT_FALSE(ring.combos->forPlayerReaction);
  EXPECT_EQ(ring.combos->enemyComboCounter, 1);
  // A damage of 4 is too light for a stop, so frames convert straight to time: the flag is still
  // up at 1.48 s and down by 1.52 s.
  ring.Step(74);  // 1.48 s
  EXPECT_TRUE(ring.combos->forEnemyReaction);
  ring.Step(2);
  EXPECT_FALSE(ring.combos->forEnemyReaction);
}

TEST(HitLanded, TheDefendWindowStopsALandedHitsDamageOnly) {
  TestRing ring(FighterMatch());
  Defends::isDefend = true;
  ring.player.hits->Damage = 6.f;
  ring.player.hits->HitReact(1);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Health, 100.f);
  EXPECT_TRUE(ring.enemy.animator->GetBool("Hit"));
  EXPECT_TRUE(ring.player.hits->hitHappend);
  // The shake follows the attacker's damage of 6, not the health lost, so it keeps the full length
  // of a hard hit although nothing was taken.
  EXPECT_FLOAT_EQ(ring.cam.rig->ShakeTimer, 0.7f);
  EXPECT_TRUE(ring.h.log().Contains("Player hits Enemy, no damage while defending"));
}

TEST(HitLanded, AVictimMidAttackTakesTheDamageWithoutFlinching) {
  TestRing ring(FighterMatch());
  // An Attacking value above zero marks the victim as busy with its own attack. The hit then
  // leaves both Hit and HitID untouched, so the attack is not broken off, but the damage is still
  // dealt.
  ring.enemy.animator->SetFloat("Attacking", 0.4f);
  ring.player.hits->Damage = 6.f;
  ring.player.hits->HitReact(1);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Health, 88.f);
  EXPECT_FALSE(ring.enemy.animator->GetBool("Hit"));
  EXPECT_FLOAT_EQ(ring.enemy.animator->GetFloat("HitID"), 0.f);
}

TEST(HitLanded, SoundsAndShakeByWeight) {
  struct Case {
    float damage;
    bool sound;
    int booms, lows;
    float lowVolume, shakeTimer, shakeAmount;
  };
  // The shake grows with the hit: the light and the hard shake are a 5's and a 6's, within
  // half and one and a half times those.
  const Case cases[] = {
      {6.f, true, 1, 1, 1.f, 0.7f, 0.03f},
      {5.f, true, 0, 1, 0.7f, 0.6f, 0.02f},  // 5 is not a hard hit
      {6.f, false, 0, 0, 0.f, 0.7f, 0.03f},
      {7.5f, false, 0, 0, 0.f, 0.7f, 0.0375f},
      {12.f, false, 0, 0, 0.f, 0.7f, 0.045f},
      {4.f, false, 0, 0, 0.f, 0.6f, 0.016f},
      {2.f, false, 0, 0, 0.f, 0.6f, 0.01f},
      {0.5f, false, 0, 0, 0.f, 0.6f, 0.01f},
  };
  // Above 5 the shake lasts 0.7 s and its amount is 0.03 x damage / 6, so 7.5 gives 0.0375, while
  // 12 would give 0.06 and is held at 0.045. From 5 down it lasts 0.6 s with 0.02 x damage / 5: 4
  // gives 0.016, while 2 would give 0.008 and is raised to 0.01.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "damage " << c.damage << " sound " << c.sound);
    TestRing ring(FighterMatch());
    keys::Sound.Set(ring.engine().Prefs(), c.sound ? "On" : "Off");
    ring.audio().Clear();
    // The attacker stands off the origin so that a sound played at a default position would fail
    // the distance check below.
    ring.player.fighter->transform().SetPosition({0.f, 0.f, 0.1f});
    ring.player.hits->Damage = c.damage;
    ring.player.hits->HitReact(1);
    EXPECT_EQ(ring.audio().Count("HardHitBoom"), c.booms);
    EXPECT_EQ(Plays(ring, ring.hitLow), c.lows);
    EXPECT_EQ(Plays(ring, ring.blockLow), 0);
    for (const auto& p : ring.audio().Plays()) {
      EXPECT_NEAR(gp::Distance(p.position, {0.f, 0.f, 0.1f}), 0.f, 1e-6f);  // the attacker
      if (p.clip != "HardHitBoom") {
        EXPECT_FLOAT_EQ(p.volume, c.lowVolume);
      }
    }
    EXPECT_FLOAT_EQ(ring.cam.rig->ShakeTimer, c.shakeTimer);
    EXPECT_FLOAT_EQ(ring.cam.rig->ShakeAmount, c.shakeAmount);
  }
}

// Online, the attacker's hit changes no health, sets no hitHappend and raises no reaction flag,
// yet the flinch, the boom and the shake still play locally.
TEST(HitLanded, OnlineHitsDealNothingButStillFeelLikeHits) {
  TestRing ring(FighterMatch());
  ring.player.hits->Online = true;
  ring.player.hits->Damage = 6.f;
  ring.player.hits->HitReact(1);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Health, 100.f);
  EXPECT_FALSE(ring.player.hits->hitHappend);
  EXPECT_FALSE(ring.combos->forEnemyReaction);
  EXPECT_TRUE(ring.enemy.animator->GetBool("Hit"));
  EXPECT_EQ(ring.audio().Count("HardHitBoom"), 1);
  EXPECT_FLOAT_EQ(ring.cam.rig->ShakeTimer, 0.7f);

  // A blocked online hit follows the same rule: the block sound plays, but the 18 stamina that the
  // block would otherwise cost is not taken.
  ring.enemy.stats->Block = true;
  ring.player.hits->HitReact(1);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Stamina, 100.f);
  EXPECT_EQ(Plays(ring, ring.blockLow), 1);
}

TEST(HitBlocked, SoundAndStaminaDrainButNoShakeNoEffectNoDamage) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    TestRing ring(FighterMatch());
    keys::Sound.Set(ring.engine().Prefs(), sound ? "On" : "Off");
    ring.audio().Clear();
    ring.enemy.stats->Block = true;
    ring.player.hits->Damage = 6.f;
    ring.player.hits->HitReact(1);
    EXPECT_FLOAT_EQ(ring.enemy.stats->Health, 100.f);
    // The block costs three times the damage of 6, so 100 drops to 82, whether the sound is on or
    // off.
    EXPECT_FLOAT_EQ(ring.enemy.stats->Stamina, 82.f);
    EXPECT_EQ(Plays(ring, ring.blockLow), sound ? 1 : 0);
    for (const auto& p : ring.audio().Plays()) EXPECT_FLOAT_EQ(p.volume, 1.f);
    EXPECT_EQ(Plays(ring, ring.hitLow), 0);
    EXPECT_FLOAT_EQ(ring.cam.rig->ShakeTimer, 0.f);
    EXPECT_FALSE(ring.enemy.animator->GetBool("Hit"));
    EXPECT_FALSE(ring.combos->forEnemyReaction);
    // A blocked hit never sets hitHappend, so the clip's later effect event finds nothing to show.
    ring.player.hits->InitiationOfParticle("RightHand");
    EXPECT_FALSE(ring.effects.punch->activeSelf());
    EXPECT_TRUE(ring.h.log().Contains("Enemy blocks Player's hit"));
  }
}

// A refusal must come before every consequence: no damage, sound, shake or flag may be left
// behind. Reach is a strict limit, so exactly 0.5 is already too far.
TEST(HitRefused, NothingHappensOutOfReachOnTheGroundOrWhenBlocking) {
  struct Case {
    const char* what;
    float distance;
    const char* victimState;
    bool attackerBlocks;
    bool victimDown;  // knocked out: Alive cleared
    bool victimHasNoAnimator;
  };
  const Case cases[] = {
      {"exactly at reach", 0.5f, "Locomotion", false, false, false},
      {"beyond reach", 0.8f, "Locomotion", false, false, false},
      {"victim falling", 0.3f, "Fall", false, false, false},
      {"victim getting up on its back", 0.3f, "GetUpSupine", false, false, false},
      {"victim getting up on its front", 0.3f, "GetUpProne", false, false, false},
      {"attacker blocking", 0.3f, "Locomotion", true, false, false},
      {"victim down", 0.3f, "Locomotion", false, true, false},
      {"victim without animator", 0.3f, "Locomotion", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch(c.distance));
    ring.enemy.animator->Play(c.victimState);
    ring.Step();  // the attacker sees the victim's state
    // The distance is set again after each stepped frame, so the row is judged at its own distance
    // whatever the fighters did in that frame.
    ring.PlaceEnemyAt(c.distance);
    ring.player.stats->Block = c.attackerBlocks;
    // WaitForBell is the knock-out itself and clears Alive, which is what makes the victim
    // untouchable here.
    if (c.victimDown) ring.enemy.hits->WaitForBell();
    if (c.victimHasNoAnimator)
      ring.enemy.animator->gameObject().engine().Destroy(ring.enemy.animator);
    if (c.victimHasNoAnimator) ring.Step();
    ring.PlaceEnemyAt(c.distance);
    // Cleared last, so that the empty record checked below speaks for the refused hit alone and
    // not for the set-up.
    ring.audio().Clear();
    ring.player.hits->Damage = 6.f;
    ring.player.hits->HitReact(1);
    EXPECT_FLOAT_EQ(ring.enemy.stats->Health, 100.f);
    EXPECT_TRUE(ring.audio().entries().empty());
    EXPECT_FLOAT_EQ(ring.cam.rig->ShakeTimer, 0.f);
    EXPECT_FALSE(ring.player.hits->hitHappend);
    EXPECT_FALSE(ring.combos->forEnemyReaction);
  }
}

TEST(HitRefused, JustInsideReachLands) {
  TestRing ring(FighterMatch(0.499f));
  ring.player.hits->Damage = 1.f;
  ring.player.hits->HitReact(1);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Health, 98.f);
}

// HitReact sets hitHappend and InitiationOfParticle uses it up, so the two must run in that order
// and one landed hit gives one effect. Hands show the punch effect and legs the kick effect, moved
// to the child of the fighter that bears the limb's name.
TEST(HitEffect, ImpactEffectAtTheLimbOnceAfterALandedHit) {
  struct Case {
    const char* limb;
    bool kick;  // which effect
  };
  const Case cases[] = {
      {"LeftHand", false}, {"RightHand", false}, {"LeftLeg", true}, {"RightLeg", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limb);
    TestRing ring(FighterMatch());
    ring.player.hits->Damage = 2.f;
    ring.player.hits->HitReact(1);
    ring.player.hits->InitiationOfParticle(c.limb);
    gp::GameObject* shown = c.kick ? ring.effects.kick : ring.effects.punch;
    gp::GameObject* other = c.kick ? ring.effects.punch : ring.effects.kick;
    gp::GameObject* limb = &ring.player.fighter->transform().Find(c.limb)->gameObject();
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(other->activeSelf());
    EXPECT_NEAR(gp::Distance(shown->transform().position(), limb->transform().position()), 0.f,
                1e-6f);
    auto* particles = shown->GetComponent<gp::ParticleSystem>();
    EXPECT_EQ(particles->playCount(), 1);
    EXPECT_FALSE(ring.player.hits->hitHappend);

    ring.player.hits->InitiationOfParticle(c.limb);  // the hit is spent
    EXPECT_EQ(particles->playCount(), 1);
  }
}

TEST(HitEffect, UnknownLimbOrNoLandedHitShowsNothing) {
  TestRing ring(FighterMatch());
  ring.player.hits->InitiationOfParticle("RightHand");
  EXPECT_FALSE(ring.effects.punch->activeSelf());

  ring.player.hits->Damage = 2.f;
  ring.player.hits->HitReact(1);
  // An unknown limb still uses up the hit: it logs a warning and clears hitHappend, so a correct
  // call afterwards would show nothing either.
  ring.player.hits->InitiationOfParticle("Head");
  EXPECT_FALSE(ring.effects.punch->activeSelf());
  EXPECT_FALSE(ring.effects.kick->activeSelf());
  EXPECT_FALSE(ring.player.hits->hitHappend);
  EXPECT_EQ(ring.h.log().Count("no impact point named 'Head'", spdlog::level::warn), 1);
}

TEST(HitKnockOut, SlowMotionForOnePointSevenSecondsOfGameTime) {
  TestRing ring(FighterMatch());
  ring.enemy.hits->SlowmotionKO = true;
  ring.enemy.hits->WaitForBell();
  EXPECT_FALSE(ring.enemy.stats->Alive);
  EXPECT_FLOAT_EQ(ring.engine().Time().timeScale(), 0.5f);
  // Steps are counted in real time, which runs twice as fast as the game at half speed. The 1.7 s
  // end after 3.4 s, so 3.36 s falls just short of the restore and the next 0.08 s crosses it.
  ring.h.StepSeconds(3.36);  // 1.68 s of game time
  EXPECT_FLOAT_EQ(ring.engine().Time().timeScale(), 0.5f);
  ring.h.StepSeconds(0.08);
  EXPECT_FLOAT_EQ(ring.engine().Time().timeScale(), 1.f);
  EXPECT_TRUE(ring.enemy.hits->appliedSlowmo);

  ring.enemy.hits->WaitForBell();  // once per fighter
  EXPECT_FLOAT_EQ(ring.engine().Time().timeScale(), 1.f);
}

// The switch governs the time scale only; the fighter is still taken out of the match.
TEST(HitKnockOut, NoSlowMotionWhenSwitchedOff) {
  TestRing ring(FighterMatch());
  ring.enemy.hits->SlowmotionKO = false;
  ring.enemy.hits->WaitForBell();
  EXPECT_FALSE(ring.enemy.stats->Alive);
  EXPECT_FLOAT_EQ(ring.engine().Time().timeScale(), 1.f);
}

// A second fall during the slow motion leaves no late restore behind that would cut short a
// later slow motion (a thrown chair's).
TEST(HitKnockOut, ASecondFallDoesNotScheduleASecondRestore) {
  TestRing ring(FighterMatch());
  ring.enemy.hits->SlowmotionKO = true;
  ring.enemy.hits->WaitForBell();
  ring.h.StepSeconds(2.0);  // 1 s of game time
  ring.enemy.hits->WaitForBell();
  ring.h.StepSeconds(1.44);  // 1.72 s since the first fall
  EXPECT_FLOAT_EQ(ring.engine().Time().timeScale(), 1.f);
  // Stands in for a slow motion begun by something else. A restore set by the second fall, at 1 s,
  // would be due at 2.7 s, and the 2 s stepped next at half speed reach about 2.72 s, so it would
  // show up as a scale of 1.
  ring.engine().Time().SetTimeScale(0.5f);
  ring.h.StepSeconds(2.0);  // past 1.7 s after the second fall
  EXPECT_FLOAT_EQ(ring.engine().Time().timeScale(), 0.5f);
}

TEST(HitStartUp, ReactionFlagsClearHalfASecondIn) {
  TestRing ring(FighterMatch());
  ring.combos->forEnemyReaction = true;
  ring.combos->forPlayerReaction = true;
  // The flags sit in the shared combo manager, so a reaction component starting late, even on an
  // otherwise bare object, clears them for both sides. They are raised before it exists, so its
  // start-up has something to clear.
  auto* late = ring.engine().CreateObject("Late")->AddComponent<HitReaction>();
  ring.Step(25);  // 0.5 s since its first frame
  EXPECT_TRUE(ring.combos->forEnemyReaction);
  ring.Step(2);
  EXPECT_FALSE(ring.combos->forEnemyReaction);
  EXPECT_FALSE(ring.combos->forPlayerReaction);
  EXPECT_FALSE(late->hitHappend);
}

// The whole path from a key press: the punch clip's events fix the damage, land the hit and
// show the effect.
TEST(HitScenario, APunchFromTheKeyboardLandsThroughTheClipEvents) {
  RingOptions o = FighterMatch(0.45f);
  o.jab = true;
  TestRing ring(o);
  // The key is read only for a fighter that takes input, so the player is switched to it before
  // the press.
  ring.player.stats->SetInput = true;
  ring.enemy.fighter->transform().SetPosition({0.f, 0.f, 0.45f});
  ring.enemy.stats->DistanceToStay = 0.1f;  // keep it standing in reach
  ring.player.stats->DistanceToStay = 0.1f;
  ring.input().SetKey("j", true);
  // Fatal on failure, because the checks below mean nothing unless a hit landed within the two
  // seconds.
  ASSERT_TRUE(ring.h.StepUntil([&] { return ring.enemy.stats->Health < 100.f; }, 2.0));
  // Health and stamina are both full, so the ratio is 1 and the clip's base damage comes through
  // as a whole 6.
  EXPECT_FLOAT_EQ(ring.player.hits->Damage, 6.f);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Health, 88.f);
  EXPECT_EQ(ring.h.log().Count("Player hits Enemy for 12.0, Enemy health 88.0"), 1);
  // No frame is stepped after the health drops, so the effect must have played by the end of the
  // very frame in which the hit landed.
  EXPECT_EQ(ring.effects.punch->GetComponent<gp::ParticleSystem>()->playCount(), 1);
  EXPECT_EQ(ring.audio().Count("HardHitBoom"), 1);
}

}  // namespace
}  // namespace grapplore::test
