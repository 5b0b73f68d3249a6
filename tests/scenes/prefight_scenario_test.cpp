// From the objective panel to the bell through a player's taps, for each entrance watched and
// skipped, a priced style bought and one refused: the times each step takes, what the dump says
// of it, and what the store keeps; and the combo loadout tapped through on what it draws.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/dump.h"
#include "common/keys.h"
#include "common/scene_paths.h"
#include "match/fight.h"
#include "match/fk_manage.h"
#include "moves/combo_manager.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/combos_selection.h"
#include "tests/support/pre_fight.h"

namespace grapplore::test {
namespace {

struct Scenario {
  const char* name;
  int levelIndex;
  int style;         // picked by the player
  double skipAfter;  // below 0: watched
  int price = 0;     // the style's price, written by hand; 0 = owned
  int coins = 0;
  const char* played;  // the entrance that plays
  double length;       // its own length when watched, game seconds
  std::vector<int> combos = {};
};

class PreFightToBell : public ::testing::TestWithParam<Scenario> {};

TEST_P(PreFightToBell, TheTapsLeadToTheBellInTheEntrancesOwnTime) {
  const Scenario c = GetParam();
  PreFightScreens s(c.levelIndex, c.coins);
  keys::SettingPrice_Cut.Set(s.prefs(), 2);
  if (c.style == 1) keys::DanceCar.Set(s.prefs(), c.price);
  if (c.style == 2) keys::PlayerRun.Set(s.prefs(), c.price);

  PreFightSettings taps;
  taps.style = c.style;
  taps.skipAfterSeconds = c.skipAfter;
  taps.combos = c.combos;
  PreFightPilot pilot(taps);
  gp::Engine& e = s.engine();
  nlohmann::ordered_json during;
  bool sawEntrance = false;
  ASSERT_TRUE(s.h.StepUntil(
      [&] {
        pilot.BeforeFrame(e);
        if (!sawEntrance && e.Find(paths::kSkips[0]) == nullptr &&
            e.Find(paths::kSkips[1]) == nullptr && e.Find(paths::kSkips[2]) == nullptr)
          return false;
        if (!sawEntrance) {
          sawEntrance = true;
          during = Snapshot(e)["preFight"];
        }
        return e.Find(paths::kGameplay) != nullptr;
      },
      60.0));
  Fight* fight = e.FindObjectOfType<Fight>();
  ASSERT_NE(fight, nullptr);
  ASSERT_TRUE(s.h.StepUntil([&] { return fight->bellAt >= 0; }, 10.0));

  EXPECT_EQ(during["step"], "entrance");
  EXPECT_EQ(during["entrance"], c.played);
  const auto after = Snapshot(e)["preFight"];
  EXPECT_EQ(after["step"], "ring");
  EXPECT_EQ(after["entrance"], "");
  const double handOver = after["handedOverAt"].get<double>() - fight->letsFightAt;
  const double bell = fight->bellAt - fight->letsFightAt;
  if (c.skipAfter < 0) {
    EXPECT_NEAR(handOver, c.length, 0.1);
    EXPECT_LE(handOver, c.length + 1.0);
  } else {
    // The skip is tapped at the first look at the screen after that time.
    EXPECT_GE(handOver, c.skipAfter);
    EXPECT_LE(handOver - c.skipAfter, taps.tapGapSeconds + 0.15);
  }
  // The round then waits its own five seconds for the bell, as it always has.
  EXPECT_NEAR(bell - handOver, 5.0, 0.1);
  EXPECT_EQ(keys::Entry.Get(s.prefs()), std::string(c.played) == "dance" ? 1
                                        : std::string(c.played) == "car" ? 2
                                                                         : 3);
  // A bought style stays bought and the coins went once; a refused one kept them.
  const bool bought = c.price != 0 && c.coins >= c.price;
  if (c.style != 0) {
    const IntKey& key = c.style == 1 ? keys::DanceCar : keys::PlayerRun;
    EXPECT_EQ(key.Get(s.prefs()), bought || c.price == 0 ? 0 : c.price);
  }
  EXPECT_EQ(keys::Coin.Get(s.prefs()), bought ? c.coins - c.price : c.coins);
  EXPECT_EQ(after["coins"], keys::Coin.Get(s.prefs()));
  if (!c.combos.empty()) {
    // The picks reach the keys the combo manager reads, in the order picked.
    EXPECT_EQ(keys::combo1.Get(s.prefs()), "Combo" + std::to_string(c.combos[0]));
    EXPECT_EQ(keys::combo2.Get(s.prefs()), "Combo" + std::to_string(c.combos[1]));
    EXPECT_EQ(keys::combo3.Get(s.prefs()), "Nothing");
  }
  if (std::string(c.played) == "run") {
    const auto& tags = during["tags"];
    EXPECT_TRUE(tags.contains("P1"));
    // Every scenario but the single match runs in as a team.
    EXPECT_EQ(tags.contains("P2"), keys::Players.Get(s.prefs()) != 1);
    EXPECT_TRUE(after["tags"].contains("E1"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entrances, PreFightToBell,
    ::testing::Values(Scenario{"DanceWatched", 0, 0, -1, 0, 0, "dance", 15.5},
                      Scenario{"DanceSkipped", 0, 0, 3.0, 0, 0, "dance", 15.5},
                      Scenario{"CarWatched", 5, 1, -1, 0, 0, "car", 15.5},
                      Scenario{"CarSkipped", 5, 1, 8.0, 0, 0, "car", 15.5},
                      Scenario{"RunInWatched", 0, 2, -1, 0, 0, "run", 21.37},
                      Scenario{"RunInWatchedTagTeam", 5, 2, -1, 0, 0, "run", 21.37},
                      Scenario{"RunInSkipped", 10, 2, 12.0, 0, 0, "run", 21.37},
                      Scenario{"CarBoughtWithExactlyEnough", 0, 1, 0.0, 300, 300, "car", 15.5},
                      Scenario{"RunInRefusedOneCoinShort", 0, 2, 0.0, 300, 299, "dance", 15.5},
                      Scenario{"DanceWithTwoCombosPicked", 0, 0, 0.0, 0, 0, "dance", 15.5, {4, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the combo loadout, tapped as a finger would on what the screen draws

void TapAt(PreFightScreens& s, gp::Vec2 at) {
  auto& input = s.engine().GetSystem<gp::Input>();
  input.PushPointer(gp::PointerPhase::Down, at);
  s.h.StepFrames(1);
  input.PushPointer(gp::PointerPhase::Up, at);
  s.h.StepFrames(1);
}

gp::Rect RectOf(gp::GameObject* o) {
  const auto r = o ? gp::CanvasRectOf(*o) : std::nullopt;
  EXPECT_TRUE(r.has_value());
  return r.value_or(gp::Rect{});
}

TEST(Loadout, PicksStandSideBySideInOrderAndEachRemoveDropsItsOwn) {
  struct Case {
    int removed;  // the combo whose chip's remove is tapped
    std::vector<std::string> left;
  };
  for (const Case& c : {Case{2, {"Combo5", "Combo1"}}, Case{5, {"Combo2", "Combo1"}},
                        Case{1, {"Combo2", "Combo5"}}}) {
    SCOPED_TRACE("removing combo " + std::to_string(c.removed));
    PreFightScreens s(0);
    s.ToStyles();
    s.Tap(paths::kStyles[0]);  // the dance
    s.Tap(paths::kStyleSelect);
    for (int n : {2, 5, 1}) s.Tap(paths::kLoadoutCombos[static_cast<std::size_t>(n - 1)]);
    auto* loadout = s.engine().FindObjectOfType<CombosSelection>();
    ASSERT_NE(loadout, nullptr);
    ASSERT_EQ(loadout->Loadout(), (std::vector<std::string>{"Combo2", "Combo5", "Combo1"}));

    // Three chips in a row, left to right in pick order, none over another, inside the row.
    const gp::Rect row = RectOf(s.engine().Find(paths::kLoadoutRow));
    const auto chip = [&](int n) { return s.engine().FindWithTag("Combo" + std::to_string(n)); };
    const auto removeOf = [](gp::GameObject* o) {
      return o ? &o->transform().GetChild(0)->GetChild(0)->gameObject() : nullptr;
    };
    float rightEdge = -1e9f;
    for (int n : {2, 5, 1}) {
      const gp::Rect r = RectOf(chip(n));
      EXPECT_GE(r.x, rightEdge) << "combo " << n << "'s chip lies over the one before";
      EXPECT_TRUE(row.Contains(r.Center())) << "combo " << n << "'s chip is off the row";
      rightEdge = r.x + r.width;
    }
    const gp::Vec2 tap = RectOf(removeOf(chip(c.removed))).Center();
    for (int n : {2, 5, 1}) {
      if (n != c.removed) {
        EXPECT_FALSE(RectOf(chip(n)).Contains(tap)) << "the tap would land on combo " << n;
      }
    }

    TapAt(s, tap);
    s.h.StepSeconds(0.2);  // the chip goes a moment later
    EXPECT_EQ(loadout->Loadout(), c.left);
    EXPECT_EQ(loadout->counter, 2);
    // The two left close up round the row's middle.
    const gp::Rect a = RectOf(chip(std::stoi(c.left[0].substr(5))));
    const gp::Rect b = RectOf(chip(std::stoi(c.left[1].substr(5))));
    EXPECT_LT(a.x + a.width, b.x + 1e-3f);
    EXPECT_NEAR((a.Center().x + b.Center().x) * 0.5f, row.Center().x, 0.5f);

    s.Tap(paths::kLetsFight);  // the one way on stores the picks
    EXPECT_EQ(keys::ComboCount.Get(s.prefs()), 2);
    EXPECT_EQ(keys::combo1.Get(s.prefs()), c.left[0]);
    EXPECT_EQ(keys::combo2.Get(s.prefs()), c.left[1]);
    EXPECT_EQ(keys::combo3.Get(s.prefs()), "Nothing");
  }
}

}  // namespace
}  // namespace grapplore::test

namespace grapplore::test {
namespace {

// The loadout as a player reads it: every combo's card says its name and what it does, a
// picked one is marked, with three picked the rest are greyed and a tap on one adds nothing,
// and a remove brings them back. One way on: the fight button, with no second "Play".
TEST(Loadout, CardsSayWhatEachComboIsAndMarkThePicked) {
  PreFightScreens s(0);
  s.ToStyles();
  s.Tap(paths::kStyles[0]);
  s.Tap(paths::kStyleSelect);
  auto* loadout = s.engine().FindObjectOfType<CombosSelection>();
  ASSERT_NE(loadout, nullptr);
  std::set<std::string> names, lines;
  const auto card = [&](int n) {
    return s.engine().Find(paths::kLoadoutCombos[static_cast<std::size_t>(n - 1)]);
  };
  const auto said = [&](int n, const char* part) {
    gp::GameObject* o = card(n);
    for (int i = 0; o && i < o->transform().childCount(); ++i) {
      gp::GameObject& child = o->transform().GetChild(i)->gameObject();
      if (child.name() == part) return child.GetComponent<gp::Text>()->text;
    }
    return std::string();
  };
  const auto marked = [&](int n) {
    gp::GameObject* o = card(n);
    for (int i = 0; o && i < o->transform().childCount(); ++i)
      if (o->transform().GetChild(i)->gameObject().name() == "Picked")
        return o->transform().GetChild(i)->gameObject().activeSelf();
    return false;
  };
  const auto usable = [&](int n) { return card(n)->GetComponent<gp::Button>()->IsInteractable(); };
  for (int n = 1; n <= 5; ++n) {
    ASSERT_NE(card(n), nullptr);
    names.insert(said(n, "Name"));
    lines.insert(said(n, "Does"));
    EXPECT_FALSE(marked(n));
    EXPECT_TRUE(usable(n));
  }
  EXPECT_EQ(names.size(), 5u) << "each combo has a name of its own";
  EXPECT_EQ(lines.size(), 5u) << "and a line of its own";
  EXPECT_EQ(names.count(""), 0u);
  EXPECT_EQ(names.count("COMBO1"), 0u);

  for (int n : {4, 1, 3}) s.Tap(paths::kLoadoutCombos[static_cast<std::size_t>(n - 1)]);
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const bool picked = n == 4 || n == 1 || n == 3;
    EXPECT_EQ(marked(n), picked);
    EXPECT_EQ(usable(n), picked) << "three picked: the others are greyed";
  }
  // The chip in the row carries its combo's name.
  gp::GameObject* chip = s.engine().FindWithTag("Combo4");
  ASSERT_NE(chip, nullptr);
  std::string chipName;
  for (int i = 0; i < chip->transform().childCount(); ++i)
    if (chip->transform().GetChild(i)->gameObject().name() == "Name")
      chipName = chip->transform().GetChild(i)->gameObject().GetComponent<gp::Text>()->text;
  EXPECT_EQ(chipName, said(4, "Name"));

  TapAt(s, RectOf(card(2)).Center());  // greyed: the tap lands on it and adds nothing
  EXPECT_EQ(loadout->Loadout(), (std::vector<std::string>{"Combo4", "Combo1", "Combo3"}));
  EXPECT_FALSE(marked(2));

  TapAt(s, RectOf(&chip->transform().GetChild(0)->GetChild(0)->gameObject()).Center());
  s.h.StepSeconds(0.2);
  EXPECT_FALSE(marked(4));
  EXPECT_TRUE(usable(2) && usable(5)) << "a slot is free again";

  // No second way on: the only button besides the cards, the removes and back is the fight.
  int goOn = 0;
  for (gp::Button* b : s.engine().FindObjectsOfType<gp::Button>()) {
    const std::string path = b->gameObject().Path();
    if (!b->gameObject().activeInHierarchy() || path.find("LetsFight") == std::string::npos)
      continue;
    const bool offer = path.find("Loadout/Combo") != std::string::npos;
    const bool remove = path.find("/Remove") != std::string::npos;
    const bool back = path.find("/Back") != std::string::npos;
    if (!offer && !remove && !back) {
      ++goOn;
      EXPECT_EQ(path, paths::kLetsFight);
    }
  }
  EXPECT_EQ(goOn, 1);
}

}  // namespace
}  // namespace grapplore::test
