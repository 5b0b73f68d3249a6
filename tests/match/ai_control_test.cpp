// The AI opponent: positioning by distance, evading the target's attacks, choosing and pacing
// its own attacks, the per-frame gates, and its transcript lines.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/engine/log.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

// The AI's decisions called directly, with what its first frame would have taken.
AIControlInput& Ready(TestRing& ring, float ratio = 1.f) {
  // Filled in by hand because the tests using this call MoveToTarget or Attack straight away,
  // before any frame has run.
  AIControlInput& ai = *ring.enemy.ai;
  ai.AS_Scripts = ring.enemy.stats;
  ai.Anim = ring.enemy.animator;
  ai.Target = ring.player.fighter;
  // This Stamina is the AI's condition ratio, not the fighter's stamina in User_Stats.
  // ConditionRatioIsTheSmallerOverTheLarger pins it down: 100 health with 25 stamina gives 0.25.
  ai.Stamina = ratio;
  return ai;
}

// The smallest distance whose float square is not below 0.6, and the largest whose square is.
std::pair<float, float> TooCloseBoundary() {
  // The rounded root may square to either side of 0.6, so the first loop climbs until the square
  // is no longer below it.
  float d = std::sqrt(0.6f);
  while (d * d < 0.6f) d = std::nextafter(d, 1.f);
  float below = std::nextafter(d, 0.f);
  // Steps down while the next float below still squares to 0.6 or more. The pair ends as direct
  // neighbours, one on each side of the limit.
  while (below * below >= 0.6f) {
    d = below;
    below = std::nextafter(below, 0.f);
  }
  return {d, below};
}

// The braced tables below fill this by position: speed, dir, punch, kick, dodge, block. Reordering
// the fields would silently change the meaning of every row.
struct Intents {
  float speed = 0.f, dir = 0.f;
  bool punch = false, kick = false, dodge = false, block = false;
};

void Write(User_Stats& s, const Intents& i) {
  s.Speed = i.speed;
  s.Dir = i.dir;
  s.Punch = i.punch;
  s.Kick = i.kick;
  s.Dodge = i.dodge;
  s.Block = i.block;
}

// Uses EXPECT rather than ASSERT, so one run reports every wrong field; the caller's SCOPED_TRACE
// names the row.
void ExpectIntents(const User_Stats& s, const Intents& i) {
  EXPECT_FLOAT_EQ(s.Speed, i.speed);
  EXPECT_FLOAT_EQ(s.Dir, i.dir);
  EXPECT_EQ(s.Punch, i.punch);
  EXPECT_EQ(s.Kick, i.kick);
  EXPECT_EQ(s.Dodge, i.dodge);
  EXPECT_EQ(s.Block, i.block);
}

