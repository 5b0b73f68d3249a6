// The hammer and the furniture attacks: who may start one, the player's hammer once a match, the
// opponent's 30 s lock, the hammer's impacts and its end, which item is thrown, the flight, the
// impact with its broken copy, slow motion and damage, a throw that misses or loses its victim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/rigidbody.h"
#include "tests/moves/moves_ring.h"

namespace grapplore {
namespace {

using test::MovesRing;
using test::TestRing;

// A weapon's button stays in its place: an offer is the button made usable.
bool Offered(gp::GameObject* button) {
  return button->GetComponent<gp::Button>()->interactable;
}
// Overload that writes the same flag the reader above returns, so a test can put the offer in a
// known state without waiting for the game to make it.
void Offered(gp::GameObject* button, bool on) {
  button->GetComponent<gp::Button>()->interactable = on;
}

// ---------------------------------------------------------------- hammer

TEST(Hammer, RefusedWhileAFighterIsWornAndTheButtonStays) {
  // 8 is refused as well as 7, so the limit itself counts as worn. The four combinations run on
  // fresh rings, so flags from one can't carry over to the next.
  for (const float health : {8.f, 7.f}) {
    for (const bool playerWorn : {true, false}) {
      SCOPED_TRACE(std::to_string(health) + (playerWorn ? " player" : " opponent"));
      MovesRing ring;
      Offered(ring.moves.hammerButton, true);
      (playerWorn ? ring.players[0] : ring.enemies[0]).stats->Health = health;
      ring.combos->HammerAttack("Player");
      // A refusal must cost nothing: the offer stays usable, the fighter stays on stage and no
      // attacker is recorded.
      EXPECT_TRUE(Offered(ring.moves.hammerButton));
      EXPECT_FALSE(ring.combos->hammerButtonClickByPlayer);
      EXPECT_TRUE(ring.Shown(ring.PlayerFighter()));
      EXPECT_TRUE(ring.combos->hammerPerson.empty());
    }
  }
}

TEST(Hammer, ThePlayersAttackSwapsInTheActorsAndEndsWithTheFightersBack) {
  for (const int chain : {1, 2}) {
    SCOPED_TRACE(chain == 1 ? "light" : "heavy");
    MovesRing ring;
    Offered(ring.moves.hammerButton, true);
    ring.combos->HammerAttack("Player");
    ComboManager* cm = ring.combos;
    ASSERT_EQ(cm->hammerPerson, "Player");
    // Written after HammerAttack, whose own draw would otherwise overwrite it, and before the
    // clips pass it on to the victim's animator as HammerReaction.
    cm->hammerAttackCount = chain;  // the reaction chain, drawn at the start, fixed here
    EXPECT_FALSE(Offered(ring.moves.hammerButton));
    EXPECT_TRUE(ring.moves.hammerButton->activeInHierarchy()) << "greyed in its place";
    EXPECT_TRUE(cm->hammerButtonClickByPlayer && cm->isHammerAttackHappend);
    // This flag outlives the attack itself: it is still up once the fighters are back and drops
    // within the 4.1 s stepped after that.
    EXPECT_TRUE(cm->hammerAttackHappening);
    EXPECT_TRUE(ring.Shown(ring.PlayerActor()));
    EXPECT_FALSE(ring.Shown(ring.PlayerFighter()));
    EXPECT_EQ(TestRing::ControllerOf(ring.PlayerActor()), "HammerAttack");
    EXPECT_EQ(TestRing::ControllerOf(ring.EnemyActor()), "HammerAttackRev");
    EXPECT_TRUE(TestRing::Anim(ring.PlayerActor())->GetBool("hammerPick"));
    EXPECT_EQ(ring.Plays("pick_up"), 1);

    auto* own = ring.PlayerActor()->GetComponent<HammerManager>();
    // The hammer prop starts hidden and is switched on during the pick-up, so the wait is on the
    // object and not on a fixed time.
    ASSERT_TRUE(ring.StepUntil([&] { return own->hammer->activeSelf(); }, 1.5));
    // Both hits land: 2 then the level's hammer power on the opponent, and the large hit costs
    // the player the combo power less 3 on the easy ladder.
    ASSERT_TRUE(ring.StepUntil([&] { return ring.Plays("hammer_pain") == 2; }, 3.0));
    // Two hits of 2 + 8 take 20, leaving the opponent at 80.
    EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 100.f - 2.f * (2.f + 8.f));
    // 6 - 3 - 1 = 2 comes off once, not once per hit, leaving the player at 98.
    EXPECT_FLOAT_EQ(ring.players[0].stats->Health, 100.f - (6.f - 3.f - 1.f));
    // Two hits have landed by now, yet this effect and the kick effect have each played a single
    // time.
    EXPECT_EQ(ring.effects.impacts[2]->GetComponent<gp::ParticleSystem>()->playCount(), 1);
    EXPECT_EQ(ring.effects.kick->GetComponent<gp::ParticleSystem>()->playCount(), 1);

    // The drawn chain, 1 or 2, reaches the victim's animator some time after the second hit, so it
    // is polled for up to a second instead of read at once.
    ASSERT_TRUE(ring.StepUntil(
        [&] { return TestRing::Anim(ring.EnemyActor())->GetInteger("HammerReaction") == chain; },
        1.0));
    ASSERT_TRUE(ring.StepUntil([&] { return ring.Shown(ring.PlayerFighter()); }, 12.0));
    EXPECT_FALSE(ring.Shown(ring.PlayerActor()));
    EXPECT_TRUE(ring.Shown(ring.EnemyFighter()));
    EXPECT_FALSE(own->hammer->activeSelf());
    // The condition is an "or", so both flags have to be down for this to pass.
    EXPECT_FALSE(cm->hammerButtonClickByPlayer || cm->isHammerAttackHappend);
    EXPECT_TRUE(cm->hammerPerson.empty());
    EXPECT_FALSE(own->isLowerReaction);
    EXPECT_TRUE(cm->hammerAttackHappening);
    ring.StepSeconds(4.1);
    EXPECT_FALSE(cm->hammerAttackHappening);

    // Once a match.
    ring.combos->HammerAttack("Player");
    // The flags that marked the first attack are down again by now, so the refusal can't come from
    // them; the used hammer has to be remembered some other way.
    EXPECT_TRUE(cm->hammerPerson.empty());
    EXPECT_TRUE(ring.Shown(ring.PlayerFighter()));
  }
}

TEST(Hammer, TheOpponentsAttemptOnlyLocksItsWeaponsFor30Seconds) {
  MovesRing ring;
  ComboManager* cm = ring.combos;
  cm->EnemyDelayForAttack();
  EXPECT_TRUE(cm->IsAttackByEnemy);
  EXPECT_EQ(cm->hammerPerson, "Enemy");
  EXPECT_TRUE(ring.Shown(ring.EnemyFighter()));  // no swap, no clip
  // Locked: neither a second hammer nor the furniture.
  cm->isChairNear_Enemy = true;
  // An unlocked opponent starts a furniture attack about one time in three, so 30 calls without a
  // start would happen by luck about five times in a million, (2/3)^30. A single call would prove
  // little.
  for (int i = 0; i < 30; ++i) cm->AttackCallFunc_Enemy();
  EXPECT_TRUE(cm->chairTablePerson.empty());
  // 29.9 s and then 0.2 s more bracket the 30 s limit: still locked just before it, free just
  // after, with the recorded attacker cleared along with the lock.
  ring.StepSeconds(29.9);
  EXPECT_TRUE(cm->IsAttackByEnemy);
  ring.StepSeconds(0.2);
  EXPECT_FALSE(cm->IsAttackByEnemy);
  EXPECT_TRUE(cm->hammerPerson.empty());
}

TEST(Hammer, TheOpponentsAttemptWaitsOutThePlayersHammer) {
  MovesRing ring;
  ring.combos->HammerAttack("Player");
  ring.combos->EnemyDelayForAttack();
  // The opponent's attempt must neither take the lock nor replace the recorded attacker, which
  // still belongs to the hammer attack in progress.
  EXPECT_FALSE(ring.combos->IsAttackByEnemy);
  EXPECT_EQ(ring.combos->hammerPerson, "Player");
}

// ---------------------------------------------------------------- furniture

struct PickCase {
  // The label shown when a case fails; the flags below say which items are within reach of the
  // thrower.
  const char* name;
  bool chair, table, stair;
  const char* thrown;  // tag, or "" for nothing
};

// The cases with two items in reach show the order: the chair is taken before the stairs, and the
// stairs before the table.
TEST(Furniture, TheThrowTakesTheFirstItemWithinReach) {
  const std::vector<PickCase> cases = {
      {"chair and stairs", true, false, true, "Chair"},
      {"stairs and table", false, true, true, "Stair"},
      {"table", false, true, false, "Table"},
      {"nothing", false, false, false, ""},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    MovesRing ring;
    ComboManager* cm = ring.combos;
    cm->ChairTableAttack("Player");
    // The three flags are written after the attack starts and together, because a new ring already
    // has one item within reach and that one would otherwise leak into the case.
    cm->isChairNear = c.chair;
    cm->isTableNear = c.table;
    cm->isStairNear = c.stair;
    auto* thrower = ring.PlayerActor()->GetComponent<ChairTableAttackManager>();
    // Called directly, so the choice of item is checked without waiting for the attacker's clip to
    // reach its throw.
    thrower->InitializingObject();
    if (std::string(c.thrown).empty()) {
      EXPECT_FALSE(thrower->isChairMoving);
      EXPECT_FALSE(thrower->gm);
      // With nothing in reach there is no thrown object, and the checks below would dereference a
      // null one.
      continue;
    }
    ASSERT_TRUE(thrower->gm);
    EXPECT_EQ(thrower->gm->tag(), c.thrown);
    EXPECT_TRUE(thrower->isChairMoving);
    gp::GameObject* ringside = std::string(c.thrown) == "Chair"   ? ring.moves.chair
                               : std::string(c.thrown) == "Stair" ? ring.moves.stair
                                                                  : ring.moves.table;
    // The thrown piece is a separate object from the one at the ringside: the latter is switched
    // off and the former starts at its position.
    EXPECT_FALSE(ringside->activeSelf());
    TestRing::ExpectNear(TestRing::Pos(thrower->gm.Get()), TestRing::Pos(ringside));
  }
}

TEST(Furniture, RefusedWhileAnActorIsOnStageOrAFighterIsWorn) {
  {
    MovesRing ring;
    // An active actor is enough to refuse the attack; both fighters are at full health here.
    ring.PlayerActor()->SetActive(true);
    ring.combos->ChairTableAttack("Player");
    EXPECT_FALSE(ring.combos->chairAttackPressed);
  }
  {
    MovesRing ring;
    ring.enemies[0].stats->Health = 8.f;
    ring.combos->ChairTableAttack("Player");
    EXPECT_FALSE(ring.combos->chairAttackPressed);
    EXPECT_TRUE(ring.Shown(ring.PlayerFighter()));
  }
}

TEST(Furniture, AThrownChairFliesHitsBreaksAndSlowsTheGameFor2Seconds) {
  MovesRing ring;
  ComboManager* cm = ring.combos;
  cm->isChairNear = true;
  ring.moves.chair->SetActive(true);
  cm->ChairTableAttack("Player");
  EXPECT_TRUE(cm->chairAttackPressed && cm->isChairButtonPressed);
  EXPECT_EQ(TestRing::ControllerOf(ring.PlayerActor()), "ChairTableAttack");
  EXPECT_EQ(TestRing::ControllerOf(ring.EnemyActor()), "ChairTableAttackRev");
  EXPECT_EQ(TestRing::Anim(ring.cam.pivot)->GetInteger("Zoom"), 2);
  auto* thrower = ring.PlayerActor()->GetComponent<ChairTableAttackManager>();
  // The attacker's clip throws.
  ASSERT_TRUE(ring.StepUntil([&] { return thrower->isChairMoving; }, 4.0));
  // Taken while the chair is in flight, so the checks after the impact look at this same piece,
  // which is then hidden in favour of the broken copy.
  gp::GameObject* flying = thrower->gm.Get();
  ASSERT_TRUE(flying->GetComponent<gp::Rigidbody>());
  const float from = gp::Distance(TestRing::Pos(flying), TestRing::Pos(ring.EnemyActor()));
  // isChairMoving also drops when a throw misses or loses its victim, so its fall alone proves no
  // hit. The shorter distance, the slow motion and the damage below do.
  ASSERT_TRUE(ring.StepUntil([&] { return !thrower->isChairMoving; }, 3.0));
  EXPECT_LT(gp::Distance(TestRing::Pos(flying), TestRing::Pos(ring.EnemyActor())), from);
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), 0.5f);
  EXPECT_TRUE(TestRing::Anim(ring.EnemyActor())->GetBool("IsChairHit"));
  ASSERT_TRUE(thrower->b_Chair);
  EXPECT_TRUE(thrower->b_Chair->activeSelf());
  EXPECT_FALSE(flying->activeSelf());
  EXPECT_TRUE(thrower->vfx);
  // One impact costs 2 x 5 = 10, leaving the opponent at 90.
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 100.f - 2.f * 5.f);
  EXPECT_EQ(ring.Plays("furniture_smash"), 1);
  EXPECT_EQ(ring.Plays("body_fall"), 1);
  const double hit = ring.Now();

  // 2 s of game time, however the game is held meanwhile.
  ring.clock().SetTimeScale(0.f);
  // Five seconds is well past the 2 s of slow motion. A count in real time would run out here and
  // put the scale back to 1, breaking the hold at 0.
  ring.StepSeconds(5.0);
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), 0.f);
  // Back to half speed by hand, as when a hold is released. The 2 s of game time take 4 s of real
  // time at this scale, which fits the limit below.
  ring.clock().SetTimeScale(0.5f);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.clock().timeScale() == 1.f; }, 6.0));
  // Now() stands still while the scale is 0, so the 5 s hold adds nothing to the difference; the
  // 0.03 s leaves room for frame steps.
  EXPECT_NEAR(ring.Now() - hit, 2.0, 0.03);

  // The clip's end puts the fighters back.
  ASSERT_TRUE(ring.StepUntil([&] { return ring.Shown(ring.PlayerFighter()); }, 6.0));
  EXPECT_FALSE(cm->chairAttackPressed || cm->isChairButtonPressed || cm->isChairNear);
  EXPECT_TRUE(cm->chairTablePerson.empty());
  EXPECT_EQ(TestRing::Anim(ring.cam.pivot)->GetInteger("Zoom"), 1);
  EXPECT_FALSE(ring.moves.chair->activeSelf());  // gone for the match
}

