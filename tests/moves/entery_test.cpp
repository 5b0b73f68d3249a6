// The ring re-entry: a fighter touching an exit point, the swap 2 s later with the right
// controllers, the walker steered to the target, the end when the actors meet, a second touch
// ignored, combos refused meanwhile, a re-entry dropped when the fighters left meanwhile, and a
// fighter found past an exit point without touching it.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "tests/moves/moves_ring.h"

namespace grapplore {
namespace {

using test::MovesRing;
using test::TestRing;

/// Walks the fighter of `side` into the exit point `exit` and steps until it touches.
bool TouchExit(MovesRing& ring, Entery* exit, bool playerSide) {
  gp::GameObject* fighter = playerSide ? ring.PlayerFighter() : ring.EnemyFighter();
  // The ring's fighters leave their bodies off; touching an exit takes one.
  fighter->GetComponent<gp::CapsuleCollider>()->SetEnabled(true);
  ring.Step(1);  // a body placed straight into a touch is not moving into it
  gp::Vec3 at = TestRing::Pos(&exit->gameObject());
  at.y = TestRing::Pos(fighter).y;
  fighter->transform().SetPosition(at);
  return ring.StepUntil([&] { return exit->isComboOnExitPoint; }, 0.5);
}

struct SideCase {
  bool playerSide;
  const char* entry;   // the toucher's controller
  const char* walker;  // who walks to the target
};

TEST(Reentry, TheToucherClimbsInAndTheOtherWalksToMeetIt) {
  for (const SideCase c : {SideCase{true, "Entry", "enemy"}, SideCase{false, "Entry", "player"}}) {
    SCOPED_TRACE(c.playerSide ? "player out" : "opponent out");
    MovesRing ring;
    Entery* exit =
        ring.moves.exits[c.playerSide ? 0 : 1];  // south for the player, north for the opponent
    ASSERT_TRUE(TouchExit(ring, exit, c.playerSide));
    ComboManager* cm = ring.combos;
    EXPECT_TRUE(cm->isEntryCombo);
    EXPECT_TRUE(cm->hammerAttackHappening);
    // No combo while it runs.
    cm->OnComboClick("Player");
    ring.StepSeconds(0.5);
    EXPECT_FALSE(cm->isComboActive);
    // A second touch of the same exit changes nothing.
    ring.StepSeconds(1.0);
    EXPECT_TRUE(ring.Shown(ring.PlayerFighter()));
    ASSERT_TRUE(ring.StepUntil([&] { return ring.Shown(ring.PlayerActor()); }, 0.6));
    gp::GameObject* toucher = c.playerSide ? ring.PlayerActor() : ring.EnemyActor();
    gp::GameObject* walker = c.playerSide ? ring.EnemyActor() : ring.PlayerActor();
    EXPECT_EQ(TestRing::ControllerOf(toucher), "Entry");
    EXPECT_EQ(TestRing::ControllerOf(walker), "EntryRev");
    EXPECT_TRUE(TestRing::Anim(walker)->GetBool("IsEnter"));
    EXPECT_EQ(TestRing::Anim(ring.cam.pivot)->GetInteger("Zoom"), 2);
    EXPECT_EQ(c.playerSide ? exit->playerCenterTarget : exit->enemyCenterTarget, false);
    EXPECT_TRUE(exit->IsInvoking("TargetFinder"));

    ASSERT_TRUE(ring.StepUntil([&] { return ring.Shown(ring.PlayerFighter()); }, 8.0));
    EXPECT_LT(TestRing::DistanceBetween(ring.PlayerFighter(), ring.EnemyFighter()), 1.2f + 0.05f);
    EXPECT_FALSE(cm->isEntryCombo);
    EXPECT_FALSE(exit->isComboOnExitPoint);
    EXPECT_FALSE(exit->IsInvoking("TargetFinder"));
    EXPECT_EQ(TestRing::Anim(ring.cam.pivot)->GetInteger("Zoom"), 1);
    EXPECT_TRUE(cm->hammerAttackHappening);
    ring.StepSeconds(4.1);
    EXPECT_FALSE(cm->hammerAttackHappening);
    // Combos are open again.
    cm->OnComboClick("Player");
    EXPECT_TRUE(ring.StepUntil([&] { return cm->isComboActive; }, 1.0));
  }
}

TEST(Reentry, MeetingAtTheRopesIsNotBackIn) {
  MovesRing ring;
  Entery* south = ring.moves.exits[0];
  ASSERT_TRUE(TouchExit(ring, south, true));
  // The opponent followed the player out to the ropes.
  gp::Vec3 close = TestRing::Pos(ring.PlayerFighter()) + gp::Vec3{0.f, 0.f, 0.8f};
  ring.EnemyFighter()->transform().SetPosition(close);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.Shown(ring.PlayerActor()); }, 2.5));
  ring.Step(3);
  EXPECT_TRUE(ring.combos->isEntryCombo);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.Shown(ring.PlayerFighter()); }, 8.0));
  EXPECT_LT(TestRing::DistanceBetween(ring.PlayerFighter(), south->target.Get()), 1.6f);
}

