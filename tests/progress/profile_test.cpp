// The profile: the badge on the main menu, the panel that edits the name, avatar and flag, the
// names a player may type (empty, very long, not ASCII), the restored choices, the progress bar
// and the rank at its thresholds, and the first-start prompt.
#include <gtest/gtest.h>

#include <string>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/services/remote_config.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/avatar.h"
#include "progress/mainmenu.h"
#include "tests/support/menu_flow.h"

namespace grapplore::test {
namespace {

constexpr std::string_view kBadge = "MenuCanvas/Profile";
constexpr std::string_view kPanel = "MenuCanvas/ProfilePanel";
// A child of the panel, so the tests have the panel open before they tap it.
constexpr std::string_view kContinue = "MenuCanvas/ProfilePanel/Continue";

// Finds the profile component through the menu's singleton, which is read after the MainMenu
// object has been found. Returns null outside that scene; the callers use the result unchecked, so
// they load the main menu first.
Avatar* ProfileAvatar(MenuFlow& f) {
  return f.engine().Find("MainMenu") ? mainmenu::instance->AwatarSelect->GetComponent<Avatar>()
                                     : nullptr;
}

// Pins both sides of each threshold: 5 and 6, 10 and 11, 15 and 16, 20 and 21. Modes 0 and 1
// appear on the same scale, while modes 2 and -1 give the top rank even at low levels. A level of
// -1 gives an empty label.
TEST(Profile, TheRankFollowsItsThresholds) {
  struct Case {
    int mode, levels;
    std::string label;
  };
  const Case cases[] = {
      {0, 0, "RANK 01"},  {0, 5, "RANK 01"},   {1, 6, "RANK 02"},  {0, 10, "RANK 02"},
      {0, 11, "RANK 03"}, {1, 15, "RANK 03"},  {0, 16, "RANK 04"}, {0, 20, "RANK 04"},
      {0, 21, "RANK 05"}, {0, 999, "RANK 05"}, {2, 0, "RANK 05"},  {-1, 3, "RANK 05"},
      {0, -1, ""},  // left as it is
  };
  for (const Case& c : cases)
    EXPECT_EQ(Avatar::RankLabel(c.mode, c.levels), c.label) << c.mode << " " << c.levels;
}

TEST(Profile, AFreshInstallShowsTheLowestRankAndAnEmptyBarAndNoPrompt) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  EXPECT_EQ(keys::FirstSession.Get(f.store()), 1);
  EXPECT_FALSE(f.Shown(kPanel)) << "the remote value is not true: the panel stays closed";
  ASSERT_TRUE(f.Tap(kBadge));
  ASSERT_TRUE(f.Shown(kPanel));
  Avatar* a = ProfileAvatar(f);
  EXPECT_EQ(a->rank->text, "RANK 01");
  EXPECT_FLOAT_EQ(a->slider->value, 0.f);
  // The offered name is a placeholder: the field itself starts empty.
  EXPECT_EQ(a->InputField->text, "");
  EXPECT_EQ(a->InputField->placeholder, "Player");
  EXPECT_TRUE(f.Shown(kContinue));
}

// Rank and bar read different keys. The first case stores 12 in E_UnlockLevel alone and still
// shows the lowest rank, and the second raises the rank while the bar stays at 0.
TEST(Profile, TheRankAndBarFollowTheLadderAndOldSavesReadAsBefore) {
  struct Case {
    const char* label;
    int unlockedBefore;  // "E_UnlockLevel" when the level select opens
    // Whether the level select is sent the message that a rewarded video's unlock uses.
    bool rewardedUnlock;
    std::string rank;
    float bar;
  };
  const Case cases[] = {
      {"an old save: the keys not yet written", 12, false, "RANK 01", 0.f},
      {"a level unlocked by a video", 10, true, "RANK 03", 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MenuFlow f;
    keys::E_UnlockLevel.Set(f.store(), c.unlockedBefore);
    f.Load(scene_names::LevelSelection);
    // Sent while the level select is still loaded, because the next load replaces its object.
    // Starting from 10, one more level makes 11, the first level of RANK 03.
    if (c.rewardedUnlock) f.engine().Find("LevelSelection")->SendMessage("Unlock_Levels_Rewarded");
    f.Load(scene_names::MainMenu);
    ASSERT_TRUE(f.Tap(kBadge));
    Avatar* a = ProfileAvatar(f);
    EXPECT_EQ(a->rank->text, c.rank);
    EXPECT_FLOAT_EQ(a->slider->value, c.bar);
  }
  // The whole ladder won: the top rank and the bar at 25 of its 30.
  MenuFlow f;
  keys::E_UnlockLevel.Set(f.store(), 25);
  keys::LevelsUnlocked.Set(f.store(), 25);
  keys::LevelNo.Set(f.store(), 25);
  f.Load(scene_names::MainMenu);
  ASSERT_TRUE(f.Tap(kBadge));
  EXPECT_EQ(ProfileAvatar(f)->rank->text, "RANK 05");
  EXPECT_FLOAT_EQ(ProfileAvatar(f)->slider->value, 25.f / 30.f);
}

// Opening by itself takes three things: the remote value true, a first session and a profile not
// yet confirmed. The second half of the test removes just the last one.
TEST(Profile, WithTheRemoteValueTrueThePanelOpensOnTheFirstStartOnly) {
  MenuFlow f;
  // Set before the load, since the menu decides about the panel as it starts.
  f.engine().GetSystem<gp::RemoteConfig>().SetDefaults({{"profile_screen_wrestling_kb", true}});
  f.Load(scene_names::MainMenu);
  ASSERT_TRUE(f.Shown(kPanel));
  ASSERT_TRUE(f.Tap(kContinue));
  EXPECT_FALSE(f.Shown(kPanel));
  // Continue marks the profile as confirmed and, with the field left empty, stores the placeholder
  // as the name.
  EXPECT_EQ(keys::open.Get(f.store()), 1);
  EXPECT_EQ(keys::avatar1.Get(f.store()), 1);
  EXPECT_EQ(keys::name.Get(f.store()), "Player");
  f.Load(scene_names::MainMenu);
  EXPECT_FALSE(f.Shown(kPanel)) << "later starts open nothing by themselves";

  // A first session whose profile was already confirmed keeps the panel closed too.
  MenuFlow g;
  // A second flow with its own store and engine, so the remote value has to be given again.
  g.engine().GetSystem<gp::RemoteConfig>().SetDefaults({{"profile_screen_wrestling_kb", true}});
  keys::avatar1.Set(g.store(), 1);
  g.Load(scene_names::MainMenu);
  EXPECT_FALSE(g.Shown(kPanel));
  EXPECT_EQ(keys::FirstSession.Get(g.store()), 1);
}

// Follows one profile through the whole path: picks are stored when tapped, the name when Continue
// is tapped, the badge is refreshed, and a new load of the menu restores everything from the
// store.
TEST(Profile, ChoicesAreStoredConfirmedAndRestored) {
  MenuFlow f;
  // The two numbers differ so that their uses can be told apart: 15 of 30 puts the bar at 0.5,
  // where 12 would give 0.4, and 12 lies in the 11 to 15 band of RANK 03.
  keys::LevelNo.Set(f.store(), 15);
  keys::LevelsUnlocked.Set(f.store(), 12);
  f.Load(scene_names::MainMenu);
  ASSERT_TRUE(f.Tap(kBadge));
  ASSERT_TRUE(f.Tap("MenuCanvas/ProfilePanel/Avatar2"));
  ASSERT_TRUE(f.Tap("MenuCanvas/ProfilePanel/Flag2"));
  EXPECT_EQ(keys::avatar.Get(f.store()), 2);
  EXPECT_EQ(keys::flag.Get(f.store()), 2);
  // No greeting was tapped; its index is written by the picks above.
  EXPECT_EQ(keys::greetings.Get(f.store()), 2);
  EXPECT_TRUE(f.Shown("MenuCanvas/ProfilePanel/Greeting2"));
  EXPECT_FALSE(f.Shown("MenuCanvas/ProfilePanel/Greeting0"));
  EXPECT_TRUE(f.Shown("MenuCanvas/ProfilePanel/Avatar2/Tick"));
  EXPECT_TRUE(f.Shown("MenuCanvas/ProfilePanel/Flag2/Tick"));
  Avatar* a = ProfileAvatar(f);
  EXPECT_FLOAT_EQ(a->slider->value, 0.5f);
  EXPECT_EQ(a->rank->text, "RANK 03");
  f.h.StepFrames(1);
  EXPECT_EQ(a->CharctImg->sprite, "avatar_2");
  EXPECT_EQ(a->flagimage->sprite, "flag_2");

  a->InputField->SetText("Rowdy");
  ASSERT_TRUE(f.Tap(kContinue));
  EXPECT_FALSE(f.Shown(kPanel));
  EXPECT_EQ(keys::name.Get(f.store()), "Rowdy");
  EXPECT_EQ(keys::open.Get(f.store()), 1);
  EXPECT_EQ(keys::avatar1.Get(f.store()), 1);
  // Valid until the next load rebuilds the menu, so the checks after that load go through the
  // instance again.
  mainmenu* badge = mainmenu::instance.Get();
  EXPECT_EQ(badge->nameText->text, "Rowdy");
  EXPECT_EQ(badge->CharctImg->sprite, "avatar_2");
  EXPECT_EQ(badge->flagimage->sprite, "flag_2");

  // The next start: the badge shows the stored profile, the panel the stored choices.
  f.Load(scene_names::MainMenu);
  EXPECT_EQ(mainmenu::instance->nameText->text, "Rowdy");
  ASSERT_TRUE(f.Tap(kBadge));
  // The ticks and the greeting come from the stored indices here, as nothing was tapped in this
  // panel yet. Avatar0 must have lost its tick, or two avatars would look chosen.
  EXPECT_TRUE(f.Shown("MenuCanvas/ProfilePanel/Avatar2/Tick"));
  EXPECT_TRUE(f.Shown("MenuCanvas/ProfilePanel/Flag2/Tick"));
  EXPECT_TRUE(f.Shown("MenuCanvas/ProfilePanel/Greeting2"));
  EXPECT_FALSE(f.Shown("MenuCanvas/ProfilePanel/Avatar0/Tick"));
}

// Empty and blank names fall back to "Player", inner spaces are kept, and longer names are cut to
// 16 characters, counted as characters and not as bytes.
TEST(Profile, TheNameIsKeptAsTypedWithinItsLimit) {
  struct Case {
    std::string typed, stored;
  };
  // Sixteen letters of two bytes each, 32 bytes in all. The case built from it adds two more
  // letters, and the 18 must be cut back to these 16; a limit of 16 bytes would keep just 8.
  const std::string accents16 = [] {
    std::string s;
    for (int i = 0; i < 16; ++i) s += "\xC3\xA9";  // é
    return s;
  }();
  const Case cases[] = {
      {"", "Player"},
      {"   ", "Player"},
      {"Max Power", "Max Power"},
      {std::string(40, 'x'), std::string(16, 'x')},
      {"\xE5\x8A\x9B\xE5\xA3\xAB Jos\xC3\xA9", "\xE5\x8A\x9B\xE5\xA3\xAB Jos\xC3\xA9"},
      {accents16 + "\xC3\xA9\xC3\xA9", accents16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new flow for each case, so a name stored by one case cannot show up in the next.
    MenuFlow f;
    f.Load(scene_names::MainMenu);
    ASSERT_TRUE(f.Tap(kBadge));
    ProfileAvatar(f)->InputField->SetText(c.typed);
    ASSERT_TRUE(f.Tap(kContinue));
    EXPECT_EQ(keys::name.Get(f.store()), c.stored);
    EXPECT_EQ(mainmenu::instance->nameText->text, c.stored);
  }
}

TEST(Profile, ChoicesOutsideTheListsAreRefused) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  ASSERT_TRUE(f.Tap(kBadge));
  Avatar* a = ProfileAvatar(f);
  // Both calls go straight to the handlers, since no button carries such an index. Has tells a key
  // that was not written from one holding its default.
  a->GetCharct(9);
  a->GetFlag(-1);
  EXPECT_FALSE(keys::avatar.Has(f.store()));
  EXPECT_FALSE(keys::flag.Has(f.store()));
  // A stored index past the pictures leaves the badge's picture as it was.
  keys::avatar.Set(f.store(), 50);
  mainmenu::instance->characterCheck();
  // The badge takes over the stored number as it is; the picture lookup is what ignores it, so the
  // sprite from the load remains.
  EXPECT_EQ(mainmenu::instance->charactNo, 50);
  EXPECT_EQ(mainmenu::instance->CharctImg->sprite, "avatar_0");
}

}  // namespace
}  // namespace grapplore::test