TEST(Furniture, AThrownStairStaysWholeAndFalls) {
  MovesRing ring;
  ring.combos->isStairNear = true;
  ring.combos->ChairTableAttack("Player");
  auto* thrower = ring.PlayerActor()->GetComponent<ChairTableAttackManager>();
  ASSERT_TRUE(ring.StepUntil([&] { return thrower->isChairMoving; }, 4.0));
  ASSERT_TRUE(ring.StepUntil([&] { return !thrower->isChairMoving; }, 3.0));
  // Unlike the chair, the stairs have no broken copy to swap in, so the thrown piece itself stays
  // active after the impact.
  EXPECT_FALSE(thrower->b_Chair);
  gp::GameObject* stair = thrower->gm.Get();
  EXPECT_TRUE(stair->activeSelf());
  // The height is read once the flight is over, so the drop measured over the next 0.3 s is the
  // fall and not part of the throw.
  const float y = TestRing::Pos(stair).y;
  ring.StepSeconds(0.3);
  EXPECT_LT(TestRing::Pos(stair).y, y);
}

TEST(Furniture, AThrowWhoseVictimLeftDropsWithoutDamage) {
  MovesRing ring;
  ring.combos->isTableNear = true;
  ring.combos->ChairTableAttack("Player");
  auto* thrower = ring.PlayerActor()->GetComponent<ChairTableAttackManager>();
  ASSERT_TRUE(ring.StepUntil([&] { return thrower->isChairMoving; }, 4.0));
  // A tag-in took the victim off the stage.
  ring.EnemyActor()->SetActive(false);
  // Two frames are enough for the flight to notice that its target is inactive and end, well
  // before a miss would time out.
  ring.Step(2);
  EXPECT_FALSE(thrower->isChairMoving);
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), 1.f);
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 100.f);
  EXPECT_TRUE(thrower->gm->GetComponent<gp::Rigidbody>()->useGravity());
}

