// The main menu's SHARE and MORE GAMES tapped as a player taps them, and the notification
// permission asked with the privacy notice at the first start only.
#include <gtest/gtest.h>

#include "common/menu_paths.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_links.h"
#include "platform/ui/button.h"
#include "services/cross_promotion.h"
#include "tests/services/session_fixture.h"

namespace grapplore::test {
namespace {

namespace mp = menu_paths;

TEST(Promotions, ShareHandsTheTextToTheShareSheet) {
  Session s;
  ASSERT_TRUE(s.StartToMainMenu());
  auto& links = s.engine().GetSystem<gp::PlatformLinks>();
  // Counted after the menu is up and compared after the tap, so pages opened on the way there do
  // not matter.
  const std::size_t pagesBefore = links.opened().size();
  ASSERT_TRUE(s.Tap(mp::kMenuShare));
  ASSERT_EQ(links.shared().size(), 1u);
  const gp::Settings& settings = s.engine().GetSystem<gp::Settings>();
  EXPECT_EQ(links.shared()[0],
            settings.GetString("share.subject") + "\n" + settings.GetString("share.body"));
  EXPECT_TRUE(s.h.log().Contains("share: "));
  EXPECT_EQ(links.opened().size(), pagesBefore) << "no store page instead";
}

TEST(Promotions, MoreGamesShowsOneGameAtATimeAndATapOpensItsPage) {
  Session s;
  ASSERT_TRUE(s.StartToMainMenu());
  ASSERT_TRUE(s.Tap(mp::kMenuMoreGames));
  ASSERT_TRUE(s.engine().Find(mp::kPromotionsPanel));
  auto* carousel = s.engine().Find(mp::kPromotionsPanel)->GetComponent<CrossPromotion>();
  ASSERT_NE(carousel, nullptr);
  // The index of the one button active in the hierarchy, or -1 when none or several are, so an
  // overlap or a gap shows up in `seen` as -1 instead of passing as some index.
  auto visible = [&] {
    int shown = -1, count = 0;
    for (std::size_t i = 0; i < carousel->CrossPromo.size(); ++i)
      if (carousel->CrossPromo[i].Button->gameObject().activeInHierarchy()) {
        shown = static_cast<int>(i);
        ++count;
      }
    return count == 1 ? shown : -1;
  };
  std::vector<int> seen;
  s.Run(carousel->TimeInterval / 2);  // look in the middle of each turn
  // The samples fall at about 0.5, 1.5, 2.5 and 3.5 intervals, well away from the switches, and
  // the fourth shows the wrap past the third game. The loop still runs one interval after its last
  // sample.
  for (int step = 0; step < 4; ++step) {
    seen.push_back(visible());
    s.Run(carousel->TimeInterval);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0})) << "each in turn, wrapping round";

  // The game on show is tapped: its page opens and its event goes out.
  const int shown = visible();
  // Must hold before the lookups below: a -1 cast to `std::size_t` would index far outside
  // `CrossPromo`.
  ASSERT_GE(shown, 0);
  auto& links = s.engine().GetSystem<gp::PlatformLinks>();
  const std::size_t pages = links.opened().size();
  s.Tap(carousel->CrossPromo[static_cast<std::size_t>(shown)].Button->gameObject());
  ASSERT_EQ(links.opened().size(), pages + 1);
  EXPECT_EQ(links.opened().back(), carousel->CrossPromo[static_cast<std::size_t>(shown)].GameLink);
  // Listed in the order of `CrossPromo`, since `shown` indexes both. At about 4.5 intervals the
  // rotation 0, 1, 2, 0 has come to 1 again, so the second name is looked up.
  const char* events[] = {"cp_karaty_kungfu_clicked", "cp_football_clicked",
                          "cp_aeroplane_clicked"};
  EXPECT_EQ(s.engine().GetSystem<gp::Analytics>().recorder()->Named(events[shown]).size(), 1u);

  ASSERT_TRUE(s.Tap(mp::kPromotionsIcon));
  EXPECT_EQ(links.opened().size(), pages + 2) << "the rotating icon opens its game too";
  ASSERT_TRUE(s.Tap(mp::kPromotionsClose));
  EXPECT_FALSE(s.engine().Find(mp::kPromotionsPanel));
}

TEST(Promotions, TheNotificationPermissionIsAskedAtTheFirstStartOnly) {
  Session first;
  ASSERT_TRUE(first.StartToMainMenu());
  EXPECT_EQ(first.engine().GetSystem<gp::PlatformLinks>().permissionRequests(), 1);

  Session later;
  // Stored before the first scene loads, because the start-up decides from it whether to show the
  // notice.
  keys::PrivacyPolicy.Set(later.store(), 2);  // the notice was shown before
  ASSERT_TRUE(later.StartToMainMenu());
  EXPECT_EQ(later.engine().GetSystem<gp::PlatformLinks>().permissionRequests(), 0);
}

}  // namespace
}  // namespace grapplore::test
