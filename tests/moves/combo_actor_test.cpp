// The combo actors' side of a combo: the impact watched in the actor's own animation, the damage
// it deals by side and mode, its effect, once per combo until the combo completes, and the
// events forwarded to the combo manager.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/support/test_ring.h"

namespace grapplore {
namespace {

using test::ComboMatch;
using test::RingOptions;
using test::TestRing;

// Degenerate clip values for the impact rule: the infinite and undefined products must count as no
// impact.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// expected is the impact number from 1 to 3, which also picks the effect, or 0 for no impact.
struct FrameCase {
  const char* state;
  double weight, length, frameRate;
  int expected;
};

// The rule multiplies weight, length and frame rate, cuts the product to a whole number and
// compares it with the state's limit. JPBOM_Y and FLANK_Y need more than 70, HOLD_LALI_Y needs at
// least 66. State names are matched with their case.
TEST(ComboActorImpact, FrameThresholdsOfTheWatchedStates) {
  // Worked rows: 2.6 * 30 = 78 passes for JPBOM_Y, but at weight 0.5 it is 39 and fails; for
  // FLANK_Y 0.95 * 78 = 74.1 still passes. Zero times infinity is not a number and gives 0, while
  // 1e60 is finite and passes although it is far beyond the range of an integer.
  const std::vector<FrameCase> cases = {
      {"JPBOM_Y", 1, 71, 1, 1},
      {"JPBOM_Y", 1, 70.99, 1, 0},  // cut to 70, which is not above 70
      {"JPBOM_Y", 1, 2.6, 30, 1},
      {"FLANK_Y", 1, 71, 1, 2},
      {"FLANK_Y", 1, 70, 1, 0},
      {"HOLD_LALI_Y", 1, 66, 1, 3},
      {"HOLD_LALI_Y", 1, 65.99, 1, 0},
      {"HOLD_LALI_Y", 0.5, 132, 1, 3},
      {"JPBOM_Y", 0.5, 2.6, 30, 0},  // weighted too low
      {"FLANK_Y", 0.95, 2.6, 30, 2},
      {"Grapple", 1, 1000, 30, 0},  // not a watched state
      {"jpbom_y", 1, 1000, 30, 0},
      {"", 1, 1000, 30, 0},
      {"JPBOM_Y", 1, kInf, 30, 0},  // an endless product never passes
      {"HOLD_LALI_Y", 1, 3, kInf, 0},
      {"JPBOM_Y", 0, kInf, 30, 0},
      {"FLANK_Y", kNaN, 3, 30, 0},
      {"JPBOM_Y", 1, 1e30, 1e30, 1},  // huge but finite
      {"HOLD_LALI_Y", -1, 100, 30, 0},
  };
  for (const FrameCase& c : cases)
    EXPECT_EQ(OnComboEnemy::ImpactNumber(c.state, c.weight, c.length, c.frameRate), c.expected)
        << c.state << " " << c.weight << " x " << c.length << " x " << c.frameRate;
}

// The actor that sends the event is the victim, so playerSideActor true means the opponent's
// combo. The losses are taken from a starting health of 100.
struct DamageCase {
  std::string name;
  bool playerSideActor;
  int mode;
  float power;
  bool defend;
  bool tuning;
  float playerLoss, enemyLoss;
};

// The two sides differ: the player's fighter loses health only in mode 1, the opponent's in all
// three modes. For example, power 6 costs the player 6 - 3 - 1 = 2 but the opponent 6 * 2 = 12.
TEST(ComboActorImpact, DamageBySideAndMode) {
  const std::vector<DamageCase> cases = {
      // The player fighter takes power - 3, and as a player loses that minus 1.
      {"opponent's combo, easy", true, 1, 6.f, false, true, 2.f, 0.f},
      {"opponent's combo, easy, weaker level", true, 1, 5.f, false, true, 1.f, 0.f},
      {"opponent's combo, medium", true, 2, 6.f, false, true, 0.f, 0.f},
      {"opponent's combo, hard", true, 3, 6.f, false, true, 0.f, 0.f},
      // The opponent takes power, and as an opponent loses twice that.
      {"player's combo, easy", false, 1, 6.f, false, true, 0.f, 12.f},
      {"player's combo, medium", false, 2, 6.f, false, true, 0.f, 12.f},
      {"player's combo, hard", false, 3, 4.f, false, true, 0.f, 8.f},
      {"defended", false, 1, 6.f, true, true, 0.f, 0.f},
      {"defended, opponent's combo", true, 1, 6.f, true, true, 0.f, 0.f},
      {"no level tuning", true, 1, 6.f, false, false, 0.f, 0.f},
      {"no level tuning, player's combo", false, 1, 6.f, false, false, 0.f, 0.f},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    RingOptions o = ComboMatch();
    o.mode = c.mode;
    TestRing ring(o);
    ring.tuning->comboPowerLess = c.power;
    // Without tuning the event must deal nothing and leave a log line, not fail.
    if (!c.tuning) HealthManagerAccordingLevel::h_Instance = nullptr;
    // isDefend is static, so it is written for each case, even when false, rather than carried
    // over from the case before.
    Defends::isDefend = c.defend;
    const auto& side = c.playerSideActor ? ring.players[0] : ring.enemies[0];

    // Calls the clip's event directly, so no animation has to play and no frame passes before the
    // checks.
    side.comboSide->OnAnimationStart(1);

    EXPECT_FLOAT_EQ(ring.players[0].stats->Health, 100.f - c.playerLoss);
    EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 100.f - c.enemyLoss);
    // Checked both ways: the message appears when the tuning is gone and stays out of the log
    // otherwise.
    EXPECT_EQ(ring.h.log().Contains("no level tuning"), !c.tuning);
  }
}

TEST(ComboActorImpact, TheDamageGoesToTheFightersNowInTheRing) {
  TestRing ring(ComboMatch());
  ring.roster->enemyRand_1 = 1;  // the opponent's partner has come in
  // The event still comes from the first opponent's actor. The victim is looked up through the
  // roster's index at that moment, so the partner takes the 12.
  ring.enemies[0].comboSide->OnAnimationStart(2);
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 100.f);
  EXPECT_FLOAT_EQ(ring.enemies[1].stats->Health, 88.f);
}