TEST(Reentry, ASecondTouchIsIgnoredAndAnotherExitIsItsOwn) {
  MovesRing ring;
  Entery* south = ring.moves.exits[0];
  Entery* north = ring.moves.exits[1];
  ASSERT_TRUE(TouchExit(ring, south, true));
  EXPECT_TRUE(south->IsInvoking("EntryForPlayer"));
  // Off and back on again within the 2 s.
  const gp::Vec3 out = TestRing::Pos(ring.PlayerFighter());
  ring.PlayerFighter()->transform().SetPosition({0, 0, 0});
  ring.Step(3);
  ring.PlayerFighter()->transform().SetPosition(out);
  ring.Step(3);
  EXPECT_EQ(ring.h.log().Count("Player is out of the ring at ExitSouth"), 1);
  // The opponent at another exit schedules its own re-entry; the first one's swap holds the
  // fighters by then, so the second drops itself and leaves the first running.
  ASSERT_TRUE(TouchExit(ring, north, false));
  EXPECT_TRUE(north->IsInvoking("EntryForEnemy"));
  ASSERT_TRUE(ring.StepUntil([&] { return !north->isComboOnExitPoint; }, 2.5));
  EXPECT_EQ(ring.h.log().Count("The re-entry at ExitNorth is dropped"), 1);
  EXPECT_TRUE(ring.combos->isEntryCombo);
  EXPECT_TRUE(south->IsInvoking("TargetFinder"));
}

struct PastCase {
  const char* name;
  bool playerSide;
  gp::Vec3 at;       // where the fighter is left, without a body to touch anything
  const char* exit;  // the exit whose re-entry starts; null: none
};

TEST(Reentry, AFighterLeftPastAnExitIsWalkedBackIn) {
  // The exit points stand 1.2 past the ropes (3 from the middle).
  const PastCase cases[] = {
      {"thrown over the south exit", true, {0.5f, 0.f, -5.f}, "ExitSouth"},
      {"out through the north-east corner", false, {4.6f, 0.f, 4.5f}, "ExitNorth"},
      {"on the apron, short of the west exit", true, {-3.8f, 0.f, 0.f}, nullptr},
      {"in the ring", false, {1.f, 0.f, 1.f}, nullptr},
  };
  for (const PastCase& c : cases) {
    SCOPED_TRACE(c.name);
    MovesRing ring;
    gp::GameObject* fighter = c.playerSide ? ring.PlayerFighter() : ring.EnemyFighter();
    fighter->transform().SetPosition(c.at);
    ring.Step(2);
    const std::string side = c.playerSide ? "Player" : "Enemy";
    if (!c.exit) {
      EXPECT_FALSE(ring.combos->isEntryCombo);
      continue;
    }
    EXPECT_TRUE(ring.combos->isEntryCombo);
    EXPECT_EQ(ring.h.log().Count(side + " is out of the ring at " + c.exit), 1);
    EXPECT_EQ(ring.h.log().Count("is out of the ring"), 1) << "one re-entry, not one per exit";
    ASSERT_TRUE(ring.StepUntil([&] { return ring.Shown(ring.PlayerActor()); }, 2.5));
    EXPECT_EQ(TestRing::ControllerOf(c.playerSide ? ring.PlayerActor() : ring.EnemyActor()),
              "Entry");
  }
}

TEST(Reentry, NobodyIsFetchedBackDuringAScriptedMove) {
  MovesRing ring;
  ComboManager::comboInPlay = true;  // a combo owns the fighters
  ring.PlayerFighter()->transform().SetPosition({0.f, 0.f, -5.f});
  ring.Step(2);
  EXPECT_FALSE(ring.combos->isEntryCombo);
  // Let go, the fighter still out there is fetched.
  ComboManager::comboInPlay = false;
  ring.Step(2);
  EXPECT_TRUE(ring.combos->isEntryCombo);
  EXPECT_EQ(ring.h.log().Count("Player is out of the ring at ExitSouth"), 1);
}

TEST(Reentry, OthersTouchingTheExitAreIgnored) {
  MovesRing ring;
  Entery* south = ring.moves.exits[0];
  gp::GameObject* stranger = ring.h.engine().CreateObject("Stranger");
  stranger->SetTag("Chair");
  stranger->AddComponent<gp::BoxCollider>()->SetSize(gp::Vec3{0.4f});
  stranger->transform().SetPosition(TestRing::Pos(&south->gameObject()));
  ring.StepSeconds(0.2);
  EXPECT_FALSE(south->isComboOnExitPoint);
  EXPECT_FALSE(ring.combos->isEntryCombo);
}

TEST(Reentry, ActorsThatNeverMeetKeepTheChecksGoing) {
  MovesRing ring;
  Entery* south = ring.moves.exits[0];
  ASSERT_TRUE(TouchExit(ring, south, true));
  ring.StepSeconds(2.1);
  ASSERT_TRUE(ring.Shown(ring.PlayerActor()));
  // Held far apart.
  for (int i = 0; i < 100; ++i) {
    ring.PlayerActor()->transform().SetPosition({-20.f, 0.f, 0.f});
    ring.EnemyActor()->transform().SetPosition({20.f, 0.f, 0.f});
    ring.Step(1);
  }
  EXPECT_TRUE(ring.combos->isEntryCombo);
  EXPECT_TRUE(south->IsInvoking("TargetFinder"));
  EXPECT_FALSE(ring.Shown(ring.PlayerFighter()));
}

}  // namespace
}  // namespace grapplore
