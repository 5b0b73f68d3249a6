// The reward coin ladder: only the next rung can be taken, each grant moves the ladder on and
// closes the panel, and after the fifth rung the ladder starts again at 1000.
#include <gtest/gtest.h>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/reward_coin_buttons.h"
#include "services/reward_grants.h"
#include "tests/support/menu_flow.h"

namespace grapplore::test {
namespace {

constexpr std::string_view kOpen = "MenuCanvas/CoinLadder";
constexpr std::string_view kRewardPanel = "MenuCanvas/RewardPanel";

// Returns the index of the one rung that can be pressed, -1 when there is none and -2 when there
// are several. With rungs 1 and 3 usable, the count is 2 and the result -2, so a wrongly opened
// extra rung cannot pass for a valid index.
int UsableRung(MenuFlow& f) {
  RewardCoinButtons* ladder = RewardCoinButtons::instance.Get();
  int usable = -1, count = 0;
  for (int i = 0; i < RewardCoinButtons::kRungs; ++i)
    if (ladder->RewardCoinsButtons[static_cast<std::size_t>(i)]->interactable) usable = i, ++count;
  return count <= 1 ? usable : -2;
}

TEST(RewardCoinLadder, AFreshInstallOffersTheFirstRungOnly) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  ASSERT_TRUE(f.Tap(kOpen));
  ASSERT_TRUE(f.Shown(kRewardPanel));
  EXPECT_EQ(UsableRung(f), 0);
  RewardCoinButtons* ladder = RewardCoinButtons::instance.Get();
  EXPECT_FLOAT_EQ(ladder->ProgressBar->value, 0.f);
  EXPECT_EQ(ladder->RewardCounterText->text, "0");
  EXPECT_EQ(ladder->RewardCoinsButtons[0]->gameObject().GetComponentInChildren<gp::Text>()->text,
            "1000");
}

TEST(RewardCoinLadder, EachGrantMovesTheLadderOnAndTheFifthWrapsAround) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  // The balance is compared with this start value, so the test does not depend on the coins a new
  // install holds.
  const int start = keys::Coin.Get(f.store());
  int paid = 0;
  // Six grants on five rungs: the last has 5 % 5 = 0 and must pay the first rung again.
  for (int grant = 0; grant < 6; ++grant) {
    SCOPED_TRACE(grant);
    const int rung = grant % RewardCoinButtons::kRungs;
    // Opened anew on each pass, because the grant before it closed the panel.
    ASSERT_TRUE(f.Tap(kOpen));
    EXPECT_EQ(UsableRung(f), rung);
    EXPECT_EQ(RewardCoinButtons::instance->RewardCounterText->text, std::to_string(rung));
    // What a rewarded video watched to the end on that rung grants.
    ASSERT_TRUE(GrantRewardById(f.engine(), RewardCoinButtons::RewardIdOf(rung), nullptr));
    paid += RewardCoinButtons::CoinsOf(rung);
    f.h.StepFrames(1);
    EXPECT_FALSE(f.Shown(kRewardPanel)) << "a grant closes the ladder";
    // After rung 4 the stored value is (4 + 1) % 5 = 0, not 5.
    EXPECT_EQ(keys::RewardUnlocked.Get(f.store()), (rung + 1) % RewardCoinButtons::kRungs);
  }
  // The amounts are written out here, while paid adds up CoinsOf, so a changed rung value shows up
  // in both checks.
  EXPECT_EQ(keys::Coin.Get(f.store()), start + 1000 + 2000 + 3000 + 4000 + 5000 + 1000);
  EXPECT_EQ(paid, 16000);
}

TEST(RewardCoinLadder, ARungOutsideTheLadderOffersNothing) {
  // One past the last rung, far past it, and below the first.
  for (int stored : {5, 17, -1}) {
    SCOPED_TRACE(stored);
    MenuFlow f;
    keys::RewardUnlocked.Set(f.store(), stored);
    f.Load(scene_names::MainMenu);
    ASSERT_TRUE(f.Tap(kOpen));
    // Here -1 is the helper's answer for no usable rung, whatever value was stored.
    EXPECT_EQ(UsableRung(f), -1);
  }
}

}  // namespace
}  // namespace grapplore::test
