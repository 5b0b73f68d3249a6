// The home screen: what the first start writes (once), the balance, the music and sound
// switches with the menu music object, the exit dialog, the ways on, and settings that outlast
// a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "common/keys.h"
#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "progress/main_menus.h"
#include "tests/support/menu_flow.h"

namespace grapplore::test {
namespace {

namespace mp = menu_paths;

// Counts starts, not whether music is playing now: music carried through a reload leaves it at 1,
// and switching off and on again raises it.
int MenuMusicPlays(MenuFlow& f) {
  return f.engine().GetSystem<gp::AudioSystem>().recorder()->Count("menu_music");
}
// Null when no music object is active, which the tests use as the sign that it has left.
gp::GameObject* MenuMusic(MenuFlow& f) {
  return f.engine().FindWithTag("MainMenuSound");
}
// Usable only while the main menu scene is loaded, since the object found is used without a check.
bool EffectsOn(MenuFlow& f) {
  return f.engine().Find("MainMenu/Sound")->GetComponent<gp::AudioSource>()->enabled();
}

// Visits the menu twice on one store. The first visit must fill in the starting values, and the
// second must leave alone what the player has changed since.
TEST(MainMenus, TheFirstStartWritesPricesCoinsAndSettingsOnce) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  gp::Store& s = f.store();
  EXPECT_EQ(keys::FirstUser.Get(s), 1);
  // An entry with no key name has no price in the store to compare, so it is skipped.
  for (const WrestlerPrice& w : kWrestlerPrices)
    if (!w.key.name.empty()) {
      EXPECT_EQ(w.key.Get(s), w.listPrice) << w.key.name;
    }
  EXPECT_EQ(keys::Coin.Get(s), 500);
  // Records that the starting coins were handed out; it stays 0 for a player who already had a
  // balance.
  EXPECT_EQ(keys::CoinGive.Get(s), 1);
  EXPECT_EQ(keys::Music.Get(s), "On");
  EXPECT_EQ(keys::Sound.Get(s), "On");
  // A number under a key of its own, apart from the "On" text that keys::Music holds.
  EXPECT_EQ(keys::music.Get(s), 1);
  EXPECT_EQ(f.engine().Find(mp::kMenuBalance)->GetComponent<gp::Text>()->text, " 500");
  // Spawned before the settings had their first value, the music starts on its own first frame.
  f.h.StepFrames(1);
  ASSERT_NE(MenuMusic(f), nullptr);
  EXPECT_TRUE(MenuMusic(f)->GetComponent<gp::AudioSource>()->isPlaying());
  EXPECT_EQ(MenuMusicPlays(f), 1);
  EXPECT_TRUE(EffectsOn(f));
  EXPECT_FALSE(f.Shown(mp::kSettingsPanel));
  EXPECT_FALSE(f.Shown(mp::kExitPanel));

  // A wrestler bought, the coins spent to 0: a second visit refills and re-prices nothing.
  keys::Coin.Set(s, 0);
  // A stored price of 0 means owned, so writing the list price again would take the wrestler away.
  kWrestlerPrices[1].key.Set(s, 0);
  f.Load(scene_names::MainMenu);
  EXPECT_EQ(keys::Coin.Get(s), 0);
  EXPECT_EQ(kWrestlerPrices[1].key.Get(s), 0);
  EXPECT_EQ(kWrestlerPrices[2].key.Get(s), 1500);
  EXPECT_EQ(MenuMusicPlays(f), 1) << "the music carried over keeps playing";
}

TEST(MainMenus, AStoredBalanceIsKeptAndShown) {
  MenuFlow f;
  // Stored before the menu has ever loaded, so the first start finds coins already there.
  keys::Coin.Set(f.store(), 1234);
  f.Load(scene_names::MainMenu);
  EXPECT_EQ(keys::Coin.Get(f.store()), 1234);
  EXPECT_EQ(keys::CoinGive.Get(f.store()), 0) << "nothing was given";
  keys::Coin.Set(f.store(), 99);
  // One frame is enough for the label to follow the store; the scene is not loaded again.
  f.h.StepFrames(1);
  EXPECT_EQ(f.engine().Find(mp::kMenuBalance)->GetComponent<gp::Text>()->text, " 99");
}

TEST(MainMenus, TheSwitchesDriveTheMenuMusicAndTheEffects) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  ASSERT_TRUE(f.Tap(mp::kMenuSettings));
  ASSERT_TRUE(f.Shown(mp::kSettingsPanel));
  // Each button is named for what it does, not for the present state: while the music is on, the
  // "off" button is the one shown.
  EXPECT_TRUE(f.Shown(mp::kMusicOff));
  EXPECT_FALSE(f.Shown(mp::kMusicOn));
  EXPECT_TRUE(f.Shown(mp::kSoundOff));
  EXPECT_FALSE(f.Shown(mp::kSoundOn));

