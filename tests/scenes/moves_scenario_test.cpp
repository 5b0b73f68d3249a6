// Each special move on the whole "GamePlay" scene through the player's own controls: the stick
// framed by the camera rig, the defend tap, the hammer and furniture buttons, and the re-entry
// after walking out of the ring.
#include <gtest/gtest.h>

#include <cmath>

#include "common/scene_paths.h"
#include "match/camera_rig.h"
#include "match/fk_manage.h"
#include "match/left_android_controller.h"
#include "moves/chair_table_attack_manager.h"
#include "moves/defends.h"
#include "moves/level_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "tests/scenes/match_fixture.h"

namespace grapplore {
namespace {

// Runs each move from its trigger to its aftermath on a live match. MovesMatch steps the engine
// until the round has started, then gives the tests short routes to the singletons, the two
// fighters and the on-screen controls. A test starts a move by a tap, a held stick or a direct
// ComboManager call, and steps frames until a flag or a fighter's active state shows how far it
// has got. A fighter becoming active again serves as the sign that a move has handed control back,
// so the health and position checks come after that wait.
FKManage* FightRound(gp::Engine& e) {
  return e.FindObjectOfType<FKManage>();
}

struct MovesMatch : Match {
  explicit MovesMatch(std::uint64_t seed = 7) : Match(0, seed) {
    // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor cannot
    // use it. If the round does not start within the limit, the failure is recorded and the test
    // body still runs.
    EXPECT_TRUE(h.StepUntil(
        [&] { return FightRound(h.engine()) && FightRound(h.engine())->RoundStarted; }, 10.0));
    h.StepFrames(2);
  }
  gp::Engine& e() { return h.engine(); }
  // The singletons are dereferenced unchecked here and in the helpers below, so these calls are
  // valid only once the scene has created them.
  LevelManager& roster() { return *LevelManager::level_Manager.Get(); }
  ComboManager& combos() { return *ComboManager::cm_Instance.Get(); }
  gp::GameObject* me() { return roster().PlayerFighter(); }
  gp::GameObject* them() { return roster().EnemyFighter(); }
  User_Stats& stats(gp::GameObject* f) { return *f->GetComponent<User_Stats>(); }
  /// Holds the stick at `direction` (screen axes, up is +y) for `seconds`.
  void Hold(gp::Vec2 direction, double seconds) {
    gp::GameObject* area = e().Find(paths::kJoystickArea);
    // A failed ASSERT leaves only Hold; the calling test carries on with no stick input given.
    ASSERT_NE(area, nullptr);
    const gp::Vec2 centre = gp::CanvasRectOf(*area)->Center();
    auto& input = e().GetSystem<gp::Input>();
    input.PushPointer(gp::PointerPhase::Down, centre);
    // One drag is enough: the pointer stays down at that point while time is stepped. A direction
    // of {0, 1} puts it 150 above the centre of the area.
    input.PushPointer(gp::PointerPhase::Drag, centre + direction * 150.f);
    h.StepSeconds(seconds);
    input.PushPointer(gp::PointerPhase::Up, centre + direction * 150.f);
    // The release is only queued by the push; this frame lets the engine take it before the caller
    // looks at anything.
    h.StepFrames(1);
  }
  /// Shown and usable: the fight's controls keep their places, greyed while not on offer.
  bool Offered(std::string_view path) {
    gp::GameObject* o = e().Find(path);
    auto* button = o ? o->GetComponent<gp::Button>() : nullptr;
    return o && o->activeInHierarchy() && button && button->IsInteractable();
  }
  /// Waits for the defend window and taps its control as the marker crosses the target mark.
  bool DefendOnTheMark() {
    if (!h.StepUntil([&] { return Offered(paths::kDefend); }, 6.0)) return false;
    // The sliders are looked up only after the control is on offer.
    gp::Slider* target = e().Find(paths::kDefendTarget)->GetComponent<gp::Slider>();
    gp::Slider* marker = e().Find(paths::kDefendMarker)->GetComponent<gp::Slider>();
    // The gap must be under 0.04 on either side: with the target at 0.50, a marker at 0.47 is
    // close enough and one at 0.45 is not. The tap follows with no frame stepped in between, so
    // the marker has not moved on.
    if (!h.StepUntil([&] { return std::abs(marker->value - target->value) < 0.04f; }, 1.3))
      return false;
    Tap(paths::kDefend);
    return Defends::d_Instance && Defends::d_Instance->stopCounter;
  }
  static bool InsideTheRopes(gp::GameObject* fighter) {
    // The larger of the two ground axes makes the limit a square, not a circle: (2.9, 2.9) counts
    // as inside and (3.1, 0) does not. Height is ignored, and an inactive fighter counts as not
    // inside.
    const gp::Vec3 p = fighter->transform().position();
    return fighter->activeInHierarchy() && std::max(std::abs(p.x), std::abs(p.z)) < 3.f;
  }
};

TEST(MovesScenario, TheStickMovesTheFighterTheWayItPointsOnTheScreen) {
  MovesMatch m;
  m.h.StepSeconds(3.0);  // the rig has turned to its framing
  gp::GameObject* cam = m.e().FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  // Drops the height so the camera's downward tilt does not matter. A vector of almost no length
  // is returned as it is, since normalising it would divide by zero.
  const auto flat = [](gp::Vec3 v) {
    v.y = 0.f;
    return glm::length(v) > 1e-6f ? glm::normalize(v) : v;
  };
  struct Case {
    const char* name;
    gp::Vec2 stick;
    bool alongForward;  // up the screen: away from the camera; right: the camera's right
  };
  for (const Case c : {Case{"up", {0, 1}, true}, Case{"right", {1, 0}, false}}) {
    SCOPED_TRACE(c.name);
    // The screen axes are read before the stick is held, and again for each case, so a camera that
    // turns with the fighter does not shift the yardstick.
    const gp::Vec3 screenUp = flat(cam->transform().forward());
    const gp::Vec3 screenRight = flat(cam->transform().rotation() * gp::kRight);
    const gp::Vec3 from = m.me()->transform().position();
    m.Hold(c.stick, 0.4);
    const gp::Vec3 moved = flat(m.me()->transform().position() - from);
    ASSERT_GT(glm::length(m.me()->transform().position() - from), 0.05f);
    // Both vectors have unit length, so the dot product is the cosine of the angle between them;
    // 0.8 allows about 37 degrees off the pointed direction.
    EXPECT_GT(glm::dot(moved, c.alongForward ? screenUp : screenRight), 0.8f);
    m.h.StepSeconds(1.0);
  }
}

TEST(MovesScenario, ATimedTapOnTheDefendControlBreaksTheOpponentsCombo) {
  MovesMatch m;
  m.stats(m.me()).Health = 25.f;
  // Starts the opponent's combo directly instead of waiting for the opponent to choose one.
  m.combos().OnComboClick("Enemy");
  ASSERT_TRUE(m.h.StepUntil([&] { return m.Offered(paths::kDefend); }, 6.0))
      << "no defend window opened";
  EXPECT_EQ(m.combos().comboPerson, "Enemy");
  gp::Slider* target = m.e().Find(paths::kDefendTarget)->GetComponent<gp::Slider>();
  gp::Slider* marker = m.e().Find(paths::kDefendMarker)->GetComponent<gp::Slider>();
  ASSERT_TRUE(m.h.StepUntil([&] { return std::abs(marker->value - target->value) < 0.04f; }, 1.3));
  // Read just before the tap, so hits the combo landed earlier do not count; only health lost
  // after the defend fails the check below.
  const float health = m.stats(m.me()).Health;
  m.Tap(paths::kDefend);
  EXPECT_TRUE(Defends::d_Instance->stopCounter);
  EXPECT_FALSE(Defends::isDefend);
  ASSERT_TRUE(m.h.StepUntil([&] { return m.me()->activeInHierarchy(); }, 1.0));
  EXPECT_TRUE(m.them()->activeInHierarchy());
  m.h.StepSeconds(3.0);
  EXPECT_GE(m.stats(m.me()).Health, health - 1e-3f);
  EXPECT_EQ(m.e().Prefs().GetInt("DefendHint"), 2);
}

TEST(MovesScenario, AfterADefendBothFightersFightOnInsideTheRing) {
  for (const bool defended : {true, false})
    for (std::uint64_t seed : {2, 3, 5, 11}) {
      SCOPED_TRACE(std::string(defended ? "defended" : "window missed") + ", seed " +
                   std::to_string(seed));
      // A fresh match for each of the eight pairings of outcome and seed, so nothing carries over.
      // A failed ASSERT ends the whole test, and the remaining pairings do not run.
      MovesMatch m(seed);
      m.stats(m.me()).Health = 25.f;
      m.stats(m.me()).showedRevivePanelOnce = true;  // the revive offer would hold the game
      m.combos().OnComboClick("Enemy");
      if (defended) {
        ASSERT_TRUE(m.DefendOnTheMark());
      } else {
        // Waiting for the window to open has to come first: before that the control is not on
        // offer either, and the wait for it to close would end at once.
        ASSERT_TRUE(m.h.StepUntil([&] { return m.Offered(paths::kDefend); }, 6.0));
        ASSERT_TRUE(m.h.StepUntil([&] { return !m.Offered(paths::kDefend); }, 4.0));
      }
      // The fighters come back (at once after a defend, at the combo's end after a miss).
      ASSERT_TRUE(m.h.StepUntil([&] { return m.me()->activeInHierarchy(); }, 12.0));
      const double back = m.e().Time().time();
      ASSERT_TRUE(m.h.StepUntil(
          [&] {
            return MovesMatch::InsideTheRopes(m.me()) && MovesMatch::InsideTheRopes(m.them());
          },
          6.0))
          << "a fighter is still outside the ropes 6 s after the fighters came back";
      EXPECT_LE(m.e().Time().time() - back, 6.0);
      if (defended) {
        EXPECT_FALSE(ComboManager::comboInPlay) << "the broken combo still holds the fighters";
      }
      // And the fight goes on there: the opponent comes to the player and stays in the ring.
      float closest = 1e9f;
      // Stepped frame by frame, 480 in all, so a brief trip out of the ring is caught as well as
      // the final position.
      for (int i = 0; i < 8 * 60; ++i) {
        m.h.StepFrames(1);
        if (!m.them()->activeInHierarchy()) continue;  // a new combo or a re-entry runs
        closest = std::min(closest, gp::Distance(m.them()->transform().position(),
                                                 m.me()->transform().position()));
        const gp::Vec3 p = m.them()->transform().position();
        // The bound of 4 is wider than the 3 of InsideTheRopes: an opponent at (3.5, 0) passes
        // here but would not there.
        ASSERT_LT(std::max(std::abs(p.x), std::abs(p.z)), 4.f) << "the opponent left the ring";
      }
      // If the opponent was inactive on every frame, closest is still 1e9 and this fails too.
      EXPECT_LT(closest, 2.5f) << "the opponent never came back to fight";
    }
}

TEST(MovesScenario, AnOpponentsFurnitureThrowIsSavedByATimelyDefendAndLandsOnAMiss) {
  for (const bool tap : {true, false}) {
    SCOPED_TRACE(tap ? "defended on the mark" : "the window let pass");
    MovesMatch m;
    ASSERT_TRUE(m.h.StepUntil(
        [&] {
          return m.combos().isChairNear_Enemy || m.combos().isTableNear_Enemy ||
                 m.combos().isStairNear_Enemy;
        },
        2.0))
        << "no furniture within the opponent's reach";
    User_Stats& me = m.stats(m.me());
    me.Health = 25.f;
    me.showedRevivePanelOnce = true;
    m.combos().ChairTableAttack("Enemy");
    // Checked with no frame stepped, so the call itself must have accepted the throw; the flag is
    // raised for the opponent's throw as well as the player's.
    ASSERT_TRUE(m.combos().chairAttackPressed);
    if (tap) {
      ASSERT_TRUE(m.DefendOnTheMark()) << "no defend window before the throw";
    } else {
      ASSERT_TRUE(m.h.StepUntil([&] { return m.Offered(paths::kDefend); }, 6.0));
      // Pins the health at the moment the window opens, so the loss checked at the end can only
      // have come later.
      EXPECT_FLOAT_EQ(me.Health, 25.f) << "the item landed before the window opened";
    }
    ASSERT_TRUE(m.h.StepUntil([&] { return m.me()->activeInHierarchy(); }, 15.0));
    // An extra second lets a late hit show before the health is compared.
    m.h.StepSeconds(1.0);
    if (tap) {
      EXPECT_FLOAT_EQ(me.Health, 25.f) << "a timely defend saved nothing";
    } else {
      EXPECT_LT(me.Health, 25.f) << "a missed defend should let the throw land";
    }
  }
}

// The fight's buttons keep their places: the combo, hammer and furniture buttons are drawn at
// the bell, greyed while not on offer, and a tap on a greyed one lands on it and does nothing,
// nor reaches anything beneath it.
TEST(MovesScenario, AGreyedButtonTakesTheTapAndDoesNothing) {
  MovesMatch m;
  // The wait of 5.1 seconds at the end of the test is chosen to outlast this 5.
  m.combos().PlayerComboButtonNonIteractive(5.f);  // as after a combo
  m.h.StepFrames(1);
  auto& ui = m.e().GetSystem<gp::UISystem>();
  LeftAndroidController* stick = LeftAndroidController::LeftController.Get();
  for (std::string_view path : {paths::kCombo, paths::kHammer, paths::kFurniture}) {
    SCOPED_TRACE(path);
    gp::GameObject* button = m.e().Find(path);
    ASSERT_NE(button, nullptr) << "the button keeps its place";
    EXPECT_FALSE(m.Offered(path));
    const gp::Vec2 centre = gp::CanvasRectOf(*button)->Center();
    EXPECT_EQ(ui.Raycast(centre), button) << "the tap lands on the greyed button";
    // The log may already hold such lines, so the count is compared before and after the tap
    // rather than with zero.
    const int combos = m.h.log().Count("Player starts a combo");
    m.Tap(path);
    EXPECT_EQ(m.h.log().Count("Player starts a combo"), combos);
    EXPECT_FALSE(m.combos().isHammerAttackHappend);
    EXPECT_FALSE(m.combos().chairAttackPressed);
    EXPECT_TRUE(m.me()->activeInHierarchy()) << "no move took the fighter";
    EXPECT_FALSE(m.stats(m.me()).Punch || m.stats(m.me()).Kick || m.stats(m.me()).Block);
    if (stick) EXPECT_EQ(stick->FinalDirection, gp::Vec3{0.f});
  }
  // Offered again, the same place starts the combo.
  m.h.StepSeconds(5.1);
  ASSERT_TRUE(m.Offered(paths::kCombo));
}

TEST(MovesScenario, TheHammerButtonPlaysTheHammerAttackOnce) {
  MovesMatch m;
  ASSERT_TRUE(m.h.StepUntil([&] { return m.Offered(paths::kHammer); }, 60.0))
      << "the hammer was never offered";
  const float before = m.stats(m.them()).Health;
  m.Tap(paths::kHammer);
  EXPECT_TRUE(m.combos().isHammerAttackHappend);
  EXPECT_FALSE(m.Offered(paths::kHammer));
  ASSERT_TRUE(m.h.StepUntil([&] { return m.me()->activeInHierarchy(); }, 15.0));
  EXPECT_LT(m.stats(m.them()).Health, before - 10.f);
  EXPECT_FALSE(m.combos().isHammerAttackHappend);
  // A long wait after the move shows that the hammer does not come back on offer, not merely that
  // it is greyed for a moment.
  m.h.StepSeconds(40.0);
  EXPECT_FALSE(m.Offered(paths::kHammer));
}

TEST(MovesScenario, TheFurnitureButtonThrowsTheItemWithinReach) {
  MovesMatch m;
  ASSERT_TRUE(m.h.StepUntil([&] { return m.Offered(paths::kFurniture); }, 20.0))
      << "no furniture was offered";
  const float before = m.stats(m.them()).Health;
  m.Tap(paths::kFurniture);
  EXPECT_TRUE(m.combos().chairAttackPressed);
  // Slow motion marks the hit. The exact comparison works because 0.5 and 1 have exact float
  // values, and the camera mode is read while the slowdown still lasts.
  ASSERT_TRUE(m.h.StepUntil([&] { return m.e().Time().timeScale() == 0.5f; }, 6.0))
      << "the throw never hit";
  EXPECT_LT(m.stats(m.them()).Health, before);
  EXPECT_EQ(FightRound(m.e())->CameraScript->mode(), "chair");
  ASSERT_TRUE(m.h.StepUntil([&] { return m.e().Time().timeScale() == 1.f; }, 5.0));
  ASSERT_TRUE(m.h.StepUntil([&] { return m.me()->activeInHierarchy(); }, 6.0));
  EXPECT_FALSE(m.combos().chairAttackPressed);
}

TEST(MovesScenario, WalkingOutOfTheRingEndsInAReEntry) {
  MovesMatch m;
  ASSERT_TRUE(m.h.StepUntil(
      [&] {
        // The condition itself moves the game on: each check presses, holds for 0.1 seconds,
        // releases and steps a frame. Short holds mean the walk stops soon after the flag is
        // raised.
        m.Hold({-1, 0}, 0.1);  // back, away from the opponent
        return m.combos().isEntryCombo;
      },
      12.0))
      << "the player never reached an exit";
  // During the re-entry the actor is shown in place of the fighter, so one must be active while
  // the other is not.
  ASSERT_TRUE(m.h.StepUntil([&] { return m.roster().PlayerActor()->activeInHierarchy(); }, 2.5));
  EXPECT_FALSE(m.me()->activeInHierarchy());
  ASSERT_TRUE(m.h.StepUntil([&] { return m.me()->activeInHierarchy(); }, 10.0));
  EXPECT_FALSE(m.combos().isEntryCombo);
  const gp::Vec3 p = m.me()->transform().position();
  EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)), 3.f) << "the player is back inside the ropes";
}

}  // namespace
}  // namespace grapplore
