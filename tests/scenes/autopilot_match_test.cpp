// The autopilot as an average player: it gets into trouble, the opponent's combo meets it there
// with the defend window, and it answers the window through the defend button.
#include <gtest/gtest.h>

#include "moves/defends.h"
#include "moves/level_manager.h"
#include "tests/scenes/match_fixture.h"

namespace grapplore {
namespace {

struct WindowCase {
  const char* name;
  bool missDefends;  // taps well off the target instead of on it
};

class AutopilotDefend : public ::testing::TestWithParam<WindowCase> {};

TEST_P(AutopilotDefend, TheWindowOpensOnAWornPlayerAndIsAnsweredThroughTheButton) {
  AutopilotSettings settings;
  settings.missDefends = GetParam().missDefends;
  Match m(0, 5, settings);
  LevelManager* roster = LevelManager::level_Manager.Get();
  ASSERT_NE(roster, nullptr);

  const auto opened = [] { return Defends::d_Instance && Defends::d_Instance->isDefendOn; };
  ASSERT_TRUE(m.PlayUntil([&] { return opened() || Match::KnockedOut(); }, 300));
  ASSERT_TRUE(opened()) << "the match ended without a defend window";
  // The window only comes to a player the fight has worn down.
  const float health = HealthOf(roster->PlayerFighter());
  EXPECT_GT(health, 10.f);
  EXPECT_LT(health, 30.f);
  // The opponent's combo or furniture attack is what opened it.
  EXPECT_GT(m.h.log().Count("Enemy starts a combo") + m.h.log().Count("Enemy picks up"), 0);

  Defends* window = Defends::d_Instance.Get();
  ASSERT_TRUE(m.PlayUntil([&] { return !window->counterOne; }, 10));
  if (GetParam().missDefends) {
    // Taps off the mark change nothing: the three sweeps run out and the combo goes on.
    EXPECT_FALSE(window->stopCounter);
    EXPECT_EQ(window->counter, 4);
    EXPECT_EQ(m.h.log().Count("Defend window missed"), 1);
    EXPECT_EQ(m.h.log().Count("The player breaks the combo"), 0);
  } else {
    EXPECT_TRUE(window->stopCounter);
    EXPECT_LT(window->counter, 4);
    EXPECT_EQ(m.h.log().Count("The player breaks the combo"), 1);
  }
  EXPECT_FALSE(Defends::isDefend);

  // The fight goes on to a knock-out either way.
  EXPECT_TRUE(m.PlayToKnockOut(300.0));
}

INSTANTIATE_TEST_SUITE_P(Taps, AutopilotDefend,
                         ::testing::Values(WindowCase{"OnTheMark", false},
                                           WindowCase{"OffTheMark", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace grapplore
