// The match as a player meets it on the "GamePlay" scene: whose wrestler plays after a forcing
// level, where combos may start, when combo damage lands against the defend check, the partner
// cue, the close-ups, the dodge and the stick reaching the fighter in the frame it moves.
#include <gtest/gtest.h>

#include <optional>

#include "common/scene_paths.h"
#include "match/camera_rig.h"
#include "match/fk_manage.h"
#include "match/left_android_controller.h"
#include "match/user_stats.h"
#include "match/vfx_manager.h"
#include "moves/combo_manager.h"
#include "moves/defends.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "platform/animation/animator.h"
#include "platform/tween/tween_scale.h"
#include "platform/ui/button.h"
#include "tests/scenes/match_fixture.h"

namespace grapplore {
namespace {

// Plays the GamePlay scene headless and checks it from both ends: tests set positions, health or
// stored keys directly, or push pointer events, then sample the engine's state as frames are
// stepped. A match is handed over in the ring before the bell, so tests that need the fight
// running step on to the bell first. The roster, combo manager and effects are reached through
// static instances, so the helpers work on the live match and must be called after one is built.
LevelManager& Roster() {
  LevelManager* r = LevelManager::level_Manager.Get();
  EXPECT_NE(r, nullptr);
  return *r;
}
// Gives null for a null fighter as well as for one that lacks the component.
User_Stats* Stats(gp::GameObject* fighter) {
  return fighter ? fighter->GetComponent<User_Stats>() : nullptr;
}
// Counts a scene without an FKManage as not started, so it can be polled from the first frame on.
bool BellRang(gp::Engine& e) {
  auto* fk = e.FindObjectOfType<FKManage>();
  return fk && fk->RoundStarted;
}
// A failed ASSERT leaves only this helper: the test is marked as failed and runs on from the call.
void ToTheBell(Match& m) {
  ASSERT_TRUE(m.h.StepUntil([&] { return BellRang(m.h.engine()); }, 12.0)) << "no bell";
}
/// Chooses ladder level `index` in the same run of the app and plays into its ring.
void NextLevel(Match& m, int index) {
  // The choice is stored before the load, so the scene that comes up finds the new level. The
  // engine is kept, so whatever it remembers for the run carries over, which the forced wrestler
  // test relies on.
  WriteLevelChoice(m.h.engine().Prefs(), index, 3);
  m.h.engine().LoadScene(scene_names::GamePlay);
  m.h.StepFrames(1);
  ASSERT_TRUE(test::ReachTheRing(m.h));
}

// ------------------------------------------------------------------ forced wrestlers

TEST(ForcedWrestler, TheNextLevelPlaysThePlayersOwnWrestlerAgain) {
  // Levels are zero-based indices here, while the texts count from one: index 3 is level 4.
  struct Case {
    const char* what;
    int forcedLevel, forcedWrestler;
  };
  for (const Case c :
       {Case{"level 4 forces wrestler 4", 3, 4}, Case{"level 8", 7, 2}, Case{"level 25", 24, 8}}) {
    SCOPED_TRACE(c.what);
    // The stored wrestler 5 is none of the forced ones (4, 2, 8) nor the 1 confirmed later, so
    // each check shows which source the roster used.
    Match m(c.forcedLevel, 7, {}, [](gp::Store& s) { keys::PlayerID.Set(s, 5); });
    EXPECT_EQ(Roster().playerRand, c.forcedWrestler);
    NextLevel(m, 4);  // level 5 forces nobody
    EXPECT_EQ(Roster().playerRand, 5) << "the forced wrestler stuck";
    EXPECT_EQ(keys::PlayerID.Get(m.h.engine().Prefs()), 5);
    // Confirmed on the character screen in this run: that one from now on.
    WrestlerChoice::Of(m.h.engine()).Confirm(1);
    // The forced level is played between the new choice and level 1, so a forced wrestler written
    // over the confirmed one would show in the last check.
    NextLevel(m, c.forcedLevel);
    EXPECT_EQ(Roster().playerRand, c.forcedWrestler);
    NextLevel(m, 0);
    EXPECT_EQ(Roster().playerRand, 1);
  }
}

TEST(ForcedWrestler, ARunThatStartsAfterAForcedLevelPlaysThePlayersChoice) {
  // The last run ended on level 4: "PlayerID" holds its forced wrestler, the choice is kept.
  Match m(0, 7, {}, [](gp::Store& s) {
    // The two keys hold different numbers, so the roster's value tells which of them was used.
    keys::PlayerID.Set(s, 4);
    keys::ChosenPlayerID.Set(s, 6);
  });
  EXPECT_EQ(Roster().playerRand, 6);
}

// ------------------------------------------------------------------ a level off the ladder

TEST(StoredLevel, ALevelOffTheLadderIsPlayedAndPaidAsTheNearestEnd) {
  struct Case {
    int stored, played;
  };
  // The ladder's indices run from 0 to 24. 25 is the first one past the top and catches a bound
  // that is off by one; 999999 and -5 lie well outside.
  for (const Case c : {Case{999999, 24}, Case{25, 24}, Case{-5, 0}}) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    gp::test::Headless h(7);
    RegisterScenes(h.engine());
    gp::Store& s = h.engine().Prefs();
    WriteLevelChoice(s, 0, 3);
    // Written after the ordinary choice, so that it is the value left in the store, and before the
    // load, so that the scene meets it.
    keys::E_LevelNumber.Set(s, c.stored);  // a hand-edited save
    h.engine().LoadScene(scene_names::GamePlay);
    h.StepFrames(1);
    ASSERT_TRUE(test::ReachTheRing(h));
    // The store itself must hold the corrected index, not just the match being played.
    EXPECT_EQ(keys::E_LevelNumber.Get(s), c.played);
    const auto* tuning = HealthManagerAccordingLevel::h_Instance.Get();
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->coins, HealthManagerAccordingLevel::TuningOf(c.played)->coins)
        << "paid as another level than played";
    EXPECT_EQ(Roster().playerRand, c.played == 24 ? 8 : keys::ChosenPlayerID.Get(s))
        << "level 25 forces its wrestler";
    // The warning names the index as stored but the level counted from one: a stored 25 reads
    // "playing level 25", which is index 24. It must appear exactly once per run.
    EXPECT_EQ(
        h.log().Count("stored level index " + std::to_string(c.stored) +
                          " is outside the ladder; playing level " + std::to_string(c.played + 1),
                      spdlog::level::warn),
        1);
  }
}

