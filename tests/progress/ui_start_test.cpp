// The panels at match start, the balance texts, pause and resume, the ways out of the match and
// the small handlers.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "platform/engine/log.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

// The store keeps a zero-based level and the text shows it plus one, so a stored 3 reads "LEVEL
// 4".
TEST(UiStart, PutsAScrambledSceneRightAndShowsTheLevelForTwoSeconds) {
  TestRing m({.scrambled = true});
  keys::E_LevelNumber.Set(m.store(), 3);
  // The clock is stopped before the match opens, so the scale of 1 read afterwards shows that
  // opening restarted it.
  m.clock().SetTimeScale(0.f);
  m.Open();
  UI& ui = m.ui();
  EXPECT_EQ(UI::ui_Intance.Get(), &ui);
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 1.f);
  for (gp::GameObject* panel :
       {ui.pausePanel.Get(), ui.winPanel.Get(), ui.failPanel.Get(), ui.ratePanel.Get(),
        &ui.Counter->gameObject(), ui.Coins_Img_To_Move.Get()}) {
    SCOPED_TRACE(panel->name());
    EXPECT_FALSE(panel->activeSelf());
  }
  for (const ObjRef& star : ui.fillStar) EXPECT_FALSE(star->activeSelf());
  EXPECT_TRUE(ui.pauseBtn->activeSelf());
  EXPECT_EQ(m.Text(ui.level_no_text), "LEVEL  4");

  // The two steps bracket the two seconds: at 1.9 s the text must still be there, at 2.1 s it must
  // be gone.
  m.h.StepSeconds(1.9);
  EXPECT_EQ(m.Text(ui.level_no_text), "LEVEL  4");
  m.h.StepSeconds(0.2);
  EXPECT_EQ(m.Text(ui.level_no_text), "");
}

TEST(UiStart, ALevelOutsideTheLadderShowsAsItsNearestEnd) {
  // The stored level is held to 0..24 before one is added: 24 and INT_MAX both give 25, -1 and
  // INT_MIN both give 1. INT_MAX also guards the order of the two steps, since adding one first
  // would overflow a signed int.
  const std::pair<int, int> cases[] = {{0, 1}, {24, 25}, {INT_MAX, 25}, {-1, 1}, {INT_MIN, 1}};
  for (const auto& [stored, shown] : cases) {
    SCOPED_TRACE(stored);
    TestRing m;
    keys::E_LevelNumber.Set(m.store(), stored);
    m.Open();
    EXPECT_EQ(m.Text(m.ui().level_no_text), "LEVEL  " + std::to_string(shown));
    // The analytics name has to use the same clamped number as the text. The assertion that events
    // exist stops the test before element 0 of an empty list is read.
    m.ui().onFail();
    ASSERT_FALSE(m.analytics().events().empty());
    EXPECT_EQ(m.analytics().events()[0].name, "failed_level_no_" + std::to_string(shown));
  }
}

TEST(UiStart, AnotherLivePanelsInstanceKeepsItsRegistration) {
  TestRing m;
  m.Open();
  UI* first = &m.ui();
  gp::GameObject* second = m.engine().CreateObject("SecondUI");
  second->AddComponent<UI>();
  // The frames give the second instance time to start, which is when it could have taken over the
  // registration.
  m.h.StepFrames(2);
  EXPECT_EQ(UI::ui_Intance.Get(), first);
}