TEST(ComboActorImpact, EachImpactNumberHasItsEffectAtTheComboPoint) {
  // 0 and 4 lie just outside the numbers that have an effect.
  for (int number = 0; number <= 4; ++number) {
    SCOPED_TRACE("impact " + std::to_string(number));
    TestRing ring(ComboMatch());
    gp::GameObject* actor = ring.enemies[0].actor;
    actor->SetActive(true);
    // Moved and turned away from the defaults, so an effect left at the origin or without its
    // rotation would fail below.
    actor->transform().SetPosition({1.f, 0.f, 2.f});
    actor->transform().SetRotation(gp::Euler(0.f, 90.f, 0.f));

    ring.enemies[0].comboSide->OnAnimationStart(number);

    for (int i = 0; i < 3; ++i) {
      gp::GameObject* effect = ring.effects.impacts[i];
      // Impact numbers start at 1 and the array at 0: number 2 plays impacts[1].
      const bool mine = i + 1 == number;
      EXPECT_EQ(effect->activeSelf(), mine) << "effect " << i + 1;
      EXPECT_EQ(effect->GetComponent<gp::ParticleSystem>()->playCount(), mine ? 1 : 0);
      if (!mine) continue;
      // The effect takes its place and rotation from the actor's combo point, so both are compared
      // with that point rather than with the actor.
      const gp::Vec3 at = ring.enemies[0].comboVFXPoint->transform().position();
      EXPECT_NEAR(gp::Distance(effect->transform().position(), at), 0.f, 1e-5f);
      EXPECT_LT(gp::Angle(effect->transform().rotation(),
                          ring.enemies[0].comboVFXPoint->transform().rotation()),
                0.01f);
    }
    // Any number deals the combo's damage; only 1 to 3 show an effect.
    EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 88.f);
  }
}