  ASSERT_TRUE(f.Tap(mp::kMusicOff));
  f.h.StepFrames(1);
  EXPECT_EQ(keys::Music.Get(f.store()), "Off");
  // Switching off removes the object rather than muting it, so switching on has to spawn another
  // and start the track again.
  EXPECT_EQ(MenuMusic(f), nullptr) << "the music object leaves";
  EXPECT_TRUE(f.Shown(mp::kMusicOn));
  EXPECT_FALSE(f.Shown(mp::kMusicOff));

  ASSERT_TRUE(f.Tap(mp::kMusicOn));
  EXPECT_EQ(keys::Music.Get(f.store()), "On");
  ASSERT_NE(MenuMusic(f), nullptr) << "a new one is spawned";
  // The first start came with the menu and the second with the new object.
  EXPECT_EQ(MenuMusicPlays(f), 2);
  EXPECT_TRUE(f.Shown(mp::kMusicOff));

  ASSERT_TRUE(f.Tap(mp::kSoundOff));
  EXPECT_EQ(keys::Sound.Get(f.store()), "Off");
  // Unlike the music, the effects keep their object and only have its source disabled.
  EXPECT_FALSE(EffectsOn(f));
  EXPECT_TRUE(f.Shown(mp::kSoundOn));
  ASSERT_TRUE(f.Tap(mp::kSoundOn));
  EXPECT_EQ(keys::Sound.Get(f.store()), "On");
  EXPECT_TRUE(EffectsOn(f));

  ASSERT_TRUE(f.Tap(mp::kSettingsBack));
  EXPECT_FALSE(f.Shown(mp::kSettingsPanel));
}

// The menu starts with both settings on, so the buttons and the effects must still show that state
// after the odd values arrive.
TEST(MainMenus, ASettingOtherThanOnOrOffLeavesTheSwitchesAsTheyAre) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  ASSERT_TRUE(f.Tap(mp::kMenuSettings));
  keys::Music.Set(f.store(), "Loud");
  keys::Sound.Set(f.store(), "");
  f.h.StepFrames(2);
  EXPECT_TRUE(f.Shown(mp::kMusicOff));
  EXPECT_FALSE(f.Shown(mp::kMusicOn));
  EXPECT_TRUE(f.Shown(mp::kSoundOff));
  EXPECT_TRUE(EffectsOn(f));
}

TEST(MainMenus, MusicAndSoundSwitchedOffStayOffAcrossARestart) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("grapplore_menus_" + std::to_string(::getpid()) + "_restart");
  // Clears what an earlier run with the same id may have left, so the first flow really is a first
  // start.
  std::filesystem::remove_all(dir);
  {
    // The block ends this flow, and with it the engine using the store, before the second one
    // opens the same directory.
    MenuFlow f;
    // Set before the scene loads, so that the first start's values and the taps all go to the
    // file.
    f.engine().SetStore(gp::OpenSqliteStore(dir));
    f.Load(scene_names::MainMenu);
    ASSERT_TRUE(f.Tap(mp::kMenuSettings));
    ASSERT_TRUE(f.Tap(mp::kMusicOff));
    ASSERT_TRUE(f.Tap(mp::kSoundOff));
  }
  {
    MenuFlow f;
    // The same directory with a new engine: only what was written to disk can carry the settings
    // across.
    f.engine().SetStore(gp::OpenSqliteStore(dir));
    f.Load(scene_names::MainMenu);
    f.h.StepFrames(2);
    EXPECT_EQ(keys::Music.Get(f.store()), "Off");
    EXPECT_EQ(keys::Sound.Get(f.store()), "Off");
    EXPECT_EQ(MenuMusic(f), nullptr);
    // Checked as well as the missing object, since music that started and was then removed would
    // still have been heard for a moment.
    EXPECT_EQ(MenuMusicPlays(f), 0) << "a switched-off menu never sounds";
    EXPECT_FALSE(EffectsOn(f));
    ASSERT_TRUE(f.Tap(mp::kMenuSettings));
    EXPECT_TRUE(f.Shown(mp::kMusicOn));
    EXPECT_TRUE(f.Shown(mp::kSoundOn));
  }
  std::filesystem::remove_all(dir);
}