TEST(Furniture, AThrowThatNeverArrivesMisses) {
  MovesRing ring;
  ring.combos->isChairNear = true;
  ring.combos->ChairTableAttack("Player");
  auto* thrower = ring.PlayerActor()->GetComponent<ChairTableAttackManager>();
  // Set before the clip's throw. With no speed the chair can't reach the victim, so the flight has
  // to end by itself.
  thrower->throwForce = 0.f;  // it hangs where it was thrown from
  ASSERT_TRUE(ring.StepUntil([&] { return thrower->isChairMoving; }, 4.0));
  EXPECT_TRUE(ring.StepUntil([&] { return !thrower->isChairMoving; }, 3.5));
  // A miss ends the flight without the impact's effects: normal speed and the victim's full
  // health.
  EXPECT_FLOAT_EQ(ring.clock().timeScale(), 1.f);
  EXPECT_FLOAT_EQ(ring.enemies[0].stats->Health, 100.f);
}

TEST(Furniture, TheOpponentsThrowLocksItsWeaponsAndHandsOverToTheDefendWindow) {
  MovesRing ring;
  ComboManager* cm = ring.combos;
  ring.players[0].stats->Health = 25.f;
  // Reach is kept separately for the two sides; the opponent's throw goes by this flag, not by
  // isChairNear.
  cm->isChairNear_Enemy = true;
  cm->ChairTableAttack("Enemy");
  EXPECT_TRUE(cm->IsAttackByEnemy);
  EXPECT_EQ(TestRing::ControllerOf(ring.EnemyActor()), "ChairTableAttack");
  EXPECT_TRUE(TestRing::Anim(ring.EnemyActor())->GetBool("PickUp"));
  ring.StepSeconds(1.0);
  // The hand-over is a delayed call that must still be pending a second into the attack; the
  // defend window opens when counterOne rises.
  EXPECT_TRUE(cm->IsInvoking("WaitForPause"));
  ASSERT_TRUE(ring.StepUntil([&] { return ring.defends().counterOne; }, 5.0));
  EXPECT_TRUE(Defends::isDefend);
}

