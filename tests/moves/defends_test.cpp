// The defend window: when it opens, the sweeps, the tap inside and outside the target zone, the
// missed window, the once-a-match rule, and the damage stopped while the defend flag holds.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "match/defend_pulse.h"
#include "platform/ui/image.h"
#include "tests/moves/moves_ring.h"

namespace grapplore {
namespace {

using test::MovesRing;
using test::TestRing;

TEST(DefendWindow, StartHidesTheBarAndArmsTheHint) {
  MovesRing ring;
  EXPECT_EQ(Defends::d_Instance.Get(), &ring.defends());
  EXPECT_FALSE(ring.moves.defendTarget->activeSelf());
  EXPECT_FALSE(ring.moves.defendMarker->activeSelf());
  EXPECT_FALSE(ring.moves.defendHint->activeSelf());
  EXPECT_EQ(keys::DefendHint.Get(ring.store()), 1);
  EXPECT_EQ(ring.defends().counter, 0);
  EXPECT_FALSE(Defends::isDefend);
}

TEST(DefendWindow, OpensOnlyBetween10And40WithTheFlagSet) {
  struct Case {
    float health;
    bool open;
  };
  for (const Case c : {Case{25.f, true}, Case{10.5f, true}, Case{10.f, false}, Case{9.f, false}}) {
    SCOPED_TRACE(c.health);
    MovesRing ring;
    ring.EnemyComboAt(c.health);
    ring.Step(1);
    EXPECT_EQ(ring.defends().isDefendOn, c.open);
    EXPECT_EQ(ring.moves.defendMarker->activeSelf(), c.open);
    if (!c.open) {
      // No window, yet the flag holds: the combo plays without damage or impact effects.
      EXPECT_TRUE(Defends::isDefend);
      continue;
    }
    const float target = ring.TargetBar()->value;
    EXPECT_GE(target, 0.2f - 1e-6f);
    EXPECT_LE(target, 0.8f + 1e-6f);
    EXPECT_NEAR(target * 10.f, std::round(target * 10.f), 1e-4f);
    EXPECT_EQ(ring.defends().counter, 1);
    EXPECT_FLOAT_EQ(TestRing::Anim(ring.PlayerActor())->speed(), 0.f);
    EXPECT_FLOAT_EQ(TestRing::Anim(ring.EnemyActor())->speed(), 0.f);
    EXPECT_EQ(ring.Plays("defend_freeze"), 1);
    EXPECT_EQ(ring.Plays("count_1"), 0);  // the ring has no panels: no countdown sounds
    EXPECT_TRUE(ring.moves.defendHint->activeSelf());
  }
}

TEST(DefendWindow, TheHintShowsUntilTheFirstDefend) {
  MovesRing ring;
  ring.store().SetInt("DefendHint", 2);
  ASSERT_TRUE(ring.OpenWindow());
  EXPECT_FALSE(ring.moves.defendHint->activeSelf());
}

struct TapCase {
  const char* name;
  float offset;  // marker minus the target
  bool defends;
};

TEST(DefendWindow, ATapCountsOnlyStrictlyInsideTheZone) {
  const std::vector<TapCase> cases = {
      {"on the mark", 0.f, true},           {"just inside below", -0.149f, true},
      {"just inside above", 0.149f, true},  {"on the lower bound", -0.15f, false},
      {"on the upper bound", 0.15f, false}, {"just outside", 0.16f, false},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    MovesRing ring;
    ASSERT_TRUE(ring.OpenWindow());
    Defends& d = ring.defends();
    // The bounds as the frame left them, so the tap is measured exactly against them.
    d.v1 = ring.TargetBar()->value - 0.15f;
    d.v2 = ring.TargetBar()->value + 0.15f;
    const float bound = c.offset < 0 ? d.v1 : d.v2;
    ring.MarkerBar()->SetValue(std::abs(c.offset) == 0.15f ? bound
                                                           : ring.TargetBar()->value + c.offset);
    d.OnDefendClick();
    EXPECT_EQ(d.stopCounter, c.defends);
    EXPECT_EQ(Defends::isDefend, !c.defends);
    EXPECT_EQ(keys::DefendHint.Get(ring.store()), c.defends ? 2 : 1);
  }
}

TEST(DefendWindow, ATapOutsideAWindowDoesNothing) {
  MovesRing ring;
  // Before any window the target mark and the marker both rest at 0.
  ASSERT_FLOAT_EQ(ring.TargetBar()->value, 0.f);
  ring.defends().OnDefendClick();
  EXPECT_FALSE(ring.defends().stopCounter);
  EXPECT_EQ(keys::DefendHint.Get(ring.store()), 1);
}

TEST(DefendWindow, ADefendBreaksTheComboAndLaterCombosHurtAgain) {
  MovesRing ring;
  ASSERT_TRUE(ring.OpenWindow());
  // The player's own defend control, tapped when the marker is on the target.
  ASSERT_TRUE(ring.StepUntil(
      [&] { return std::abs(ring.MarkerBar()->value - ring.TargetBar()->value) < 0.05f; }, 1.3));
  ring.Press(ring.moves.defendButton->Path());
  EXPECT_TRUE(ring.defends().stopCounter);
  EXPECT_FALSE(Defends::isDefend);
  EXPECT_FALSE(ring.moves.defendMarker->activeSelf());
  EXPECT_TRUE(ring.effects.playerChange->activeSelf());
  // The tag effect ends at the opponent actor.
  EXPECT_NEAR(gp::Distance(TestRing::Pos(ring.effects.playerChange),
                           TestRing::Pos(ring.enemies[0].comboVFXPoint)),
              0.f, 1e-4f);
  // As if the actors' impact states had been reached before the freeze: only the combo's end
  // step, which a defend skips, would clear them.
  ring.enemies[0].comboSide->isStateGet = true;
  ring.players[0].comboSide->isStateGet = true;

  ring.StepSeconds(0.3);
  EXPECT_TRUE(ring.Shown(ring.PlayerActor()));
  ring.StepSeconds(0.1);
  EXPECT_TRUE(ring.Shown(ring.PlayerFighter()));
  EXPECT_TRUE(ring.Shown(ring.EnemyFighter()));
  EXPECT_FALSE(ring.Shown(ring.PlayerActor()));
  EXPECT_FALSE(ring.Shown(ring.EnemyActor()));
  EXPECT_FLOAT_EQ(TestRing::Anim(ring.PlayerActor())->speed(), 1.f);
  EXPECT_FALSE(ring.players[0].comboSide->isStateGet);
  EXPECT_FALSE(ring.enemies[0].comboSide->isStateGet);
  EXPECT_TRUE(ring.combos->comboPerson.empty());
  const float health = ring.players[0].stats->Health;

  // The broken combo deals nothing more.
  ring.StepSeconds(4.0);
  EXPECT_FLOAT_EQ(ring.players[0].stats->Health, health);
  EXPECT_EQ(ring.Vibrations(), 0);

  // The component is done for the match, and the next combo deals its damage.
  ring.StepSeconds(3.0);
  ring.players[0].stats->Health = 25.f;
  ASSERT_TRUE(ring.StartCombo("Player"));
  ring.BringActorsTogether();
  ASSERT_TRUE(ring.StepUntil([&] { return ring.enemies[0].stats->Health < 100.f; }, 6.0));
  EXPECT_TRUE(ring.defends().isDefendOn);
  EXPECT_EQ(ring.defends().counter, 1);
}

TEST(DefendWindow, ThreeSweepsPassAndTheComboResumes) {
  MovesRing ring;
  ASSERT_TRUE(ring.OpenWindow());
  const double opened = ring.Now();
  ASSERT_TRUE(ring.StepUntil([&] { return ring.defends().counter == 2; }, 1.4));
  EXPECT_NEAR(ring.Now() - opened, 1.25, 0.05);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.defends().counter == 4; }, 2.6));
  EXPECT_NEAR(ring.Now() - opened, 3.75, 0.06);
  EXPECT_FALSE(ring.defends().counterOne);
  EXPECT_FALSE(Defends::isDefend);
  EXPECT_FALSE(ring.moves.defendMarker->activeSelf());
  EXPECT_FLOAT_EQ(TestRing::Anim(ring.PlayerActor())->speed(), 1.f);
  EXPECT_EQ(ring.Plays("defend_resume"), 1);
  // The combo's impact comes again from this moment.
  EXPECT_TRUE(ring.combos->IsInvoking("OnComboAttackVfx"));
  ASSERT_TRUE(ring.StepUntil([&] { return ring.Vibrations() > 0; }, 1.0));

  // A tap now is too late, and no second window opens this match.
  ring.MarkerBar()->SetValue(ring.TargetBar()->value);
  ring.defends().OnDefendClick();
  EXPECT_FALSE(ring.defends().stopCounter);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.Shown(ring.PlayerFighter()); }, 6.0));
  ring.StepSeconds(7.0);
  ring.EnemyComboAt(20.f);
  ring.Step(1);
  EXPECT_EQ(ring.defends().counter, 4);
  EXPECT_FALSE(ring.defends().counterOne);
  // Without a window the flag holds through that combo: no damage.
  EXPECT_TRUE(Defends::isDefend);
  ring.players[0].hits->TakeDamage(5.f);
  EXPECT_FLOAT_EQ(ring.players[0].stats->Health, 20.f);
}

