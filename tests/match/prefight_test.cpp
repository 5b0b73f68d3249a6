// The pre-fight screen and the entrances on the real "GamePlay", reached through the taps a
// player makes: the style prices and purchases, the models on their marks, the hand-over of each
// entrance watched or skipped midway, the fades, the camera poses and the run-in's tags.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/keys.h"
#include "common/scene_paths.h"
#include "match/all_cut_scene_manager.h"
#include "match/cut_scene_manager.h"
#include "match/fight.h"
#include "match/second_cut_manager.h"
#include "match/third_cut_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/tween/tween_field_of_view.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/pre_fight.h"

namespace grapplore::test {
namespace {

// These levels lead to the three match forms: one wrestler a side, two a side, and a lone player
// facing two opponents.
constexpr int kSingle = 0, kTagTeam = 5, kOneAgainstTwo = 10;  // ladder level indexes
// The style number is the index into the style and skip button paths. The stored Entry value is
// one higher, so the car, style 1, is saved as 2.
constexpr int kDance = 0, kCar = 1, kRunIn = 2;

// A missing object counts as not shown, and so does one whose parent is switched off, even if its
// own flag is on.
bool Shown(gp::GameObject* o) {
  return o && o->activeInHierarchy();
}
bool Shown(const ObjRef& o) {
  return Shown(o.Get());
}

// The tests read a null result as "the ring has not taken over yet", which is how they wait for
// the hand-over.
gp::GameObject* Ring(PreFightScreens& s) {
  return s.engine().Find(paths::kGameplay);
}

AllCutSceneManager* Switch() {
  return AllCutSceneManager::all_Instance.Get();
}

// The store starts with no prices, so opening the screen performs the first-run setup: both price
// keys become 0, which means owned, the marker becomes 2, and the first style is already picked
// with Entry 1.
TEST(StylePrices, TheFirstRunOwnsEveryStyleAndHidesTheLocks) {
  PreFightScreens s(kSingle);
  s.ToStyles();
  Fight* fight = s.engine().FindObjectOfType<Fight>();
  ASSERT_NE(fight, nullptr);
  EXPECT_EQ(keys::SettingPrice_Cut.Get(s.prefs()), 2);
  EXPECT_EQ(keys::DanceCar.Get(s.prefs()), 0);
  EXPECT_EQ(keys::PlayerRun.Get(s.prefs()), 0);
  EXPECT_EQ(keys::Entry.Get(s.prefs()), 1);
  EXPECT_FALSE(Shown(fight->lockForCar));
  EXPECT_FALSE(Shown(fight->lockForDance));
  for (int style : {kDance, kCar, kRunIn}) {
    s.Tap(paths::kStyles[static_cast<std::size_t>(style)]);
    EXPECT_EQ(fight->Counter, style);
    EXPECT_EQ(keys::Entry.Get(s.prefs()), style + 1);
    EXPECT_TRUE(s.Usable(paths::kStyleSelect));
    EXPECT_FALSE(Shown(fight->BuyButton)) << "an owned style is never offered for coins";
  }
}

struct BuyCase {
  const char* name;
  int style;
  int price;  // written by hand under the style's key; 0 = owned
  int coins;
  bool owned;  // after the tap on Buy (or, for a price of 0, on Select)
  int coinsAfter;
};

// A purchase is recorded by setting the style's price key to 0, so the same key says both what a
// style costs and whether it is owned.
class StylePurchase : public ::testing::TestWithParam<BuyCase> {};

TEST_P(StylePurchase, SpendsTheCoinsOnceAndOnlyWithEnough) {
  const BuyCase c = GetParam();
  PreFightScreens s(kSingle, c.coins);
  // A store that has been through the first run, with a price set by hand.
  keys::SettingPrice_Cut.Set(s.prefs(), 2);
  // Only the car and the run-in have a price key here. The dance has none, and a case for it would
  // be treated as the run-in.
  const IntKey& key = c.style == kCar ? keys::DanceCar : keys::PlayerRun;
  // The price is written after the first-run marker and before the screen opens. Without the
  // marker the first-run setup would reset it to 0 and the style would count as owned.
  key.Set(s.prefs(), c.price);
  s.ToStyles();
  Fight* fight = s.engine().FindObjectOfType<Fight>();
  ASSERT_NE(fight, nullptr);
  // The run-in's lock is the object called lockForDance; the name does not match the style it
  // covers.
  EXPECT_EQ(Shown(c.style == kCar ? fight->lockForCar : fight->lockForDance), c.price != 0);
  s.Tap(paths::kStyles[static_cast<std::size_t>(c.style)]);
  // A non-zero price blocks Select and shows Buy, but only a price the shop accepts makes Buy
  // usable and shows its amount. Any other price puts the not-for-sale text on the button.
  if (c.price != 0) {
    // A price no shop asks shows the style as not for sale: a dead buy button that says so.
    const bool forSale = OfferAt(c.price) == Offer::ForSale;
    EXPECT_FALSE(s.Usable(paths::kStyleSelect));
    EXPECT_EQ(Shown(fight->unlockReward), forSale);
    EXPECT_TRUE(Shown(fight->BuyButton));
    EXPECT_EQ(s.Usable(paths::kStyleBuy), forSale);
    EXPECT_EQ(fight->buyCoin->text,
              forSale ? " " + std::to_string(c.price) : std::string(kNotForSale));
    if (forSale) {
      s.Tap(paths::kStyleBuy);
    } else {
      // The player's finger on the button as drawn.
      const auto rect = gp::CanvasRectOf(*s.engine().Find(paths::kStyleBuy));
      ASSERT_TRUE(rect);
      auto& input = s.engine().GetSystem<gp::Input>();
      // The press is pushed at the button's centre as raw input, so it goes through the same path
      // as a real touch. Down and up fall in separate frames.
      input.PushPointer(gp::PointerPhase::Down, rect->Center());
      s.h.StepFrames(1);
      input.PushPointer(gp::PointerPhase::Up, rect->Center());
      s.h.StepFrames(1);
    }
  } else {
    fight->BuyClick();  // an owned style: nothing to buy, whatever the balance
  }
  // For the car at 500 with 500 coins, the key drops to 0 and the balance to 0. With 499 coins
  // both stay as they were.
  EXPECT_EQ(key.Get(s.prefs()) == 0, c.owned);
  EXPECT_EQ(keys::Coin.Get(s.prefs()), c.coinsAfter);
  s.h.StepFrames(1);
  EXPECT_EQ(s.Usable(paths::kStyleSelect), c.owned);
  EXPECT_EQ(Shown(fight->BuyButton), !c.owned);
  // A second tap never charges again.
  fight->BuyClick();
  // After a purchase the price is 0, so nothing more is taken; in the refused cases the second try
  // must fail for the same reason as the first.
  EXPECT_EQ(keys::Coin.Get(s.prefs()), c.coinsAfter);
  EXPECT_EQ(fight->coin->text, " " + std::to_string(c.coinsAfter));
}

// The coin cases sit on both sides of the limit: exactly the price succeeds, one coin less fails.
// Subtracting a price of -500 from 800 would leave 1300, and INT_MIN would overflow, so negative
// prices must be refused before any arithmetic. The last two cases hold INT_MAX coins, so the
// price limit alone separates them.
INSTANTIATE_TEST_SUITE_P(
    Styles, StylePurchase,
    ::testing::Values(
        BuyCase{"CarWithExactlyEnough", kCar, 500, 500, true, 0},
        BuyCase{"CarOneCoinShort", kCar, 500, 499, false, 499},
        BuyCase{"RunInWithMoreThanEnough", kRunIn, 300, 1000, true, 700},
        BuyCase{"RunInOneCoinShort", kRunIn, 300, 299, false, 299},
        BuyCase{"OwnedCarNeverCharged", kCar, 0, 800, true, 800},
        // Only a hand edit writes one; selling at it would pay the player.
        BuyCase{"NegativePriceNeverSells", kCar, -500, 800, false, 800},
        BuyCase{"LowestPriceNeverSells", kRunIn, INT_MIN, INT_MAX, false, INT_MAX},
        BuyCase{"DearestPriceSells", kCar, kMaxPrice, INT_MAX, true, INT_MAX - kMaxPrice},
        BuyCase{"PricePastTheDearestNeverSells", kRunIn, kMaxPrice + 1, INT_MAX, false, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// The first block takes the normal route with an owned style. The second makes the run-in cost 900
// and tries to start with it anyway.
TEST(StylePick, LetsFightPlaysThePickedStyleAndALockedOneFallsBackToTheDance) {
  {
    PreFightScreens s(kSingle);
    s.ToStyles();
    s.Fight(kCar);
    EXPECT_EQ(keys::Entry.Get(s.prefs()), 2);
    ASSERT_NE(Switch(), nullptr);
    EXPECT_EQ(Switch()->Playing(), "car");
  }
  {
    PreFightScreens s(kSingle);
    keys::SettingPrice_Cut.Set(s.prefs(), 2);
    keys::PlayerRun.Set(s.prefs(), 900);
    s.ToStyles();
    s.Tap(paths::kStyles[kRunIn]);
    // Called directly because the Select button is unusable for a locked style. The start itself
    // must therefore check ownership and replace the pick with the dance.
    s.engine().FindObjectOfType<Fight>()->LetsFight();
    EXPECT_EQ(keys::Entry.Get(s.prefs()), 1);
    EXPECT_EQ(Switch()->Playing(), "dance");
  }
}

struct MarksCase {
  const char* name;
  int levelIndex;
  // This is the stored match form and not a head count: one against two is 3, although the player
  // has no partner.
  int players;
  bool partner, secondOpponent;
};

class ModelsOnMarks : public ::testing::TestWithParam<MarksCase> {};

// The objective screen's OK button leads to the models. The test counts how many are shown on each
// side, then checks that the right ones stand on the right marks, so an extra model or a swapped
// mark both fail.
TEST_P(ModelsOnMarks, TheChosenWrestlersStandOnTheirMarks) {
  const MarksCase c = GetParam();
  PreFightScreens s(c.levelIndex);
  s.Tap(paths::kObjectiveOk);
  s.h.StepFrames(1);
  ASSERT_EQ(keys::Players.Get(s.prefs()), c.players);
  Fight* fight = s.engine().FindObjectOfType<Fight>();
  ASSERT_NE(fight, nullptr);
  // A missing model or mark gives false instead of a null dereference. The distance limit allows
  // for rounding only.
  const auto at = [](const ObjRef& model, const ObjRef& mark) {
    return model && mark &&
           gp::Distance(model->transform().position(), mark->transform().position()) < 1e-4f;
  };
  int shownPlayers = 0, shownEnemies = 0;
  for (const ObjRef& m : fight->Player) shownPlayers += Shown(m);
  for (const ObjRef& m : fight->Enemy) shownEnemies += Shown(m);
  EXPECT_EQ(shownPlayers, c.partner ? 2 : 1);
  EXPECT_EQ(shownEnemies, c.secondOpponent ? 2 : 1);
  // Players are found by using the stored ID as an index into the list, while opponents are
  // matched by object name further down.
  const ObjRef& player = fight->Player[static_cast<std::size_t>(keys::PlayerID.Get(s.prefs()))];
  EXPECT_TRUE(Shown(player) && at(player, fight->PP2));
  if (c.partner) {
    const int partner = keys::S_Player.Get(s.prefs());
    // If both IDs were equal, the two checks would look at one model, which cannot stand on PP2
    // and PP1 at once.
    ASSERT_NE(partner, keys::PlayerID.Get(s.prefs()));
    const ObjRef& p = fight->Player[static_cast<std::size_t>(partner)];
    EXPECT_TRUE(Shown(p) && at(p, fight->PP1)) << "the tag-team partner is not on its mark";
  }
  for (const ObjRef& m : fight->Enemy) {
    if (!Shown(m)) continue;
    const bool first = m->name() == keys::Enemy1.Get(s.prefs());
    EXPECT_TRUE(first || m->name() == keys::Enemy2.Get(s.prefs()));
    // The first opponent belongs on EP2 and the second on EP1, mirroring the player on PP2 and the
    // partner on PP1.
    EXPECT_TRUE(at(m, first ? fight->EP2 : fight->EP1));
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ModelsOnMarks,
                         ::testing::Values(MarksCase{"Single", kSingle, 1, false, false},
                                           MarksCase{"TagTeam", kTagTeam, 2, true, true},
                                           MarksCase{"OneAgainstTwo", kOneAgainstTwo, 3, false,
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the entrances

struct EntranceCase {
  const char* name;
  int style;
  int levelIndex;
  const char* playing;
  double length;  // game seconds from let's fight to the hand-over when watched
};

class Entrance : public ::testing::TestWithParam<EntranceCase> {};

// The entrance runs untouched from the start of the fight until the ring appears. Both the time
// seen from outside and the time recorded by the switch must match the case's length, and
// afterwards the entrance's root must be off.
TEST_P(Entrance, WatchedItHandsOverToTheRingAtItsEnd) {
  const EntranceCase c = GetParam();
  PreFightScreens s(c.levelIndex);
  // Set before the entrance starts, because the check on the root's audio source depends on this
  // setting.
  keys::Music.Set(s.prefs(), "On");
  s.ToStyles();
  s.Fight(c.style);
  const double start = s.Now();
  ASSERT_NE(Switch(), nullptr);
  EXPECT_EQ(Switch()->Playing(), c.playing);
  EXPECT_FALSE(Ring(s));
  gp::GameObject* root = c.style == kDance ? Switch()->dance_Entry.Get()
                         : c.style == kCar ? Switch()->car_PlayerEntry.Get()
                                           : Switch()->run_Entry.Get();
  EXPECT_TRUE(root->GetComponent<gp::AudioSource>()->enabled()) << "the music setting is on";
  // The two spare seconds let a late hand-over show up as a wrong time in the next check instead
  // of a plain timeout.
  ASSERT_TRUE(s.h.StepUntil([&] { return Ring(s) != nullptr; }, c.length + 2.0));
  EXPECT_NEAR(s.Now() - start, c.length, 0.1);
  EXPECT_NEAR(Switch()->handedOverAt - start, c.length, 0.1);
  EXPECT_EQ(Switch()->Playing(), "");
  EXPECT_FALSE(root->activeSelf());
  // The music setting is still on, so this source is off because the ring has taken over.
  EXPECT_FALSE(Switch()->sound->GetComponent<gp::AudioSource>()->enabled());
}

TEST_P(Entrance, SkippedMidwayTheRingTakesOverAtOnceAndStaysAlone) {
  const EntranceCase c = GetParam();
  PreFightScreens s(c.levelIndex);
  s.ToStyles();
  s.Fight(c.style);
  // Halfway is 7.75 s for the dance and the car and about 10.7 s for the run-in, so each is well
  // under way with cues still pending.
  s.h.StepSeconds(c.length / 2);
  ASSERT_FALSE(Ring(s));
  const double tapped = s.Now();
  s.Tap(paths::kSkips[static_cast<std::size_t>(c.style)]);
  ASSERT_TRUE(Ring(s));
  // The hand-over has to follow the tap within a thirtieth of a second; the tiny extra term only
  // absorbs rounding.
  EXPECT_LE(Switch()->handedOverAt - tapped, 1.0 / 30 + 1e-9);
  EXPECT_EQ(Switch()->Playing(), "");
  // What the entrance still had pending plays out behind the ring without bringing it back.
  s.h.StepSeconds(c.length);
  EXPECT_EQ(Switch()->Playing(), "");
  EXPECT_TRUE(Ring(s));
  // By now one and a half lengths have passed, beyond the entrance's natural end. An unchanged
  // time shows that its own ending did not hand over a second time.
  EXPECT_LE(Switch()->handedOverAt - tapped, 1.0 / 30 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, Entrance,
    ::testing::Values(EntranceCase{"Dance", kDance, kSingle, "dance", 15.5},
                      EntranceCase{"Car", kCar, kSingle, "car", 15.5},
                      EntranceCase{"RunInOneOpponent", kRunIn, kSingle, "run", 21.37},
                      EntranceCase{"RunInTwoOpponents", kRunIn, kTagTeam, "run", 21.37}),
    [](const auto& info) { return std::string(info.param.name); });

// Valid entries are 1 to 3, so these values lie just below, just above and on the negative side.
TEST(EntranceSwitch, AnEntryOutsideTheThreeShowsNoneAndWaitsForTheSkip) {
  for (int entry : {0, 4, -1}) {
    SCOPED_TRACE(entry);
    PreFightScreens s(kSingle);
    s.ToStyles();
    Fight* fight = s.engine().FindObjectOfType<Fight>();
    // Written after the styles screen has opened, because opening it stores a pick of its own. The
    // switch is then activated directly, without the start of the fight, which could replace the
    // value.
    keys::Entry.Set(s.prefs(), entry);
    fight->allCutSceneManager->SetActive(true);
    // Thirty seconds is longer than the longest entrance, 21.37 s, so a ring that came up by
    // itself would be noticed. The message must still appear once, not once a frame.
    s.h.StepSeconds(30);
    ASSERT_NE(Switch(), nullptr);
    EXPECT_EQ(Switch()->Playing(), "");
    EXPECT_FALSE(Ring(s));
    EXPECT_EQ(s.h.log().Count("names no entrance"), 1);
    Switch()->OnSkip();
    s.h.StepFrames(1);
    EXPECT_TRUE(Ring(s));
  }
}

TEST(DanceEntrance, OnlyTheSecondFadeEndsItAndLatePosesLeaveTheCameraAlone) {
  PreFightScreens s(kSingle);
  s.ToStyles();
  s.Fight(kDance);
  auto* dance = s.engine().FindObjectOfType<SecondCutManager>();
  ASSERT_NE(dance, nullptr);
  // The first fade (6.5 s in) shows and hides the overlay and ends nothing.
  s.h.StepSeconds(7.0);
  // The fade count is what tells the two fades apart: at 1 the overlay shows, but WaitForPlay, the
  // delayed hand-over, is not scheduled.
  EXPECT_EQ(dance->count, 1);
  EXPECT_TRUE(Shown(dance->fade));
  EXPECT_FALSE(dance->IsInvoking("WaitForPlay"));
  s.h.StepSeconds(3.0);
  EXPECT_FALSE(Shown(dance->fade));
  EXPECT_FALSE(Ring(s));

  // The opponents are on (7.5 s): a seventh pose after their entry moves nothing.
  gp::GameObject* cam = dance->_Camera.Get();
  dance->EnemyEntry();
  // Six calls use up the poses no matter how many the entrance has already played on its own,
  // since further calls change nothing.
  for (int i = 0; i < 6; ++i) dance->CameraMovementManager();
  const gp::Vec3 lastPose = dance->lastToPos;
  EXPECT_NEAR(lastPose.x, 5.22f, 1e-5);
  EXPECT_NEAR(cam->GetComponent<gp::TweenPosition>()->to.z, 6.13f, 1e-5);
  dance->CameraMovementManager();
  // The counter stops at 6 instead of running past the last pose, and the position tween keeps its
  // target.
  EXPECT_EQ(dance->counter, 6);
  EXPECT_EQ(dance->lastToPos, lastPose);
  EXPECT_EQ(cam->GetComponent<gp::TweenPosition>()->to, lastPose);

  // The second fade ends it 2 s later; a third ends nothing more.
  dance->Fade();
  EXPECT_TRUE(dance->IsInvoking("WaitForPlay"));
  // The delay is 2 s, so 2.1 is enough. That is about 12.1 s into a dance that runs 15.5 s when
  // watched, so the ring comes from the fade called here and not from the natural end.
  s.h.StepSeconds(2.1);
  EXPECT_TRUE(Ring(s));
  const double handedOver = Switch()->handedOverAt;
  dance->Fade();
  EXPECT_FALSE(dance->IsInvoking("WaitForPlay"));
  s.h.StepSeconds(3.0);
  // An equal time shows that neither the third fade nor cues still pending repeated the hand-over.
  EXPECT_EQ(Switch()->handedOverAt, handedOver);
}

TEST(DanceEntrance, TheFirstTwoPosesHoldTheCameraWhileOnlyTheZoomMoves) {
  PreFightScreens s(kSingle);
  s.ToStyles();
  s.Fight(kDance);
  auto* dance = s.engine().FindObjectOfType<SecondCutManager>();
  ASSERT_NE(dance, nullptr);
  s.h.StepSeconds(1.1);  // the first camera cue
  ASSERT_EQ(dance->counter, 0);
  ASSERT_TRUE(dance->pos && dance->rot);
  // Equal start and end values keep the position and rotation tweens running without moving the
  // camera, so the differing field of view below is the only visible change.
  EXPECT_EQ(dance->pos->from, dance->pos->to);
  EXPECT_EQ(dance->rot->from, dance->rot->to);
  EXPECT_NE(dance->fov->from, dance->fov->to);
}

TEST(Entrances, TheTeamScenariosWalkInWithThePartnerAndBothOpponents) {
  struct Case {
    const char* name;
    int style, levelIndex;
  };
  for (const Case c : {Case{"dance, tag team", kDance, kTagTeam},
                       Case{"dance, one against two", kDance, kOneAgainstTwo},
                       Case{"car, one against two", kCar, kOneAgainstTwo}}) {
    SCOPED_TRACE(c.name);
    PreFightScreens s(c.levelIndex);
    s.ToStyles();
    s.Fight(c.style);
    s.h.StepFrames(2);
    // The two managers share the base EntranceCut, and the cast gives both branches of the choice
    // one pointer type. The rest of the test then works on either entrance.
    EntranceCut* cut =
        c.style == kDance
            ? static_cast<EntranceCut*>(s.engine().FindObjectOfType<SecondCutManager>())
            : s.engine().FindObjectOfType<CutSceneManager>();
    ASSERT_NE(cut, nullptr);
    const auto on = [](const ObjRef& model, const ObjRef& mark) {
      return Shown(model) &&
             gp::Distance(model->transform().position(), mark->transform().position()) < 1e-4f;
    };
    const int player = keys::PlayerID.Get(s.prefs()), partner = keys::S_Player.Get(s.prefs());
    ASSERT_NE(player, partner);
    EXPECT_TRUE(on(cut->Player[static_cast<std::size_t>(player)], cut->PP2));
    EXPECT_TRUE(on(cut->Player[static_cast<std::size_t>(partner)], cut->PP1))
        << "the partner is not beside the player";
    // Called by hand so the opponents appear now and the test need not wait for their cue.
    cut->EnemyEntry();
    int opponents = 0;
    for (const ObjRef& m : cut->Enemy)
      if (Shown(m)) {
        ++opponents;
        EXPECT_TRUE(on(m, m->name() == keys::Enemy1.Get(s.prefs()) ? cut->EP2 : cut->EP1));
      }
    EXPECT_EQ(opponents, 2);
  }
}

struct RunInCase {
  const char* name;
  int levelIndex;
  bool two;  // partner and second opponent
};

class RunIn : public ::testing::TestWithParam<RunInCase> {};

// The run-in is driven by position: wrestlers carry tags, and the player entering a volume moves
// the camera on. The test follows the player's stage, then the opponents' stage, then the
// hand-over, and checks at each point which tags can be found.
TEST_P(RunIn, TagsTheWrestlersAndCameraVolumesStepThePosesByTwo) {
  const RunInCase c = GetParam();
  PreFightScreens s(c.levelIndex);
  s.ToStyles();
  s.Fight(kRunIn);
  ThirdCutManager* run = ThirdCutManager::t_Instance.Get();
  ASSERT_NE(run, nullptr);
  const auto tagged = [&](const char* tag) { return s.engine().FindWithTag(tag); };
  s.h.StepFrames(2);
  ASSERT_NE(tagged("P1"), nullptr);
  EXPECT_EQ(tagged("P1")->name(), "W" + std::to_string(keys::PlayerID.Get(s.prefs())));
  // The partner's tag must be missing when there is no partner. The one-against-two case passes
  // true for "two", so it expects P2 as well.
  EXPECT_EQ(tagged("P2") != nullptr, c.two);
  EXPECT_EQ(run->Stage(), "player");

  // Three camera volumes on the player's run: poses 1, 3 and 5, the partner moving none.
  ASSERT_TRUE(s.h.StepUntil([&] { return tagged("P1")->transform().position().z > -2.f; }, 10));
  s.h.StepSeconds(1.0);  // into the end-of-run volume, the partner at the stairs too
  // Each of the three volumes advances the counter by two, giving 6. If the partner set them off
  // too, the count would not match in the cases with two.
  EXPECT_EQ(run->counter, 6);
  EXPECT_NEAR(run->lastToPos.x, 5.22f, 1e-5);
  if (c.two) {
    EXPECT_NEAR(tagged("P2")->transform().position().x, -1.5f, 1e-4) << "not at the stairs";
  }
  // A fourth adds no pose.
  const gp::Vec3 before = run->lastToPos;
  // Called directly in place of a fourth volume; the camera target must stay at the last pose.
  run->CameraMovementManagerPlayer();
  EXPECT_EQ(run->lastToPos, before);

  ASSERT_TRUE(s.h.StepUntil([&] { return run->Stage() == "opponents"; }, 10));
  // One fade separates the player's stage from the opponents' stage.
  EXPECT_EQ(run->count, 1);
  ASSERT_NE(tagged("E1"), nullptr);
  EXPECT_EQ(tagged("E1")->name(), keys::Enemy1.Get(s.prefs()));
  EXPECT_EQ(tagged("E2") != nullptr, c.two);
  if (c.two) {
    EXPECT_EQ(tagged("E2")->name(), keys::Enemy2.Get(s.prefs()));
  }
  EXPECT_EQ(tagged("P1"), nullptr) << "the player's side has left the aisle";

  // The first opponent's end of run hands over; only one fade was made.
  ASSERT_TRUE(s.h.StepUntil([&] { return Ring(s) != nullptr; }, 20));
  // The count is still 1, so this hand-over does not come from a second fade, unlike the dance,
  // where the second fade ends the entrance.
  EXPECT_EQ(run->count, 1);
}

INSTANTIATE_TEST_SUITE_P(Opponents, RunIn,
                         ::testing::Values(RunInCase{"One", kSingle, false},
                                           RunInCase{"Two", kTagTeam, true},
                                           RunInCase{"OneAgainstTwo", kOneAgainstTwo, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace grapplore::test