TEST(AIPositioning, ByDistanceAndCondition) {
  const auto [notTooClose, tooClose] = TooCloseBoundary();
  struct Case {
    const char* what;
    float distance;
    float health, stamina;  // the AI fighter's
    // Handed to Ready as it stands. No frame runs here, so nothing derives it from health and
    // stamina, and a row must keep the three consistent itself: 30 health over 100 stamina goes
    // with 0.3.
    float ratio;
    Intents before;
    Intents after;  // when the AI attacks, punch/kick are checked separately
    bool attacks;
  };
  // Every field starts non-zero or true, so one that MoveToTarget leaves alone shows up as a
  // leftover. Out of range, dodge and block survive while punch and kick are cleared; the worn row
  // also keeps speed 0.5 and dir -0.5.
  const Intents busy{0.5f, -0.5f, true, true, true, true};
  const Case cases[] = {
      {"out of range walks in",
       3.f,
       100.f,
       100.f,
       1.f,
       busy,
       {0.f, 1.f, false, false, true, true},
       false},
      {"out of range, just above the worn line",
       3.f,
       30.01f,
       100.f,
       0.3f,
       busy,
       {0.f, 1.f, false, false, true, true},
       false},
      {"out of range and worn keeps moving as before",
       3.f,
       30.f,
       100.f,
       0.3f,
       busy,
       {0.5f, -0.5f, false, false, true, true},
       false},
      {"out of range with no stamina left still walks in",
       3.f,
       50.f,
       -0.2f,
       0.f,
       busy,
       {0.f, 1.f, false, false, true, true},
       false},
      {"at the engagement range attacks",
       2.5f,
       100.f,
       100.f,
       1.f,
       busy,
       {0.f, 0.f, false, false, false, false},
       true},
      {"too close and worn backs away",
       0.7f,
       100.f,
       30.f,
       0.3f,
       busy,
       {0.f, -1.f, false, false, false, false},
       false},
      {"too close but fresh fights on",
       0.7f,
       100.f,
       100.f,
       1.f,
       busy,
       {0.f, 0.f, false, false, false, false},
       true},
      {"squared distance just below 0.6 is too close",
       tooClose,
       100.f,
       30.f,
       0.3f,
       busy,
       {0.f, -1.f, false, false, false, false},
       false},
      {"squared distance 0.6 is not too close",
       notTooClose,
       100.f,
       30.f,
       0.3f,
       busy,
       {0.f, 0.f, false, false, false, false},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch(c.distance));
    AIControlInput& ai = Ready(ring, c.ratio);
    User_Stats& me = *ring.enemy.stats;
    me.Health = c.health;
    me.Stamina = c.stamina;
    Write(me, c.before);
    ai.MoveToTarget();
    EXPECT_EQ(ai.punched, c.attacks);
    if (c.attacks) {
      // The choice between punch and kick varies from call to call, so only the fact that one of
      // them was chosen can be checked.
      EXPECT_NE(me.Punch, me.Kick);  // exactly one attack
      Intents expected = c.after;
      // Copies whichever attack was chosen into the expectation, so ExpectIntents really tests
      // only the other four fields.
      expected.punch = me.Punch;
      expected.kick = me.Kick;
      ExpectIntents(me, expected);
    } else {
      ExpectIntents(me, c.after);
    }
  }
}