TEST(Furniture, TheOpponentTriesOneTimeInThree) {
  MovesRing ring;
  int started = 0;
  for (int i = 0; i < 300; ++i) {
    // The lock and the recorded attacker are cleared before each try, since a previous start would
    // otherwise block the next one and lower the count.
    ring.combos->IsAttackByEnemy = false;
    ring.combos->chairTablePerson.clear();
    ring.combos->AttackCallFunc_Enemy();
    if (!ring.combos->chairTablePerson.empty()) {
      ++started;
      // Takes the actors off stage again and restores the fighters, so the next try starts from
      // the same state as the first.
      ring.combos->FighterRestore();
      ring.combos->chairAttackPressed = false;
    }
  }
  // One in three of 300 tries is 100 on average with a deviation of about 8, so 71 to 129 allows
  // more than three deviations either way.
  EXPECT_GT(started, 70);
  EXPECT_LT(started, 130);
}

TEST(Furniture, OneStandingItemIsWithinReachAtATime) {
  MovesRing ring;
  ComboManager* cm = ring.combos;
  const auto count = [&] {
    return int(cm->isChairNear) + int(cm->isTableNear) + int(cm->isStairNear);
  };
  // The ring has already made its pick while being built, before the test calls
  // EnableRandomGroundWeapon itself.
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(cm->isChairNear, cm->isChairNear_Enemy);
  EXPECT_EQ(cm->isStairNear, cm->isStairNear_Enemy);
  ring.moves.chair->SetActive(false);
  ring.moves.table->SetActive(false);
  // With the chair and the table switched off, the stairs are the one item left standing, so the
  // random pick has a single possible result.
  cm->EnableRandomGroundWeapon();
  EXPECT_TRUE(cm->isStairNear && cm->isStairNear_Enemy);
  EXPECT_EQ(count(), 1);
  ring.moves.stair->SetActive(false);
  // With nothing standing, the call must also take down the flag from the previous pick, or an
  // item no longer there would stay within reach.
  cm->EnableRandomGroundWeapon();
  EXPECT_EQ(count(), 0);
}

}  // namespace
}  // namespace grapplore