TEST(UiStart, MusicAndEffectsSourcesFollowTheirSettings) {
  struct Case {
    std::optional<std::string> music, sound;
    bool musicOn, soundOn;
  };
  // Only the exact text "On" enables a source. A missing key, "on" and "yes" all count as off.
  const std::vector<Case> cases = {
      {"On", "On", true, true},
      {"Off", "On", false, true},
      {"On", "Off", true, false},
      {std::nullopt, std::nullopt, false, false},  // before the menu ever ran
      {"on", "yes", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music.value_or("<missing>") + "/" + c.sound.value_or("<missing>"));
    TestRing m;
    // Both keys are deleted first, so that an empty optional really means a missing key, whatever
    // the ring has stored.
    keys::Music.Delete(m.store());
    keys::Sound.Delete(m.store());
    if (c.music) keys::Music.Set(m.store(), *c.music);
    if (c.sound) keys::Sound.Set(m.store(), *c.sound);
    m.Open();
    EXPECT_EQ(m.Source(m.ui().music)->enabled(), c.musicOn);
    EXPECT_EQ(m.Source(m.ui().sound)->enabled(), c.soundOn);
    // Tracks are counted by prefix, so any match_music clip counts. Checking the plays as well as
    // the enabled flag catches a track that was started before its source was disabled.
    int tracks = 0;
    for (const gp::AudioPlayback& p : m.audio().Plays())
      tracks += p.clip.starts_with("match_music");
    EXPECT_EQ(tracks, c.musicOn ? 1 : 0) << "a disabled track never sounds";
  }
}

TEST(UiBalance, TheThreeBalanceTextsFollowTheStoredCoinsEveryFrame) {
  TestRing m;
  keys::Coin.Set(m.store(), 800);
  m.Open();
  UI& ui = m.ui();
  for (const auto* t : {&ui.Upper_Text, &ui.Upper_Text_Failed, &ui.Upper_Text_Paused})
    EXPECT_EQ(m.Text(*t), " 800");
  // The new balance goes straight into the store without telling the panels, so the texts can only
  // be right a frame later if they read the key again.
  keys::Coin.Set(m.store(), 1234);
  m.h.StepFrames(1);
  for (const auto* t : {&ui.Upper_Text, &ui.Upper_Text_Failed, &ui.Upper_Text_Paused})
    EXPECT_EQ(m.Text(*t), " 1234");
}

TEST(UiPause, PauseHoldsTheClockUntilResumeWhichReappliesTheMusicSetting) {
  TestRing m;
  m.Open();
  UI& ui = m.ui();
  m.Press(paths::kPause);
  EXPECT_TRUE(m.Shown(ui.pausePanel.Get()));
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 0.f);
  EXPECT_TRUE(m.h.log().Contains("Pause panel opens"));
  EXPECT_EQ(m.audio().Count("panel_pop"), 1);

  // Something else restarting the clock while the panel is up is overruled the next frame.
  m.clock().SetTimeScale(1.f);
  m.h.StepFrames(1);
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 0.f);
  // The time is sampled only after the hold is back, because the clock was free for a moment and
  // may have moved on.
  const double heldAt = m.clock().time();
  m.h.StepSeconds(1.0);
  EXPECT_DOUBLE_EQ(m.clock().time(), heldAt);

  // The setting changes behind the open panel, so a disabled source after resuming shows that
  // resume reads the key again.
  keys::Music.Set(m.store(), "Off");
  m.Press(paths::kPauseResume);
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 1.f);
  EXPECT_FALSE(ui.pausePanel->activeSelf());
  EXPECT_FALSE(m.Source(ui.music)->enabled());
  // A frame-by-frame hold that outlived the panel would put the scale back to 0 during these
  // frames.
  m.h.StepFrames(5);
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 1.f);
  EXPECT_GT(m.clock().time(), heldAt);

  // The opposite change shows that resume can switch the source back on, not just off.
  keys::Music.Set(m.store(), "On");
  ui.OnPause();
  ui.onResume();
  EXPECT_TRUE(m.Source(ui.music)->enabled());
}