// ------------------------------------------------------------------ where combos start

void PlaceAndSettle(Match& m, gp::Vec3 player, gp::Vec3 enemy) {
  // Both fighters are moved before a frame is stepped, so no frame sees just one of them in its
  // new place.
  Roster().PlayerFighter()->transform().SetPosition(player);
  Roster().EnemyFighter()->transform().SetPosition(enemy);
  m.h.StepFrames(3);
}

TEST(ComboStart, StartsInTheMiddleOfTheRingAndNotWithBothAtTheRopes) {
  struct Case {
    const char* where;
    gp::Vec3 player, enemy;
    float health;
    bool starts;
  };
  // The first two cases bracket the health limit: 8.1 starts a combo and 8 does not. The last two
  // keep the player at x -2.6 and bring only the opponent in to -1.4, which shows that it takes
  // both at the ropes to refuse one.
  const Case cases[] = {
      {"middle, 8.1 health", {0, 0.3f, -0.6f}, {0, 0.3f, 0.6f}, 8.1f, true},
      {"middle, 8 health", {0, 0.3f, -0.6f}, {0, 0.3f, 0.6f}, 8.f, false},
      {"both at the ropes", {-2.6f, 0.3f, -0.5f}, {-2.6f, 0.3f, 0.5f}, 100.f, false},
      {"only the player at the ropes", {-2.6f, 0.3f, 0.f}, {-1.4f, 0.3f, 0.f}, 100.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Match m(0);
    ToTheBell(m);
    PlaceAndSettle(m, c.player, c.enemy);
    ComboManager* cm = ComboManager::cm_Instance.Get();
    ASSERT_NE(cm, nullptr);
    Stats(Roster().PlayerFighter())->Health = c.health;
    Stats(Roster().EnemyFighter())->Health = c.health;
    // Gives the button a frame to follow the new health before it is read.
    m.h.StepFrames(1);
    gp::GameObject* comboButton = m.h.engine().Find(paths::kCombo);
    const bool buttonShown =
        comboButton && comboButton->GetComponent<gp::Button>()->IsInteractable();
    // The log covers the whole match, so the count is compared across the call; an earlier combo
    // is not taken for this one.
    const int before = m.h.log().Count("Player starts a combo");
    // Calls the manager directly instead of tapping, so its own refusal is tested even where the
    // button is not usable.
    cm->OnComboClick("Player");
    EXPECT_EQ(m.h.log().Count("Player starts a combo") > before, c.starts);
    // The comparison is strict, so the 8.1 case is left out along with the 8 case, and the button
    // is checked only at 100 health: not usable with both at the ropes, usable with one.
    if (c.health > 8.1f) {
      EXPECT_EQ(buttonShown, c.starts) << "the combo button";
    }
  }
}

// ------------------------------------------------------------------ combo damage timing

struct ComboRun {
  // Game times at which each event was first seen; an empty one was not seen during the run.
  std::optional<double> contact, damage, effect;
  bool defendFlag = false;
  float healthAfter = 0;
};

// Starts the opponent's combo in a new match and samples it until contact has been seen and the
// combo has no owner any more, or 12 s have passed. A timeout is not reported here; it shows in
// the times that stay empty.
ComboRun OpponentsCombo(float playerHealth) {
  ComboRun run;
  Match m(0);
  ToTheBell(m);
  PlaceAndSettle(m, {0, 0.3f, -0.6f}, {0, 0.3f, 0.6f});
  ComboManager* cm = ComboManager::cm_Instance.Get();
  User_Stats* player = Stats(Roster().PlayerFighter());
  player->showedRevivePanelOnce = true;  // the revive offer would hold the game
  player->Health = playerHealth;
  gp::GameObject* effect = VFXManager::vfx_Instance->combo.Get();
  // An effect that is already on before the combo cannot be dated by its switching on, so its time
  // then stays empty and the caller's ASSERT fails.
  const bool effectWasOn = effect->activeSelf();
  cm->OnComboClick("Enemy");
  const auto now = [&] { return m.h.engine().Time().time(); };
  m.h.StepUntil(
      [&] {
        // Contact is the moment the active flag is down while the combo still belongs to the
        // opponent. The owner is checked too because it is cleared when the combo ends, and a
        // frame after that must not count.
        if (!run.contact && cm->isComboActive == false && cm->comboPerson == "Enemy")
          run.contact = now();
        if (!run.damage && player->Health < playerHealth) run.damage = now();
        if (!run.effect && effect->activeSelf() && !effectWasOn) run.effect = now();
        // Latched, because the flag may be down again by the time the run ends.
        run.defendFlag = run.defendFlag || Defends::isDefend;
        // Contact is required as well, so an owner that is still empty at the start cannot end the
        // run early.
        return cm->comboPerson.empty() && run.contact.has_value();
      },
      12.0);
  run.healthAfter = player->Health;
  return run;
}

TEST(ComboDamage, LandsWithTheImpactAfterTheDefendCheck) {
  // Level 1: the opponent's combo deals 6 - 3, of which the player takes all but 1.
  const ComboRun healthy = OpponentsCombo(41.f);
  // The times are optional, so they must be known to be set before they are dereferenced below.
  ASSERT_TRUE(healthy.contact && healthy.damage && healthy.effect);
  EXPECT_FALSE(healthy.defendFlag);
  // The player takes 3 less 1, which is 2: 41 falls to 39 here, and 30 falls to 28 below.
  EXPECT_FLOAT_EQ(healthy.healthAfter, 39.f);
  EXPECT_GT(*healthy.damage - *healthy.contact, 0.6) << "damage before the defend check";
  EXPECT_NEAR(*healthy.damage, *healthy.effect, 0.05) << "damage away from the impact";

  const ComboRun at30 = OpponentsCombo(30.f);
  ASSERT_TRUE(at30.contact && at30.damage);
  EXPECT_FALSE(at30.defendFlag) << "no defend window at exactly 30";
  EXPECT_FLOAT_EQ(at30.healthAfter, 28.f);
  EXPECT_GT(*at30.damage - *at30.contact, 0.6);

  // 9 is under 30, so the flag goes up and the damage is held back: health stays at 9 instead of
  // falling to 7.
  const ComboRun low = OpponentsCombo(9.f);
  EXPECT_TRUE(low.defendFlag);
  EXPECT_FALSE(low.damage) << "health lost although the defend flag was raised";
  EXPECT_FLOAT_EQ(low.healthAfter, 9.f);
}

// ------------------------------------------------------------------ the partner cue

TEST(PartnerCue, TheWaitingPartnerPulsesUntilCalled) {
  Match m(5);  // tag team
  ToTheBell(m);
  gp::GameObject* portrait = m.h.engine().Find(paths::kPartnerPortrait);
  ASSERT_NE(portrait, nullptr);
  auto* pulse = portrait->GetComponent<gp::TweenScale>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_TRUE(pulse->enabled());
  // The starting values lie outside the expected scales, so the first sample replaces both.
  float smallest = 10.f, largest = 0.f;
  for (int i = 0; i < 90; ++i) {
    m.h.StepFrames(1);
    const float s = portrait->transform().localScale().x;
    smallest = std::min(smallest, s);
    largest = std::max(largest, s);
  }
  EXPECT_GT(largest - smallest, 0.1f) << "the cue does not pulse";
  ComboManager::cm_Instance->SecondPlayerCall();
  m.h.StepFrames(1);
  EXPECT_FALSE(pulse->enabled()) << "still pulsing once the partner is called";

  // Built only after the first match has been checked: both stay alive to the end of the test, and
  // the static instances are shared between them.
  Match single(0);
  ToTheBell(single);
  gp::GameObject* p2 = single.h.engine().Find(paths::kPartnerPortrait);
  ASSERT_NE(p2, nullptr);
  EXPECT_FALSE(p2->GetComponent<gp::TweenScale>()->enabled()) << "no partner, no pulse";
}

// ------------------------------------------------------------------ close-ups

float CameraDistanceTo(gp::Vec3 p) {
  // Reads the camera where it stands now, so a distance needed for a later comparison must be kept
  // before the camera is moved.
  ComboManager* cm = ComboManager::cm_Instance.Get();
  return gp::Distance(cm->_Camera->transform().position(), p);
}

TEST(CloseUp, TheTagInCloseUpIsCloserThanTheFightView) {
  Match m(5);
  ToTheBell(m);
  m.h.StepSeconds(2);
  ComboManager* cm = ComboManager::cm_Instance.Get();
  // Copied before the call, so both distances are measured to the same point even if the object
  // moves.
  const gp::Vec3 spot = cm->tempPos->transform().position();
  const float fightView = CameraDistanceTo(spot);
  cm->SecondPlayerCall();
  // Longer than the 1.2 s the close-up's tweens take, so the camera has arrived when it is
  // measured.
  m.h.StepSeconds(1.5);
  EXPECT_LT(CameraDistanceTo(spot), 4.f);
  EXPECT_LT(CameraDistanceTo(spot), fightView);
}

TEST(CloseUp, TheTagInCloseUpHoldsStillUntilThePartnerStandsInTheRing) {
  for (const bool playerSide : {true, false}) {
    SCOPED_TRACE(playerSide ? "the player's partner" : "the opponent's partner");
    Match m(5);
    ToTheBell(m);
    m.h.StepSeconds(2);
    ComboManager* cm = ComboManager::cm_Instance.Get();
    if (playerSide) {
      m.Tap(paths::kPartnerPortrait);  // the waiting partner's portrait is the tag control
      // Without this check a tap that missed would show only later, as a partner who does not
      // reach the ring.
      ASSERT_TRUE(cm->isSecondCall) << "the portrait did not call the partner";
    } else {
      cm->SecondEnemyCall();
    }
    // The close-up's tweens take 1.2 s to arrive; from there the shot must not move until the
    // camera is sent back, when the partner stands in the ring.
    m.h.StepSeconds(1.3);
    // A reference, so each later read gives the live position, while the arrival point below is a
    // copy that stays put.
    gp::Transform& cam = cm->_Camera->transform();
    const gp::Vec3 arrived = cam.position();
    float moved = 0.f;
    bool handedOver = false;
    const bool returned = m.h.StepUntil(
        [&] {
          // Updated before the end condition is tested, so the frame that ends the wait is
          // measured too.
          moved = std::max(moved, gp::Distance(cam.position(), arrived));
          // Latched, so an enter flag that is up for only part of the wait still counts once the
          // tag-in is over. It also keeps the wait from ending before a partner has entered.
          handedOver = handedOver || cm->isPlayerEnter || cm->isEnemyEnter;
          return handedOver && !cm->TagInUnderWay();
        },
        15.0);
    ASSERT_TRUE(returned) << "the partner never reached the ring";
    EXPECT_LT(moved, 0.5f) << "the close-up was carried away during the tag-in";
  }
}

TEST(CloseUp, TheRigFramesTheFightFromTheHandOverWithNoJumpAtTheBell) {
  Match m(0);
  FKManage* fk = m.h.engine().FindObjectOfType<FKManage>();
  ASSERT_NE(fk, nullptr);
  ASSERT_FALSE(fk->RoundStarted) << "the ring should be reached before the bell";
  m.h.StepFrames(2);
  EXPECT_EQ(fk->CameraScript->mode(), "fight") << "the rig waits for the bell";
  gp::Transform& cam = fk->CameraScript->GameCamera->transform();
  gp::Vec3 last = cam.position();
  // The largest move a frame makes in the last second before the bell, and in the frames
  // around it (a rig woken by the bell starts a frame or two late).
  float before = 0.f, atBell = 0.f;
  int sinceBell = -1;
  // Gives up after 480 frames without a bell; otherwise it ends once 20 frames have been counted
  // from the bell.
  for (int i = 0; i < 8 * 60 && sinceBell < 20; ++i) {
    m.h.StepFrames(1);
    const float step = gp::Distance(cam.position(), last);
    last = cam.position();
    // -1 stands for "not rung yet". The frame in which the round starts sets it to 0 and is itself
    // measured as part of the bell.
    if (sinceBell < 0 && fk->RoundStarted) sinceBell = 0;
    if (sinceBell >= 0) {
      atBell = std::max(atBell, step);
      ++sinceBell;
    } else if (i > 4 * 60 - 60) {
      // Sampling starts at frame 181 (4 * 60 - 60 = 180, exclusive), so the camera's earlier moves
      // do not raise the allowance.
      before = std::max(before, step);
    }
  }
  ASSERT_GE(sinceBell, 0) << "no bell";
  // The bell may at most double the camera's usual step, with a floor of 0.02 m. A step of 0.03
  // before allows 0.06, while a camera at rest still gets 0.02 instead of a limit of 0 that no
  // step could stay under.
  EXPECT_LT(atBell, std::max(0.02f, 2.f * before))
      << "the camera jumps at the bell: " << atBell << " m in a frame, " << before << " before";
}

TEST(CloseUp, TheKnockOutIsCloseTheRoundEndPullsBackAndTheLoserStopsAtTheContact) {
  Match m(0);
  ToTheBell(m);
  m.h.StepSeconds(1);
  ComboManager* cm = ComboManager::cm_Instance.Get();
  // Works out the midpoint anew at each call, so it follows the actors as they move.
  const auto between = [] {
    return (Roster().PlayerActor()->transform().position() +
            Roster().EnemyActor()->transform().position()) *
           0.5f;
  };
  // Measured between the fighters, because the actors take their place only with the round end;
  // the later distances use the actors.
  const float fightView = gp::Distance(cm->_Camera->transform().position(),
                                       (Roster().PlayerFighter()->transform().position() +
                                        Roster().EnemyFighter()->transform().position()) *
                                           0.5f);
  // The argument names the winner, so the opponent's actor is the loser followed below.
  cm->RoundEnd("Player");
  // The flag going down marks the contact; the positions below are read at that moment and must
  // not be taken later.
  ASSERT_TRUE(m.h.StepUntil([&] { return !cm->isRoundEned; }, 10.0)) << "no contact";
  gp::GameObject* loser = Roster().EnemyActor();
  const gp::Vec3 atContact = loser->transform().position();
  // The knock-out's own shot, close; from the contact on the round end pulls back.
  const float knockOutShot = CameraDistanceTo(between());
  EXPECT_LT(knockOutShot, 4.5f);
  EXPECT_LT(knockOutShot, fightView);
  m.h.StepSeconds(1.5);
  EXPECT_GT(CameraDistanceTo(between()), knockOutShot + 1.f) << "the round end does not pull back";
  // Adds up to 2.9 s after the contact (1.5 + 1.4), so a loser who drifts on slowly has had time
  // to show it.
  m.h.StepSeconds(1.4);  // up to the final poses
  EXPECT_LT(gp::Distance(loser->transform().position(), atContact), 0.1f)
      << "the loser staggered on after the contact";
  EXPECT_GT(
      gp::Distance(loser->transform().position(), Roster().PlayerActor()->transform().position()),
      0.6f)
      << "the bodies end inside each other";
}

// ------------------------------------------------------------------ dodge and the stick

TEST(Controls, TheDodgeButtonDodgesFromFreeMovement) {
  Match m(0);
  ToTheBell(m);
  gp::Animator* anim = Roster().PlayerFighter()->GetComponent<gp::Animator>();
  ASSERT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
  gp::GameObject* button = m.h.engine().Find(paths::kDodge);
  ASSERT_NE(button, nullptr);
  auto& input = m.h.engine().GetSystem<gp::Input>();
  const gp::Vec2 at = gp::CanvasRectOf(*button)->Center();
  input.PushPointer(gp::PointerPhase::Down, at);
  bool dodged = false;
  // The finger stays down while the state is sampled frame by frame, because the dodge may start
  // some frames after the press. The loop stops at the first sight of it, before the state can
  // pass again.
  for (int i = 0; i < 30 && !dodged; ++i) {
    m.h.StepFrames(1);
    dodged = anim->GetCurrentAnimatorStateInfo(0).IsName("Dodge");
  }
  input.PushPointer(gp::PointerPhase::Up, at);
  EXPECT_TRUE(dodged) << "the dodge button changed nothing";
  ASSERT_TRUE(m.h.StepUntil(
      [&] { return anim->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"); }, 3.0));
  // One more frame after the return to free movement, so the parameter is read once it has
  // settled.
  m.h.StepFrames(1);
  EXPECT_FALSE(anim->GetBool("Dodge")) << "a released dodge stays asked for";
}

TEST(Controls, TheStickDrivesTheAnimatorInTheFrameItMoves) {
  Match m(0);
  ToTheBell(m);
  gp::Animator* anim = Roster().PlayerFighter()->GetComponent<gp::Animator>();
  gp::GameObject* area = m.h.engine().Find(paths::kJoystickArea);
  ASSERT_NE(area, nullptr);
  const gp::Vec2 centre = gp::CanvasRectOf(*area)->Center();
  auto& input = m.h.engine().GetSystem<gp::Input>();
  EXPECT_EQ(anim->GetFloat("X"), 0.f);
  EXPECT_EQ(anim->GetFloat("Y"), 0.f);
  input.PushPointer(gp::PointerPhase::Down, centre);
  // Press and drag are queued for the same frame, and just one frame is stepped: a second would
  // hide a stick that lags by one. The sideways drag is looked for in "Y", as in the steering test
  // below.
  input.PushPointer(gp::PointerPhase::Drag, centre + gp::Vec2{150.f, 0.f});
  m.h.StepFrames(1);
  EXPECT_NE(anim->GetFloat("Y"), 0.f) << "the stick reached the animator a frame late";
}

TEST(Controls, OneThumbSteersWhileTheOtherPunches) {
  Match m(0);
  ToTheBell(m);
  gp::Engine& e = m.h.engine();
  gp::Animator* anim = Roster().PlayerFighter()->GetComponent<gp::Animator>();
  User_Stats* stats = Stats(Roster().PlayerFighter());
  ASSERT_NE(stats, nullptr);
  gp::GameObject* area = e.Find(paths::kJoystickArea);
  gp::GameObject* punch = e.Find(paths::kPunch);
  ASSERT_NE(area, nullptr);
  ASSERT_NE(punch, nullptr);
  const gp::Vec2 centre = gp::CanvasRectOf(*area)->Center();
  const gp::Vec2 button = gp::CanvasRectOf(*punch)->Center();
  auto& input = e.GetSystem<gp::Input>();
  // Each finger keeps its own pointer id from press to release, which is what lets the two be told
  // apart.
  constexpr int kThumb = 0, kFinger = 1;
  // Both halves are needed: the stick must be held and its value must reach the animator, so a
  // break at either end is noticed.
  auto steering = [&] { return !LeftAndroidController::Idle() && anim->GetFloat("Y") != 0.f; };

  input.PushPointer(gp::PointerPhase::Down, centre, kThumb);
  input.PushPointer(gp::PointerPhase::Drag, centre + gp::Vec2{150.f, 0.f}, kThumb);
  m.h.StepFrames(1);
  ASSERT_TRUE(steering());

  input.PushPointer(gp::PointerPhase::Down, button, kFinger);
  m.h.StepFrames(1);
  EXPECT_TRUE(stats->Punch) << "the second finger's punch did not land";
  EXPECT_TRUE(steering()) << "the punch took the stick away";
  // The thumb moves again while the other finger is still down, since a stick that merely kept its
  // old value would not prove that drags still arrive.
  input.PushPointer(gp::PointerPhase::Drag, centre + gp::Vec2{140.f, 30.f}, kThumb);
  m.h.StepFrames(5);
  EXPECT_TRUE(steering()) << "the thumb's drag no longer reaches the stick";

  input.PushPointer(gp::PointerPhase::Up, button, kFinger);
  m.h.StepFrames(1);
  EXPECT_FALSE(stats->Punch);
  // Ten further frames give a stick that was let go time to fall back to rest before it is checked
  // again.
  m.h.StepFrames(10);
  EXPECT_TRUE(steering()) << "lifting the punching finger let go of the stick";

  // Released where the last drag ended, so the release brings no movement of its own.
  input.PushPointer(gp::PointerPhase::Up, centre + gp::Vec2{140.f, 30.f}, kThumb);
  m.h.StepFrames(2);
  EXPECT_TRUE(LeftAndroidController::Idle()) << "the thumb's release did not reach the stick";
}

}  // namespace
}  // namespace grapplore