// A victim clip: the watched state is reached when "enemyCombo" is set; then "Down" lands,
// plays the landing sound and completes the combo.
ControllerPtr VictimWith(const std::string& state, double length, double frameRate) {
  // The state name goes in twice, as the transition's target and as the state itself, and the two
  // must agree. An exitTime of 1 leaves the watched state when its clip has played through, so the
  // impact has the whole clip in which to happen before "Down". There the sound event comes before
  // the completion.
  return test::ParseController(
      R"({"name": "Combo1_Victim", "parameters": [
      {"name": "enemyCombo", "kind": "bool"}, {"name": "playerCombo", "kind": "bool"},
      {"name": "Taunt", "kind": "int"}],
    "defaultState": "Approach", "states": [
      {"name": "Approach", "clip": {"length": 1, "loop": true},
       "transitions": [{"to": ")" +
      state + R"(", "conditions": [{"parameter": "enemyCombo", "op": "if"}]}]},
      {"name": ")" +
      state + R"(", "clip": {"length": )" + std::to_string(length) + R"(, "frameRate": )" +
      std::to_string(frameRate) + R"(},
       "transitions": [{"to": "Down", "exitTime": 1}]},
      {"name": "Down", "clip": {"length": 0.5},
       "events": [{"time": 0.1, "method": "soundEffects"},
                  {"time": 0.3, "method": "OnComboComplete"}]}]})");
}

// length is in seconds; times frameRate it gives the frame count that the impact rule looks at.
struct ClipCase {
  std::string state;
  double length, frameRate;
  int effect;  // 1..3, or 0 for no impact
};

// Runs the same limits through a real animator. HOLD_LALI_Y at 2.2 s gives 66 frames, the lowest
// count that passes. FLANK_Y at 3 s is the longer clip, yet at 20 frames a second it has only 60
// and fails.
TEST(ComboActorImpact, TheActorsOwnClipDealsTheImpactOnce) {
  const std::vector<ClipCase> cases = {
      {"JPBOM_Y", 2.6, 30, 1},     {"FLANK_Y", 2.4, 30, 2},
      {"HOLD_LALI_Y", 2.2, 30, 3}, {"HOLD_LALI_Y", 2.19, 30, 0},  // 65 frames
      {"JPBOM_Y", 2.36, 30, 0},                                   // 70 frames: too short
      {"FLANK_Y", 3.0, 20, 0},                                    // 60 frames
      {"Grabbed", 5.0, 30, 0},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.state + " " + std::to_string(c.length) + " s at " + std::to_string(c.frameRate));
    TestRing ring(ComboMatch());
    const ControllerPtr victim = VictimWith(c.state, c.length, c.frameRate);
    // All three entries get the same controller, so the test does not depend on which combo is
    // picked.
    ring.combos->playerCombos_Animator.assign(3, ring.Controller("Combo1"));
    ring.combos->enemiesCombos_Animator.assign(3, victim);
    // The player attacks, so the opponent's actor plays the victim clip and the opponent's fighter
    // takes the damage.
    ASSERT_TRUE(ring.StartCombo("Player"));
    ring.BringActorsTogether();

    // Through the watched state and the landing, up to the combo's end.
    ASSERT_TRUE(ring.StepUntil([&] { return ring.combos->isComboOver; }, c.length + 2.0));
    const bool impact = c.effect != 0;
    // The watched state lasts for many frames, so this also checks for a repeat: a second impact
    // would leave 76, not 88.
    EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, impact ? 88.f : 100.f);
    EXPECT_FLOAT_EQ(ring.players[0].stats->Health, 100.f);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ring.effects.impacts[i]->GetComponent<gp::ParticleSystem>()->playCount(),
                i + 1 == c.effect ? 1 : 0)
          << "effect " << i + 1;
    // The landing sound, and the combo's end cleared the actor for the next combo.
    EXPECT_EQ(ring.Plays("on_ground"), 1);
    // isStateGet marks that this actor's impact has been dealt. Left set, it would suppress the
    // impact of its next combo.
    EXPECT_FALSE(ring.enemies[0].comboSide->isStateGet);
    // The combo's end also brings the real fighter back in place of its actor.
    EXPECT_TRUE(ring.EnemyFighter()->activeSelf());
  }
}