TEST(AIPositioning, EvadesTheTargetsPunchAndKick) {
  struct Case {
    const char* what;
    bool foePunch, foeKick;
    Intents after;
  };
  // Dodge starts true so that the side-step row proves it gets cleared. Punch starts true to show
  // that evading does not withdraw an attack already asked for.
  const Intents before{0.3f, 0.3f, true, false, true, false};
  const Case cases[] = {
      {"side-steps a punch", true, false, {-1.f, 0.f, true, false, false, false}},
      {"backs off and dodges a kick", false, true, {0.f, -1.f, true, false, true, false}},
      {"a kick wins over a punch", true, true, {0.f, -1.f, true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // At 1.5 the AI is within attacking range, so these rows also show that evading comes before
    // attacking.
    TestRing ring(FighterMatch(1.5f));
    AIControlInput& ai = Ready(ring);
    Write(*ring.enemy.stats, before);
    ring.player.stats->Punch = c.foePunch;
    ring.player.stats->Kick = c.foeKick;
    ai.MoveToTarget();
    ExpectIntents(*ring.enemy.stats, c.after);  // its own punch stays standing
    // An evasion does not count as an attack: punched stays false even though Punch is still set.
    EXPECT_FALSE(ai.punched);
  }
}

TEST(AIAttack, ChoiceByHealthAndTheTargetsState) {
  // Attack accepts either a punch or a kick, Kick insists on a kick, and Stand means neither.
  enum class Want { Attack, Kick, Stand };
  struct Case {
    const char* what;
    float health;
    bool foeBlock, foeDodge;
    float foeAttacking;
    bool punched;
    Want want;
    // Expected only where a blocking or dodging target is also mid-attack and the AI is not hurt.
    // At 15 health the AI kicks into the same situation and leaves Reset alone.
    bool reset;
    bool blockAfter;
  };
  const Case cases[] = {
      {"open target", 50.f, false, false, 0.f, false, Want::Attack, false, false},
      {"open target mid-attack", 50.f, false, false, 0.5f, false, Want::Stand, false, false},
      {"open target, recovering", 50.f, false, false, 0.f, true, Want::Stand, false, false},
      {"blocking target is kicked", 50.f, true, false, 0.f, false, Want::Kick, false, false},
      {"dodging target is kicked", 50.f, false, true, 0.f, false, Want::Kick, false, false},
      {"blocking target mid-attack", 50.f, true, false, 1.f, false, Want::Stand, true, false},
      {"dodging target mid-attack", 50.f, false, true, 0.2f, true, Want::Stand, true, false},
      {"blocking target, recovering", 50.f, true, false, 0.f, true, Want::Stand, false, false},
      {"hurt: kicks only", 15.f, false, false, 0.f, false, Want::Kick, false, true},
      {"hurt: kicks into an attack", 15.f, true, false, 1.f, false, Want::Kick, false, true},
      {"hurt, recovering", 15.f, false, false, 0.f, true, Want::Stand, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRing ring(FighterMatch(1.5f));
    AIControlInput& ai = Ready(ring);
    User_Stats& me = *ring.enemy.stats;
    me.Health = c.health;
    // All three start true, so standing still has to clear both attacks, and Block has to be
    // dropped unless the AI is hurt.
    me.Punch = me.Kick = me.Block = true;
    ai.punched = c.punched;
    ring.player.stats->Block = c.foeBlock;
    ring.player.stats->Dodge = c.foeDodge;
    // Any value above zero counts as mid-attack; the rows use 0.2, 0.5 and 1.
    ring.player.animator->SetFloat("Attacking", c.foeAttacking);
    ai.Attack();
    switch (c.want) {
      case Want::Attack:
        EXPECT_NE(me.Punch, me.Kick);
        EXPECT_TRUE(ai.punched);
        break;
      case Want::Kick:
        EXPECT_TRUE(me.Kick);
        EXPECT_FALSE(me.Punch);
        EXPECT_TRUE(ai.punched);
        break;
      case Want::Stand:
        EXPECT_FALSE(me.Punch);
        EXPECT_FALSE(me.Kick);
        // Standing neither starts nor ends the recovery, so the flag must keep the value the row
        // gave it.
        EXPECT_EQ(ai.punched, c.punched);
        break;
    }
    EXPECT_EQ(me.Block, c.blockAfter);
    EXPECT_EQ(ring.enemy.animator->GetBool("Reset"), c.reset);
  }
}

TEST(AIAttack, PunchesTwiceAsOftenAsItKicksUnlessHurt) {
  struct Case {
    float health;
    int minPunches, maxPunches;
  };
  // Two punches in three makes about 200 out of 300, and the band leaves 30 either way for chance.
  // 15.01 against 15 shows that the hurt limit includes 15 itself.
  const Case cases[] = {{50.f, 170, 230}, {15.01f, 170, 230}, {15.f, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    TestRing ring(FighterMatch(1.5f));
    AIControlInput& ai = Ready(ring);
    ring.enemy.stats->Health = c.health;
    int punches = 0;
    for (int i = 0; i < 300; ++i) {
      // Without this the second call would find the AI still recovering and stand, with neither
      // attack set.
      ai.punched = false;
      ai.Attack();
      ASSERT_NE(ring.enemy.stats->Punch, ring.enemy.stats->Kick);
      punches += ring.enemy.stats->Punch ? 1 : 0;
    }
    EXPECT_GE(punches, c.minPunches);
    EXPECT_LE(punches, c.maxPunches);
  }
}

TEST(AIAttack, BetweenAttacksItStandsOrRetreatsDiagonally) {
  TestRing ring(FighterMatch(1.5f));
  AIControlInput& ai = Ready(ring);
  ai.MoveToTarget();  // before any re-arm it stands
  EXPECT_TRUE(ai.punched);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Speed, 0.f);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Dir, 0.f);

  bool seen[2] = {};
  for (int i = 0; i < 40; ++i) {
    ai.RegainAttack();
    EXPECT_FALSE(ai.punched);
    // Must be an ASSERT: the value plus one indexes seen, so -1 and 0 map to 0 and 1, and anything
    // else would write outside the array.
    ASSERT_TRUE(ai.DirDecision == -1 || ai.DirDecision == 0);
    seen[ai.DirDecision + 1] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);

  // Set by hand so the check does not hang on the last random draw. The one value drives both
  // Speed and Dir, which makes the retreat diagonal.
  ai.DirDecision = -1;
  ai.MoveToTarget();
  EXPECT_FLOAT_EQ(ring.enemy.stats->Speed, -1.f);
  EXPECT_FLOAT_EQ(ring.enemy.stats->Dir, -1.f);
  EXPECT_FALSE(ring.enemy.stats->Dodge);
}

// Frames between the starts of two attacks, driven through whole frames.
TEST(AIPacing, OneAttackPerDelayTimeLessOneSecond) {
  struct Case {
    float delayTime;
    // The bounds fit 50 frames a second: a delay of 2.3 leaves 1.3 s, or 65 frames, and the attack
    // follows a frame or so later, hence 66 to 68.
    int minFrames, maxFrames;
  };
  const Case cases[] = {
      {3.f, 101, 103},  // 2 s of re-arm, then the next frame attacks
      {2.3f, 66, 68},
      {1.f, 2, 2},  // re-armed at once: attacks every other frame
      {0.4f, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delayTime);
    TestRing ring(FighterMatch(1.5f));
    ring.tuning->delayTime = c.delayTime;
    ring.enemy.ai->SetEnabled(true);
    std::vector<int> starts;
    bool was = ring.enemy.ai->punched;
    for (int frame = 0; frame < 400 && starts.size() < 3; ++frame) {
      ring.Step();
      // An attack starts where punched turns from false to true. Even the fastest pace leaves it
      // false for one frame in between, so no start is missed.
      if (ring.enemy.ai->punched && !was) starts.push_back(frame);
      was = ring.enemy.ai->punched;
    }
    // With fewer than two starts the loop below would compare nothing and the test would pass
    // without checking the pace.
    ASSERT_EQ(starts.size(), 3u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
      EXPECT_GE(starts[i] - starts[i - 1], c.minFrames);
      EXPECT_LE(starts[i] - starts[i - 1], c.maxFrames);
    }
  }
}

TEST(AIPacing, WithoutLevelTuningItPacesByTheDefaultDelay) {
  TestRing ring(FighterMatch(1.5f));
  // Cleared after the ring is built but before the AI's first frame, so the delay cannot come from
  // the level's tuning.
  HealthManagerAccordingLevel::h_Instance = nullptr;
  ring.enemy.ai->SetEnabled(true);
  ring.Step();
  ASSERT_TRUE(ring.enemy.ai->punched);
  int frames = 0;
  while (ring.enemy.ai->punched && frames < 500) {
    ring.Step();
    ++frames;
  }
  // Counts from the attack to the re-arm, not to the next attack, so the range sits one frame
  // lower than the 101 to 103 above.
  EXPECT_GE(frames, 100);  // 3 s less one
  EXPECT_LE(frames, 102);
}

TEST(AIFrame, DecisionsWaitForBusyReactionsJoystickAndHealth) {
  struct Case {
    const char* what;
    float busy;
    bool reaction, joystickHeld, combo;
    float health;
    std::optional<Intents> after;  // empty: the intents stay as they were
  };
  // At distance 3 a free AI writes speed 0 and dir 1, so the 0.5 and -0.5 here tell a decision
  // from a skipped frame.
  const Intents before{0.5f, -0.5f, true, false, false, true};
  const Case cases[] = {
      {"free to decide", 0.f, false, false, false, 100.f,
       Intents{0.f, 1.f, false, false, false, true}},
      {"busy animation", 1.f, false, false, false, 100.f, std::nullopt},
      {"hit reaction running", 0.f, true, false, false, 100.f, std::nullopt},
      {"joystick held", 0.f, false, true, false, 100.f, std::nullopt},
      {"no health left", 0.f, false, false, false, 0.f, std::nullopt},
      {"combo in play", 1.f, true, true, true, 100.f, Intents{0.f, 1.f, false, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RingOptions o = FighterMatch(3.f);
    o.enemyAI = true;
    TestRing ring(o);
    // Taken before the intents are written, so only the second step can change what is checked.
    ring.Step();  // the AI's first frame
    User_Stats& me = *ring.enemy.stats;
    Write(me, before);
    me.Health = c.health;
    ring.enemy.animator->SetFloat("Busy", c.busy);
    ring.combos->forEnemyReaction = c.reaction;
    // A static shared by all rings, so each row writes it, false included. The last row sets every
    // other gate as well and still expects a decision: a combo in play overrides them.
    ComboManager::comboInPlay = c.combo;
    if (c.joystickHeld) ring.HoldJoystick({1.f, 0.f, 0.f});
    ring.Step();
    ExpectIntents(me, c.after.value_or(before));
    // The target is held even on frames where the decision is skipped.
    EXPECT_EQ(ring.enemy.ai->Target.Get(), ring.player.fighter);
  }
}

TEST(AIFrame, ConditionRatioIsTheSmallerOverTheLarger) {
  struct Case {
    float health, stamina, ratio;
  };
  // The last row shows the floor: -0.3 over 50 would be slightly negative, but the ratio stops at
  // 0.
  const Case cases[] = {{100.f, 100.f, 1.f},
                        {100.f, 25.f, 0.25f},
                        {20.f, 80.f, 0.25f},
                        {50.f, 0.f, 0.f},
                        {50.f, -0.3f, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.health << "/" << c.stamina);
    RingOptions o = FighterMatch(3.f);
    o.enemyAI = true;
    TestRing ring(o);
    ring.enemy.stats->Health = c.health;
    ring.enemy.stats->Stamina = c.stamina;
    ring.Step();
    EXPECT_FLOAT_EQ(ring.enemy.ai->Stamina, c.ratio);
  }
}

TEST(AITranscript, DecisionsAreLoggedWhenTheyChangeAtMostOneLineASecond) {
  RingOptions o = FighterMatch(3.f);
  o.enemyAI = true;
  TestRing ring(o);
  auto& log = ring.h.log();
  // 70 frames are about 1.4 s, long enough for the one-second limit to pass before the next
  // change, and the repeated decision still gives a single line.
  ring.Step(70);
  EXPECT_EQ(log.Count("Enemy walks in", spdlog::level::info), 1);

  ring.PlaceEnemyAt(1.5f);
  ring.Step();
  EXPECT_EQ(log.Count("Enemy attacks with a punch") + log.Count("Enemy attacks with a kick"), 1);

  ring.player.stats->Punch = true;
  ring.Step(70);
  EXPECT_EQ(log.Count("Enemy evades a punch"), 1);
  ring.player.stats->Punch = false;
  ring.player.stats->Kick = true;
  ring.Step(70);
  EXPECT_EQ(log.Count("Enemy evades a kick"), 1);
  ring.player.stats->Kick = false;

  ring.enemy.stats->Stamina = 20.f;  // worn: it backs away without fighting on
  // 0.7 squared is 0.49, under the 0.6 limit, and 20 stamina against full health gives a ratio of
  // 0.2.
  ring.PlaceEnemyAt(0.7f);
  ring.Step(70);
  EXPECT_EQ(log.Count("Enemy backs away"), 1);

  ring.PlaceEnemyAt(3.f);
  ring.enemy.stats->Stamina = 100.f;
  ring.Step(70);
  // The log has not been cleared, so this counts the first walk in as well.
  EXPECT_EQ(log.Count("Enemy walks in"), 2);

  // A target flickering between punching and kicking flips the decision every frame: the
  // transcript keeps to a line a second.
  ring.PlaceEnemyAt(1.5f);
  log.Clear();
  // 60 frames are about 1.2 s, room for one line at the start and one more after a second, though
  // the decision flips 59 times.
  for (int i = 0; i < 60; ++i) {
    ring.player.stats->Punch = i % 2 == 0;
    ring.player.stats->Kick = i % 2 == 1;
    ring.Step();
  }
  EXPECT_LE(log.Count("Enemy evades"), 2);
  EXPECT_GE(log.Count("Enemy evades"), 1);
}

}  // namespace
}  // namespace grapplore::test
