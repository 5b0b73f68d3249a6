// The partner tag-in: the walk to the tag spot, the hand-over, the partner walking in and
// opening with a combo, on both sides; the camera close-up and its return; the partner hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/test_ring.h"

namespace grapplore {
namespace {

using test::ComboMatch;
using test::RingOptions;
using test::TestRing;

// The length of one simulated frame, used as the tolerance for timed events, since they can be
// observed just at frame ends.
constexpr double kFrame = TestRing::kStepFrame;
// The camera's close-up target when the tag spot has no "CloseUpFrame"; both sides' calls are
// expected to use the same one.
const gp::Vec3 kTagCloseUp{1.87f, 1.76f, -7.15f};
const gp::Vec3 kTagCloseUpTurn{7.6f, -0.4f, -1.076f};

// Straight-line distance, so the limits below bound the whole offset and not one axis.
float Gap(const gp::Vec3& a, const gp::Vec3& b) {
  return gp::Distance(a, b);
}

// The leaving actor walks to `spot` along `away`: 0.55 away it is still calling, 0.5 away the
// hands touch, the tag effect plays once at its combo effect point. The time of the touch.
double TouchAtTheSpot(TestRing& ring, const kit::Wrestler& leaving, const gp::Vec3& spot,
                      const gp::Vec3& away, const bool& calling) {
  const auto* effect = ring.effects.playerChange->GetComponent<gp::ParticleSystem>();
  // The same ring can go through several tag-ins, so the effect may have played before; the check
  // is on the increase by one.
  const int tagsBefore = effect->playCount();
  // `away` must have length 1, otherwise 0.55 and 0.5 would not be the real distances to the spot.
  leaving.actor->transform().SetPosition(spot + away * 0.55f);
  ring.Step(2);
  // `calling` is a reference to the manager's flag, so it shows the value after these frames; a
  // copy would still hold the one from before.
  EXPECT_TRUE(calling);
  leaving.actor->transform().SetPosition(spot + away * 0.5f);
  ring.Step(1);
  EXPECT_FALSE(calling);
  EXPECT_TRUE(TestRing::Anim(leaving.actor)->GetBool("IsReachNear"));
  EXPECT_TRUE(ring.effects.playerChange->activeSelf());
  EXPECT_EQ(effect->playCount(), tagsBefore + 1);
  EXPECT_LT(
      Gap(TestRing::Pos(ring.effects.playerChange), leaving.comboVFXPoint->transform().position()),
      1e-5f);
  // Read after the frame of the touch; the callers measure the 1.1 s to the hand-over from here.
  return ring.Now();
}

// Right after the hand-over: the leaving wrestler waits outside at `spot`, and the partner's
// actor stands where the partner waited, on its entry controller, turned to `opponent`.
void ExpectHandedOver(const kit::Wrestler& leaving, const kit::Wrestler& entering,
                      const gp::Vec3& spot, const gp::Vec3& partnerWaitsAt,
                      gp::GameObject* opponent) {
  // Three objects stand for a wrestler here: the fighter, the actor and the standby figure
  // outside. The leaving one must switch from actor to standby, the entering one from standby to
  // actor, with the marker passing to the entering one.
  EXPECT_FALSE(leaving.actor->activeSelf());
  EXPECT_FALSE(leaving.marker->activeSelf());
  EXPECT_TRUE(leaving.standby->activeSelf());
  EXPECT_LT(Gap(TestRing::Pos(leaving.standby), spot), 1e-5f);
  EXPECT_FALSE(entering.standby->activeSelf());
  EXPECT_TRUE(entering.marker->activeSelf());
  EXPECT_FALSE(entering.fighter->activeSelf());
  EXPECT_TRUE(entering.actor->activeSelf());
  // The place has to be passed in from before the call, as the caller reads it from the standby
  // figure that the hand-over switches off.
  EXPECT_LT(Gap(TestRing::Pos(entering.actor), partnerWaitsAt), 1e-5f);
  EXPECT_EQ(TestRing::ControllerOf(entering.actor), "EntryAfterHandTouch");
  EXPECT_GT(TestRing::Facing(entering.actor, opponent), 0.999f);
}

// One player tag-in from the call to the partner's opening combo, checking every phase. The
// wrestler in the ring is `out`, the partner `in`.
void PlayerTagIn(TestRing& ring, int out, int in) {
  // `out` and `in` index the ring's player list and must match the roster's state: `out` is
  // `playerRand` at the call. The function leaves the ring with the partner's combo running, so a
  // caller that wants another tag-in has to finish that first.
  ComboManager* cm = ring.combos;
  LevelManager* r = ring.roster;
  const kit::Wrestler& leaving = ring.players[static_cast<std::size_t>(out)];
  const kit::Wrestler& entering = ring.players[static_cast<std::size_t>(in)];
  // Read before the call, while the partner still waits outside.
  const gp::Vec3 partnerWaitsAt = TestRing::Pos(entering.standby);
  // The flag flips with each tag-in, so the check compares it with its earlier value and not with
  // a fixed one.
  const bool changeBefore = cm->isPlayerChange;

  cm->SecondPlayerCall();
  // The partner index is already right after the call. On a second tag-in it still holds the
  // wrestler now in the ring, so the call itself has to correct it from 1 to 0.
  EXPECT_EQ(r->s_playerRand, in);
  EXPECT_EQ(keys::SecondHint.Get(ring.store()), 2);
  EXPECT_EQ(keys::P2Player.Get(ring.store()), 2);
  // Both sides switch to actors, although just one is leaving: the opponent's actor idles while
  // the other walks off.
  EXPECT_TRUE(leaving.actor->activeSelf());
  EXPECT_FALSE(leaving.fighter->activeSelf());
  EXPECT_TRUE(ring.EnemyActor()->activeSelf());
  EXPECT_FALSE(ring.EnemyFighter()->activeSelf());
  EXPECT_EQ(TestRing::ControllerOf(leaving.actor), "HandTouch");
  EXPECT_EQ(TestRing::ControllerOf(ring.EnemyActor()), "idleState");
  EXPECT_GT(TestRing::Facing(leaving.actor, ring.tempPos), 0.999f);
  EXPECT_TRUE(cm->isSecondCall);
  EXPECT_TRUE(ring.cam.closeUpPosition->enabled());
  EXPECT_TRUE(ring.cam.closeUpRotation->enabled());
  EXPECT_LT(Gap(ring.cam.closeUpPosition->to, kTagCloseUp), 1e-5f);
  EXPECT_LT(Gap(ring.cam.closeUpRotation->to, kTagCloseUpTurn), 1e-5f);
  EXPECT_LT(Gap(cm->lastPos, kTagCloseUp), 1e-5f);
  EXPECT_LT(Gap(cm->lastRot, kTagCloseUpTurn), 1e-5f);

  // Walking to the spot: 0.55 away is not there, 0.5 is.
  const double touch =
      TouchAtTheSpot(ring, leaving, TestRing::kTagSpot, gp::Vec3{1.f, 0.f, 0.f}, cm->isSecondCall);

  // The hand-over, 1.1 s after the touch.
  ASSERT_TRUE(ring.StepUntil([&] { return cm->isPlayerEnter; }, 2.0));
  // The wait starts at the touch, not at the call, so the length of the walk does not matter.
  EXPECT_NEAR(ring.Now() - touch, 1.1, kFrame + 1e-6);
  ExpectHandedOver(leaving, entering, TestRing::kTagSpot, partnerWaitsAt, ring.EnemyActor());
  EXPECT_EQ(cm->isPlayerChange, !changeBefore);
  EXPECT_EQ(r->playerRand, out);  // still the leaving wrestler's index until the partner is in

  // The partner walks in: 1.05 from the opponent is not there, 1.0 is.
  const gp::Vec3 opponentAt = TestRing::Pos(ring.EnemyActor());
  entering.actor->transform().SetPosition(opponentAt + gp::Vec3{1.05f, 0.f, 0.f});
  ring.Step(2);
  EXPECT_TRUE(cm->isPlayerEnter);
  entering.actor->transform().SetPosition(opponentAt + gp::Vec3{1.f, 0.f, 0.f});
  // Saved before the frame that swaps actor and fighter, as the fighter must take over both the
  // place and the turn.
  const gp::Quat enteringTurn = entering.actor->transform().rotation();
  ring.Step(1);
  EXPECT_FALSE(cm->isPlayerEnter);
  // The ring index changes in the arrival frame, together with the swap back to fighters; code
  // that runs between the hand-over and the arrival still sees `out`.
  EXPECT_EQ(r->playerRand, in);
  EXPECT_TRUE(entering.fighter->activeSelf());
  EXPECT_FALSE(entering.actor->activeSelf());
  EXPECT_LT(Gap(TestRing::Pos(entering.fighter), opponentAt + gp::Vec3{1.f, 0.f, 0.f}), 1e-5f);
  EXPECT_LT(gp::Angle(entering.fighter->transform().rotation(), enteringTurn), 0.01f);
  EXPECT_TRUE(ring.EnemyFighter()->activeSelf());
  EXPECT_FALSE(ring.EnemyActor()->activeSelf());
  EXPECT_LT(Gap(TestRing::Pos(ring.EnemyFighter()), opponentAt), 1e-5f);
  // The wrestler who left must not return as a fighter when the other fighters are switched back
  // on.
  EXPECT_FALSE(leaving.fighter->activeSelf());

  // The camera heads back over 2.5 s on tweens of its own.
  ASSERT_TRUE(cm->pos);
  ASSERT_TRUE(cm->rot);
  EXPECT_TRUE(cm->pos->enabled());
  EXPECT_TRUE(cm->rot->enabled());
  // Reusing the scene's close-up tween for the return would overwrite its 1.2 s with 2.5 s and
  // slow down the next close-up.
  EXPECT_NE(cm->pos.Get(), ring.cam.closeUpPosition);
  EXPECT_FLOAT_EQ(cm->pos->duration, 2.5f);
  EXPECT_FLOAT_EQ(cm->rot->duration, 2.5f);
  EXPECT_LT(Gap(cm->pos->from, kTagCloseUp), 1e-5f);
  EXPECT_LT(Gap(cm->rot->from, kTagCloseUpTurn), 1e-5f);
  // The tweens work in the camera's local space, where zero is the normal fight view.
  EXPECT_LT(Gap(cm->pos->to, gp::Vec3{0.f}), 1e-6f);
  EXPECT_LT(Gap(cm->rot->to, gp::Vec3{0.f}), 1e-6f);
  EXPECT_FALSE(ring.cam.closeUpPosition->enabled());
  EXPECT_FLOAT_EQ(ring.cam.closeUpPosition->duration, 1.2f);

  // The partner opens with a combo.
  EXPECT_TRUE(ComboManager::comboInPlay);
  ASSERT_TRUE(ring.StepUntil([&] { return cm->isComboActive; }, 1.0));
  EXPECT_EQ(cm->comboPerson, "Player");
  EXPECT_TRUE(entering.actor->activeSelf());
  // The ring now has to give the partner's actor as the player's, which confirms that the new
  // index is in use.
  EXPECT_EQ(ring.PlayerActor(), entering.actor);
}

// Ends the running combo by hand, without waiting for a clip to report that it is over. The
// fighters then go back to their starting places, so that the next tag-in begins with known
// distances.
void FinishCombo(TestRing& ring) {
  ring.BringActorsTogether();
  ring.combos->onAnimationComplete();
  ring.PlayerFighter()->transform().SetPosition(ring.PlayerAt());
  ring.EnemyFighter()->transform().SetPosition(ring.EnemyAt());
  ring.Step(1);
}

// After the first round both `playerRand` and `s_playerRand` are 1. The second call must turn the
// partner index to 0, and the wrestler who left must come in from the tag spot, where the first
// round put him.
TEST(PlayerTagIn, TwiceInARowTheFirstWrestlerComesBack) {
  TestRing ring(ComboMatch());
  ASSERT_EQ(ring.combos->TempValue1st, 0);
  ASSERT_EQ(ring.combos->TempValuse2nd, 1);
  {
    SCOPED_TRACE("first tag-in");
    PlayerTagIn(ring, 0, 1);
  }
  // A little longer than the 2.5 s return, so the camera must have come to rest at zero.
  ring.StepSeconds(2.6);
  EXPECT_LT(Gap(ring.cam.camera->transform().localPosition(), gp::Vec3{0.f}), 1e-4f);
  EXPECT_LT(gp::Angle(ring.cam.camera->transform().localRotation(), gp::kIdentity), 0.01f);
  FinishCombo(ring);
  {
    SCOPED_TRACE("second tag-in");
    // The wrestler who left waits at the tag spot; the partner index points back at him.
    PlayerTagIn(ring, 1, 0);
  }
  // Two tag-ins flip the flag twice, which brings it back to false.
  EXPECT_FALSE(ring.combos->isPlayerChange);
}

TEST(PlayerTagIn, EachCloseUpKeepsTheScenesTweenTiming) {
  TestRing ring(ComboMatch());
  PlayerTagIn(ring, 0, 1);
  // Stops partway through the 2.5 s return, so the next close-up begins while that tween is still
  // moving the camera.
  ring.StepSeconds(1.0);
  FinishCombo(ring);
  ring.combos->SecondPlayerCall();
  // The second close-up runs on the scene's tween, retiring the return still under way.
  EXPECT_TRUE(ring.cam.closeUpPosition->enabled());
  // Both tweens drive the same camera, so the return must be off or the two would pull it to
  // different places.
  EXPECT_FALSE(ring.combos->pos->enabled());
  EXPECT_FLOAT_EQ(ring.cam.closeUpPosition->duration, 1.2f);
  // Long enough for a 1.2 s close-up but not for one of 2.5 s, so a timing carried over from the
  // return would leave the camera short of its target.
  ring.StepSeconds(1.25);
  EXPECT_LT(Gap(ring.cam.camera->transform().localPosition(), kTagCloseUp), 1e-4f);
}

// A close-up framed by the tag spot's "CloseUpFrame" reads the camera's turn back in its parent's
// space, where the angles come out in 0..360; the return to the fight view must still take the
// short way, not swing the camera round through the wrestlers.
TEST(PlayerTagIn, AFramedCloseUpTurnsBackTheShortWay) {
  TestRing ring(ComboMatch());
  ComboManager* cm = ring.combos;
  gp::Transform& camera = ring.cam.camera->transform();
  ASSERT_NE(camera.parent(), nullptr);
  // The frame is turned relative to the camera's parent, so its -20 degrees come out the same in
  // that space however the parent is turned.
  const gp::Quat parentTurn = camera.parent()->rotation();
  gp::GameObject* frame = ring.engine().CreateObject("CloseUpFrame", ring.tempPos);
  frame->transform().SetPosition(TestRing::kTagSpot + gp::Vec3{0.f, 0.f, -3.f});
  frame->transform().SetRotation(parentTurn * gp::Euler(0.f, -20.f, 0.f));

  cm->SecondPlayerCall();
  // The frame's turn comes first and the usual close-up turn is applied inside it, all in the
  // space of the camera's parent.
  const gp::Quat expected = gp::Euler(0.f, -20.f, 0.f) * gp::Euler(kTagCloseUpTurn);
  for (int i = 0; i < 3; ++i) {
    // Angles must lie above -180 and up to 180. A yaw of 339.6 is the same direction as -20.4, but
    // blending 339.6 down to 0 would sweep almost a full circle.
    EXPECT_GT(cm->lastRot[i], -180.f) << "angle " << i;
    EXPECT_LE(cm->lastRot[i], 180.f) << "angle " << i;
  }
  // The frame's -20 and the close-up's -0.4 add up to about -20.4; the small pitch and roll shift
  // it slightly, hence the tolerance of 1 degree.
  EXPECT_LT(std::abs(cm->lastRot.y + 20.4f), 1.f);
  EXPECT_LT(gp::Angle(gp::Euler(cm->lastRot), expected), 0.05f);
  // Slightly longer than the 1.2 s close-up, so the camera has arrived before its turn is
  // compared.
  ring.StepSeconds(1.3);
  EXPECT_LT(gp::Angle(camera.localRotation(), expected), 0.5f);

  // The partner comes in, and the camera heads back to the fight view.
  ring.PlayerActor()->transform().SetPosition(TestRing::kTagSpot);
  ASSERT_TRUE(ring.StepUntil([&] { return cm->isPlayerEnter; }, 2.0));
  // 1.0 from the opponent is the arrival distance, so the next frame completes the entry and
  // starts the return.
  ring.players[1].actor->transform().SetPosition(TestRing::Pos(ring.EnemyActor()) +
                                                 gp::Vec3{1.f, 0.f, 0.f});
  ring.Step(1);
  ASSERT_FALSE(cm->isPlayerEnter);
  ASSERT_TRUE(cm->rot && cm->rot->enabled());
  // The angle from the fight view when the return starts. On the short way it shrinks, so it also
  // serves as the upper limit.
  const float start = gp::Angle(camera.localRotation(), gp::kIdentity);
  float widest = start;
  // Samples the turn in each frame, because a long swing would still end at the right angle and
  // the final check alone would miss it. The frames must also cover the whole 2.5 s return for
  // that final check to hold.
  for (int frameNo = 0; frameNo < 160; ++frameNo) {
    ring.Step(1);
    widest = std::max(widest, gp::Angle(camera.localRotation(), gp::kIdentity));
  }
  EXPECT_LT(widest, start + 0.5f);
  EXPECT_LT(gp::Angle(camera.localRotation(), gp::kIdentity), 0.01f);
}

// One pair of healths and whether the partner may open with a combo; despite the name, it also
// holds the case that is allowed.
struct RefusedCase {
  std::string name;
  float partnerHealth, opponentHealth;
  bool combo;
};

// Both healths must be above 8. Exactly 8 on either side refuses the combo, while 8.1 on both
// allows it.
TEST(PlayerTagIn, ThePartnersOpeningComboFollowsTheHealthGate) {
  const std::vector<RefusedCase> cases = {
      {"partner at 8", 8.f, 60.f, false},
      {"opponent at 8", 60.f, 8.f, false},
      {"both above 8", 8.1f, 8.1f, true},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(ComboMatch());
    // Sets the health of the incoming partner, not of the wrestler who calls, as the gate looks at
    // whoever will perform the combo.
    ring.players[1].stats->Health = c.partnerHealth;
    ring.enemies[0].stats->Health = c.opponentHealth;
    ring.combos->SecondPlayerCall();
    ring.PlayerActor()->transform().SetPosition(TestRing::kTagSpot);
    ASSERT_TRUE(ring.StepUntil([&] { return ring.combos->isPlayerEnter; }, 2.0));
    // 0.5 is inside the arrival distance of 1.0, so one frame completes the entry.
    ring.players[1].actor->transform().SetPosition(TestRing::Pos(ring.EnemyActor()) +
                                                   gp::Vec3{0.5f, 0.f, 0.f});
    ring.Step(1);

    // The tag-in completes either way.
    EXPECT_FALSE(ring.combos->isPlayerEnter);
    EXPECT_EQ(ring.roster->playerRand, 1);
    EXPECT_TRUE(ring.players[1].fighter->activeSelf());
    EXPECT_TRUE(ring.EnemyFighter()->activeSelf());
    EXPECT_EQ(ComboManager::comboInPlay, c.combo);
    // Gives an allowed combo time to swap the fighter for the actor; a refused one must leave the
    // partner as a fighter for the whole time.
    ring.StepSeconds(0.5);
    EXPECT_EQ(ring.players[1].actor->activeSelf(), c.combo);
    EXPECT_EQ(ring.players[1].fighter->activeSelf(), !c.combo);
  }
}

// The same phases as the player's tag-in with the roles swapped: the opponent's actor leaves while
// the player's idles, and the opponent's own flags, index and tag spot are used.
TEST(OpponentTagIn, ThePartnerComesInAndOpensWithACombo) {
  TestRing ring(ComboMatch());
  ComboManager* cm = ring.combos;
  LevelManager* r = ring.roster;
  // Set to a known 0 first, so that a value written by the opponent's call would show; the
  // player's call stores 2 under this key.
  keys::SecondHint.Set(ring.store(), 0);
  const kit::Wrestler& leaving = ring.enemies[0];
  const kit::Wrestler& entering = ring.enemies[1];
  const gp::Vec3 partnerWaitsAt = TestRing::Pos(entering.standby);

  cm->SecondEnemyCall();
  EXPECT_EQ(keys::SecondHint.Get(ring.store()), 0);  // the opponent's call stores nothing
  EXPECT_EQ(keys::P2Player.Get(ring.store()), 0);
  EXPECT_EQ(TestRing::ControllerOf(leaving.actor), "HandTouch");
  EXPECT_EQ(TestRing::ControllerOf(ring.PlayerActor()), "idleState");
  EXPECT_GT(TestRing::Facing(leaving.actor, ring.tempPosE), 0.999f);
  EXPECT_TRUE(cm->isSecondCallForEnemy);
  EXPECT_LT(Gap(ring.cam.closeUpPosition->to, kTagCloseUp), 1e-5f);
  EXPECT_LT(Gap(ring.cam.closeUpRotation->to, kTagCloseUpTurn), 1e-5f);

  // The opponent's spot is approached along z, where the player's was approached along x, so the
  // distance check is tried on both axes.
  const double touch = TouchAtTheSpot(ring, leaving, TestRing::kTagSpotE, gp::Vec3{0.f, 0.f, 1.f},
                                      cm->isSecondCallForEnemy);

  ASSERT_TRUE(ring.StepUntil([&] { return cm->isEnemyEnter; }, 2.0));
  EXPECT_NEAR(ring.Now() - touch, 1.1, kFrame + 1e-6);
  ExpectHandedOver(leaving, entering, TestRing::kTagSpotE, partnerWaitsAt, ring.PlayerActor());
  EXPECT_TRUE(cm->isEnemyChange);

  // This time the player's actor stands still and is the one that the partner walks to.
  const gp::Vec3 playerAt = TestRing::Pos(ring.PlayerActor());
  entering.actor->transform().SetPosition(playerAt + gp::Vec3{1.05f, 0.f, 0.f});
  ring.Step(2);
  EXPECT_TRUE(cm->isEnemyEnter);
  entering.actor->transform().SetPosition(playerAt + gp::Vec3{1.f, 0.f, 0.f});
  ring.Step(1);
  EXPECT_FALSE(cm->isEnemyEnter);
  // The opponent's ring index must move to the partner on arrival, as `playerRand` does on the
  // other side.
  EXPECT_EQ(r->enemyRand_1, 1);
  EXPECT_TRUE(entering.fighter->activeSelf());
  EXPECT_FALSE(entering.actor->activeSelf());
  EXPECT_LT(Gap(TestRing::Pos(entering.fighter), playerAt + gp::Vec3{1.f, 0.f, 0.f}), 1e-5f);
  EXPECT_TRUE(ring.PlayerFighter()->activeSelf());
  EXPECT_FALSE(ring.PlayerActor()->activeSelf());
  EXPECT_LT(Gap(TestRing::Pos(ring.PlayerFighter()), playerAt), 1e-5f);
  ASSERT_TRUE(cm->pos);
  EXPECT_TRUE(cm->pos->enabled());
  EXPECT_FLOAT_EQ(cm->pos->duration, 2.5f);

  ASSERT_TRUE(ring.StepUntil([&] { return cm->isComboActive; }, 1.0));
  EXPECT_EQ(cm->comboPerson, "Enemy");
  EXPECT_EQ(ring.EnemyActor(), entering.actor);
}

// The roster's two indices before a call and the partner index expected after it; `playerSide`
// chooses which team's indices and which call are used.
struct CorrectionCase {
  std::string name;
  bool playerSide;
  int inRing, partner;
  int expectedPartner;
};

// An index that already names the other member is kept, as with 0 in the ring and partner 1. One
// equal to the wrestler in the ring is switched: 1 and 1 gives 0, and 0 and 0 gives 1.
TEST(TagInCall, ThePartnerIndexPointsAtTheOtherTeamMember) {
  const std::vector<CorrectionCase> cases = {
      {"player, first call", true, 0, 1, 1},        {"player, after a tag-in", true, 1, 1, 0},
      {"player, back to the first", true, 0, 0, 1}, {"opponent, first call", false, 0, 1, 1},
      {"opponent, after a tag-in", false, 1, 1, 0},
  };
  for (const CorrectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(ComboMatch());
    LevelManager* r = ring.roster;
    if (c.playerSide) {
      // The indices are written directly, which sets up the state after an earlier tag-in without
      // playing one.
      r->playerRand = c.inRing;
      r->s_playerRand = c.partner;
      ring.combos->SecondPlayerCall();
      EXPECT_EQ(r->s_playerRand, c.expectedPartner);
    } else {
      r->enemyRand_1 = c.inRing;
      r->s_enemyRand = c.partner;
      ring.combos->SecondEnemyCall();
      EXPECT_EQ(r->s_enemyRand, c.expectedPartner);
    }
  }
}

// `pulseAtStart` is how the scene is built and `pulseAfterStart` what must be left once it runs;
// they differ where the start has to stop the pulse.
struct HintCase {
  std::string name;
  std::string enemy2;
  bool pulseAtStart;
  bool pulseAfterStart;
};

// The start may stop the pulse but must not switch it on: with a partner waiting, a portrait that
// was built still stays still.
TEST(PartnerHint, ThePortraitStopsPulsingWithoutAPartnerOrOnceCalled) {
  const std::vector<HintCase> cases = {
      {"no partner", "No_Enemy", true, false},
      {"a partner waits", "E2", true, true},
      {"a partner waits, the scene left it still", "E4", false, false},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    RingOptions o = ComboMatch();
    o.enemy2 = c.enemy2;
    // Without settling time the first check below sees the ring as it is right after the start, so
    // a pulse that stopped late would be noticed.
    o.settleSeconds = 0;
    // A plain copy for the build function to capture, so it depends on nothing but this value.
    const bool pulse = c.pulseAtStart;
    // Runs while the scene is being built, so the pulse is already in the case's state when the
    // start-up code looks at it.
    o.build = [pulse](TestRing& r) { r.p2Pulse->SetEnabled(pulse); };
    TestRing ring(o);
    // From the first frame on.
    EXPECT_EQ(ring.p2Pulse->enabled(), c.pulseAfterStart);
    // The spin goes with the missing partner: it is on from the start for "No_Enemy", and
    // otherwise comes on when the partner has been called.
    EXPECT_EQ(ring.hintSpin->enabled(), c.enemy2 == "No_Enemy");
    EXPECT_FALSE(ring.hint->activeSelf());
    ring.StepSeconds(1.0);
    EXPECT_EQ(ring.p2Pulse->enabled(), c.pulseAfterStart);

    // Calling the partner stops it for good.
    ring.combos->SecondPlayerCall();
    ring.Step(1);
    EXPECT_FALSE(ring.p2Pulse->enabled());
    EXPECT_TRUE(ring.hintSpin->enabled());
    EXPECT_FALSE(ring.hint->activeSelf());
  }
}

// The game's own tag controllers walk the wrestlers: to the tag spot, and the partner in.
TEST(PlayerTagIn, WithTheGameControllersThePartnerWalksIn) {
  RingOptions o = ComboMatch();
  o.gameControllers = true;
  TestRing ring(o);
  ring.combos->SecondPlayerCall();
  // The actors are not placed by hand here, so these limits must leave time for the real walks: up
  // to 5 s to the spot, 2 s for the hand-over and 8 s for the partner to come in.
  ASSERT_TRUE(ring.StepUntil([&] { return !ring.combos->isSecondCall; }, 5.0));
  ASSERT_TRUE(ring.StepUntil([&] { return ring.combos->isPlayerEnter; }, 2.0));
  ASSERT_TRUE(ring.StepUntil([&] { return !ring.combos->isPlayerEnter; }, 8.0));
  EXPECT_EQ(ring.roster->playerRand, 1);
  EXPECT_TRUE(ring.players[1].fighter->activeSelf());
  // Arrival is noticed at 1.0 or less; the extra 0.1 allows for small shifts when the fighters
  // take over from the actors.
  EXPECT_LE(TestRing::DistanceBetween(ring.players[1].fighter, ring.EnemyFighter()), 1.1f);
  ASSERT_TRUE(ring.StepUntil([&] { return ring.combos->isComboActive; }, 1.0));
  EXPECT_EQ(ring.PlayerActor(), ring.players[1].actor);
}

}  // namespace
}  // namespace grapplore