TEST(MainMenus, TheExitDialogQuitsWithBothSettingsOnOrClosesAgain) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  // Both are switched off first, so finding them on at the end shows that leaving wrote them.
  keys::Music.Set(f.store(), "Off");
  keys::Sound.Set(f.store(), "Off");
  ASSERT_TRUE(f.Tap(mp::kMenuExit));
  ASSERT_TRUE(f.Shown(mp::kExitPanel));
  EXPECT_FALSE(f.Shown(mp::kExitPopUp));
  ASSERT_TRUE(f.Tap(mp::kExitMoreGames));
  EXPECT_TRUE(f.Shown(mp::kExitPopUp));
  ASSERT_TRUE(f.Tap(mp::kExitNo));
  EXPECT_FALSE(f.Shown(mp::kExitPanel));
  // Checked after "No", so that the later true can only come from "Yes".
  EXPECT_FALSE(f.engine().quitRequested());

  ASSERT_TRUE(f.Tap(mp::kMenuExit));
  // Opens the dialog a second time, because a pop-up left active inside the closed panel would
  // only be seen now.
  EXPECT_FALSE(f.Shown(mp::kExitPopUp)) << "closing hid the pop-up too";
  ASSERT_TRUE(f.Tap(mp::kExitYes));
  EXPECT_TRUE(f.engine().quitRequested());
  EXPECT_EQ(keys::Music.Get(f.store()), "On");
  EXPECT_EQ(keys::Sound.Get(f.store()), "On");
}

TEST(MainMenus, PlayAndModesLeadOnAndTheBackKeyAsksToLeave) {
  struct Case {
    std::string_view tap;
    std::string_view scene;
  };
  for (const Case& c : {Case{mp::kMenuPlay, scene_names::CharacterSelection},
                        Case{mp::kMenuModes, scene_names::ModesSelection}}) {
    SCOPED_TRACE(c.tap);
    MenuFlow f;
    f.Load(scene_names::MainMenu);
    ASSERT_TRUE(f.TapAndSettle(c.tap));
    EXPECT_EQ(f.scene(), c.scene);
    if (c.tap == mp::kMenuPlay) {
      const auto events =
          f.engine().GetSystem<gp::Analytics>().recorder()->Named("Start_btn_click");
      // Stops the test before events[0] is read from an empty list, and also fails if one tap were
      // reported twice.
      ASSERT_EQ(events.size(), 1u);
      const gp::AnalyticsEvent* event = events[0];
      ASSERT_NE(event->Find("Home"), nullptr);
      EXPECT_EQ(std::get<std::string>(event->Find("Home")->value), "Start_Button");
    }
  }

  MenuFlow f;
  // Gives build index 0 a real scene, so that a back key that started the game over would show as
  // a change of scene.
  f.engine().RegisterScene(std::string(scene_names::Splash), 0,
                           [](gp::Engine& e) { e.CreateObject("Splash"); });
  f.Load(scene_names::MainMenu);
  auto& input = f.engine().GetSystem<gp::Input>();
  // Held down over both frames and then let go, as a real key press would be.
  input.SetKey("escape", true);
  f.h.StepFrames(2);
  input.SetKey("escape", false);
  EXPECT_EQ(f.scene(), scene_names::MainMenu) << "the back key never starts the game over";
  EXPECT_TRUE(f.Shown(menu_paths::kExitPanel));
}

TEST(MainMenus, AWatchedVideoPaysFiveHundred) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  // Calls the reward handler directly, with no advert shown.
  f.engine().Find("MainMenu")->GetComponent<MainMenus>()->OnRewardedCompleted();
  // The 500 coins of the first start plus 500 for the video.
  EXPECT_EQ(keys::Coin.Get(f.store()), 1000);
}

}  // namespace
}  // namespace grapplore::test