// isStateGet belongs to one actor and is cleared by that actor's own completion. The test replays
// the clip in three situations and watches the health: 88 after the first impact, 88 while the
// mark is set, 76 once it is cleared.
TEST(ComboActorImpact, NoSecondImpactUntilTheSameActorCompletesItsCombo) {
  TestRing ring(ComboMatch());
  OnComboEnemy* victim = ring.enemies[0].comboSide;
  gp::GameObject* actor = ring.enemies[0].actor;
  gp::Animator* anim = TestRing::Anim(actor);
  // 3 s at 30 frames a second is 90 frames, above the limit of 70, so the clip would deal an
  // impact each time if nothing held it back.
  const ControllerPtr clip = VictimWith("FLANK_Y", 3.0, 30);
  actor->SetActive(true);
  // Setting the controller again starts from "Approach", and the parameter then sends it into the
  // watched state. Five frames are far less than the 3 s clip, so "Down" and its completion event
  // are not reached and the mark stays set.
  auto reachImpact = [&] {
    anim->SetController(clip);
    anim->SetBool("enemyCombo", true);
    ring.Step(5);
  };

  reachImpact();
  EXPECT_TRUE(victim->isStateGet);
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 88.f);

  // A later combo through this actor, before its own completion: no impact.
  reachImpact();
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 88.f);
  // Another actor's completion does not clear this one.
  ring.players[0].comboSide->OnComboComplete();
  actor->SetActive(true);  // the completion put the fighters back
  reachImpact();
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 88.f);
  // The effect is held back together with the damage. FLANK_Y is impact 2, hence index 1.
  EXPECT_EQ(ring.effects.impacts[1]->GetComponent<gp::ParticleSystem>()->playCount(), 1);

  victim->OnComboComplete();
  EXPECT_FALSE(victim->isStateGet);
  // Completion switches the actor off, and its animator must be running again for the next impact.
  actor->SetActive(true);
  reachImpact();
  // Two impacts of 12 each: 100 - 24 = 76.
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 76.f);
  EXPECT_EQ(ring.effects.impacts[1]->GetComponent<gp::ParticleSystem>()->playCount(), 2);
}

struct SoundCase {
  std::string sound;
  int plays;
};

// The setting must be exactly "On" for the sound to play; "on" differs in case and stays silent.
TEST(ComboActorEvents, TheLandingSoundFollowsTheSoundSetting) {
  for (const SoundCase& c : std::vector<SoundCase>{{"On", 1}, {"Off", 0}, {"", 0}, {"on", 0}}) {
    SCOPED_TRACE("Sound \"" + c.sound + "\"");
    RingOptions o = ComboMatch();
    // Goes in through the options, so the setting is in place when the ring is built.
    o.sound = c.sound;
    TestRing ring(o);
    gp::GameObject* actor = ring.players[1].actor;
    actor->SetActive(true);
    actor->transform().SetPosition({0.5f, 0.f, 0.25f});
    ring.players[1].comboSide->soundEffects();
    // An assertion rather than an expectation, because front() below needs at least one recorded
    // play. The silent cases leave the loop before that.
    ASSERT_EQ(ring.Plays("on_ground"), c.plays);
    if (c.plays == 0) continue;
    const auto plays = ring.engine().GetSystem<gp::AudioSystem>().recorder()->Plays("on_ground");
    EXPECT_NEAR(gp::Distance(plays.front().position, {0.5f, 0.f, 0.25f}), 0.f, 1e-5f);
  }
}

// withClip false leaves painSound unset; the landing must still be heard, and no cry follows.
struct PainCase {
  const char* label;
  bool withClip;
  bool soundOffMeanwhile;  // the setting switched off between the landing and the cry
  int cries;
};