TEST(UiNavigation, EachWayOutLoadsItsSceneAndRestartsTheClockExceptModes) {
  struct Case {
    const char* method;
    std::string_view scene;
    float timeScaleAfterCall;
    int tovik;
  };
  // Restart is the only way out here that leaves tovik at 1, and Modes the only one that leaves
  // the clock as it found it.
  const std::vector<Case> cases = {
      {"onRestart", scene_names::Loading, 1.f, 1},
      {"onHome", scene_names::MainMenu, 1.f, 0},
      {"OnLevelScreen", scene_names::LevelSelection, 1.f, 0},
      {"Modes", scene_names::ModesSelection, 0.f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    TestRing m;
    m.Open();
    // Holding the clock by hand makes both outcomes visible: a restart reads 1, and being left
    // alone reads 0.
    m.clock().SetTimeScale(0.f);
    ASSERT_TRUE(m.ui().CallMethod(c.method));
    EXPECT_FLOAT_EQ(m.clock().timeScale(), c.timeScaleAfterCall);
    EXPECT_EQ(keys::tovik.Get(m.store()), c.tovik);
    m.h.StepFrames(1);
    EXPECT_EQ(m.scene(), c.scene);
  }
}

TEST(UiNavigation, TheFailPanelsButtonsAreWiredToTheirWaysOut) {
  struct Case {
    std::string_view button;
    std::string_view scene;
  };
  const std::vector<Case> cases = {
      {paths::kFailRestart, scene_names::Loading},
      {paths::kFailHome, scene_names::MainMenu},
      {paths::kFailLevels, scene_names::LevelSelection},
      {paths::kFailModes, scene_names::ModesSelection},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    TestRing m;
    m.Open();
    // These buttons belong to the fail panel, so it is opened first. Pressing them by path tests
    // the wiring, which calling the methods by name would miss.
    m.ui().onFail();
    m.Press(c.button);
    m.h.StepFrames(1);
    EXPECT_EQ(m.scene(), c.scene);
  }
}

TEST(UiNavigation, AMenuSceneThatIsNotThereLogsAnErrorAndTheMatchStays) {
  TestRing m({.menuScenes = false});
  m.Open();
  m.ui().onHome();
  m.h.StepFrames(1);
  EXPECT_EQ(m.scene(), scene_names::GamePlay);
  EXPECT_EQ(m.h.log().Count("'MainMenu' couldn't be loaded", spdlog::level::err), 1);
  EXPECT_NE(UI::ui_Intance.Get(), nullptr);
}

TEST(UiSmallHandlers, RewardHealthBarCongratulationsAndWait) {
  TestRing m;
  keys::Coin.Set(m.store(), 50);
  m.Open();
  UI& ui = m.ui();

  ui.OnRewardedCompleted();
  EXPECT_EQ(keys::Coin.Get(m.store()), 150);

  gp::Image* bar = m.engine().CreateObject("HealthFill")->AddComponent<gp::Image>();
  ui.healthImage = bar;
  // A hit of 250 leaves 0.75, so it costs 250/1000 of the bar, and a hit of 1000 leaves exactly 0.
  ASSERT_TRUE(ui.CallMethod("PlayerHealth", 250.f));
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.75f);
  ui.PlayerHealth(1000.f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.f);
  ui.healthImage = nullptr;
  ui.PlayerHealth(10.f);  // no bar wired: nothing to lower

  ui.CongratulationsPanel->SetActive(true);
  m.Press(paths::kCongratulationsBack);
  EXPECT_FALSE(ui.CongratulationsPanel->activeSelf());

  // Without this check, the disabled source after Wait could simply have been off from the start.
  ASSERT_TRUE(m.Source(ui.music)->enabled());
  ui.Wait();
  EXPECT_FALSE(m.Source(ui.music)->enabled());
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 0.f);
}

TEST(UiSmallHandlers, ThePopUpSoundPlaysAtThePanelsOnlyWithSoundOn) {
  for (const char* setting : {"On", "Off"}) {
    SCOPED_TRACE(setting);
    TestRing m;
    keys::Sound.Set(m.store(), setting);
    m.Open();
    // A position away from the origin tells a sound played at the panels from one played at a
    // default zero position.
    m.ui().transform().SetPosition({1.f, 2.f, 3.f});
    m.ui().PopUpSound();
    const auto plays = m.audio().Plays("panel_pop");
    // The conversion to std::string makes this compare characters; two plain char pointers would
    // compare addresses.
    if (std::string(setting) == "On") {
      ASSERT_EQ(plays.size(), 1u);
      EXPECT_TRUE(plays[0].oneShot);
      EXPECT_FLOAT_EQ(plays[0].volume, 1.f);
      EXPECT_FLOAT_EQ(plays[0].position.z, 3.f);
    } else {
      EXPECT_TRUE(plays.empty());
    }
  }
}

}  // namespace
}  // namespace grapplore::test