TEST(DefendWindow, TheFlagStopsDamageUntilItClears) {
  MovesRing ring;
  ASSERT_TRUE(ring.OpenWindow());
  const float before = ring.players[0].stats->Health;
  ring.players[0].hits->TakeDamage(5.f);
  ring.enemies[0].hits->TakeDamage(5.f);
  EXPECT_FLOAT_EQ(ring.players[0].stats->Health, before);
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 100.f);
  ASSERT_TRUE(ring.StepUntil([&] { return !Defends::isDefend; }, 4.0));
  ring.players[0].hits->TakeDamage(5.f);
  EXPECT_FLOAT_EQ(ring.players[0].stats->Health, before - 4.f);
}

}  // namespace
}  // namespace grapplore

namespace grapplore {
namespace {

using test::MovesRing;

// The window cannot be missed: from its opening the bar's glow and the control beat on the
// game's clock, both go full while the marker is on the target, and a chime rings each time the
// marker comes onto it; once the window is over everything is at rest again.
TEST(DefendWindowFeel, TheBarGlowsTheControlBeatsAndAChimeRingsOnTheTarget) {
  for (const bool defend : {false, true}) {
    SCOPED_TRACE(defend ? "defended" : "missed");
    MovesRing ring;
    auto* pulse = ring.engine().FindObjectOfType<DefendPulse>();
    ASSERT_NE(pulse, nullptr);
    gp::GameObject* glow = pulse->glow.Get();
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->activeSelf());
    ASSERT_TRUE(ring.OpenWindow());
    ring.Step(1);
    EXPECT_TRUE(glow->activeInHierarchy());

    float lowest = 1.f, highest = 0.f;
    int entries = 0;
    bool was = false, defended = false;
    while (ring.defends().counterOne && ring.defends().counter < 4 && !defended) {
      const float s = ring.moves.defendButton->transform().localScale().x;
      const float alpha = glow->GetComponent<gp::Image>()->color.a;
      if (pulse->onTarget()) {
        EXPECT_FLOAT_EQ(s, 1.2f);
        EXPECT_FLOAT_EQ(alpha, 0.9f);
        if (defend) {
          ring.defends().OnDefendClick();
          defended = true;
        }
      } else {
        EXPECT_NEAR(s, 1.f + 0.08f * pulse->beat(), 1e-5f);
        EXPECT_NEAR(alpha, 0.2f + 0.35f * pulse->beat(), 1e-5f);
        lowest = std::min(lowest, pulse->beat());
        highest = std::max(highest, pulse->beat());
      }
      entries += pulse->onTarget() && !was;
      was = pulse->onTarget();
      ring.Step(1);
    }
    EXPECT_EQ(pulse->cuesRung(), entries);
    EXPECT_EQ(ring.Plays("defend_now_chime"), entries);
    EXPECT_EQ(entries, defend ? 1 : 3) << "one entry per sweep";
    if (!defend) {
      EXPECT_LT(lowest, 0.1f);
      EXPECT_GT(highest, 0.9f);
    }
    ring.Step(2);
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FLOAT_EQ(ring.moves.defendButton->transform().localScale().x, 1.f);
  }
}

}  // namespace
}  // namespace grapplore