// The cry is a delayed second sound started by soundEffects. The checks place it between 0.3 and
// 0.5 s after the landing, at the actor's position.
TEST(ComboActorEvents, TheVictimCriesOutAMomentAfterTheLanding) {
  const PainCase cases[] = {
      {"sound on", true, false, 1},
      {"sound switched off before the cry", true, true, 0},
      {"an actor without a cry", false, false, 0},
  };
  for (const PainCase& c : cases) {
    SCOPED_TRACE(c.label);
    TestRing ring(ComboMatch());
    gp::GameObject* actor = ring.players[1].actor;
    actor->SetActive(true);
    actor->transform().SetPosition({0.5f, 0.f, 0.25f});
    OnComboEnemy* side = ring.players[1].comboSide;
    if (c.withClip) side->painSound = ring.engine().GetSystem<gp::AudioSystem>().Clip("cry", 0.5f);
    side->soundEffects();
    ASSERT_EQ(ring.Plays("on_ground"), 1);
    // Switched off after the landing has played, so the case passes only if the setting is read
    // again when the cry is due.
    if (c.soundOffMeanwhile) keys::Sound.Set(ring.store(), "Off");
    // Steps to 0.3 s, where the cry must still be pending; the 0.2 s below then carries it past
    // its moment.
    ring.StepSeconds(0.3);
    EXPECT_EQ(ring.Plays("cry"), 0) << "not with the landing";
    ring.StepSeconds(0.2);
    ASSERT_EQ(ring.Plays("cry"), c.cries);
    if (c.cries == 0) continue;
    const auto plays = ring.engine().GetSystem<gp::AudioSystem>().recorder()->Plays("cry");
    EXPECT_NEAR(gp::Distance(plays.front().position, {0.5f, 0.f, 0.25f}), 0.f, 1e-5f);
  }
}

TEST(ComboActorEvents, TauntAndCompletionReachTheComboManager) {
  TestRing ring(ComboMatch());
  ASSERT_TRUE(ring.StartCombo("Player"));
  ring.BringActorsTogether();
  // The attacker's clip asks for a taunt on the attacker, whichever actor sends it.
  ring.enemies[0].comboSide->Taunt();
  // Sent from the victim's actor, yet it must arrive at the attacker's animator. The test accepts
  // the range 1 to 3 rather than one value, and the victim's own parameter stays at 0.
  const int taunt = TestRing::Anim(ring.PlayerActor())->GetInteger("Taunt");
  EXPECT_GE(taunt, 1);
  EXPECT_LE(taunt, 3);
  EXPECT_EQ(TestRing::Anim(ring.EnemyActor())->GetInteger("Taunt"), 0);

  // One actor's event ends the combo for both sides: here the victim reports it, and the player's
  // fighter returns while the player's actor is switched off.
  ring.enemies[0].comboSide->OnComboComplete();
  EXPECT_TRUE(ring.combos->isComboOver);
  EXPECT_TRUE(ring.PlayerFighter()->activeSelf());
  EXPECT_FALSE(ring.PlayerActor()->activeSelf());
}

// Clips name their events as strings, so a method renamed without its registered name would lose
// its events with no error from the compiler. This list pins those names.
TEST(ComboActorEvents, TheClipEventsFindTheirMethodsByName) {
  TestRing ring(ComboMatch());
  OnComboEnemy* side = ring.players[0].comboSide;
  for (const char* name : {"OnAnimationStart", "OnComboComplete", "Taunt", "PlayerLocate",
                           "soundEffects", "PainSound", "AnimationSpeedSlower"})
    EXPECT_TRUE(side->HasMethod(name)) << name;
  // An event with its int argument deals the impact.
  EXPECT_TRUE(ring.enemies[0].comboSide->CallMethod("OnAnimationStart", gp::Arg(3)));
  // The argument 3 must get through the call by name: it selects impacts[2], while the damage is
  // the same 12 as for other numbers.
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 88.f);
  EXPECT_TRUE(ring.effects.impacts[2]->activeSelf());
}

}  // namespace
}  // namespace grapplore
