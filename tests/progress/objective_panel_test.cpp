// The objective panel and the switch into the pre-fight screen on a small scene: the typing and
// when OK becomes usable, the objective a level shows, the crowd rule of the device, the partner
// draw and the sound setting.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "common/keys.h"
#include "moves/level_selection.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/services/system_info.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "progress/objective_panel.h"
#include "progress/on_start.h"
#include "scenes/kit.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

// Builds the objective screen for one level. The number of pictures sets how many wrestlers the
// partner draw can choose from, and the default objectives are four entries, the second exactly
// ten characters long so that the typing times come out round.
struct Panel {
  explicit Panel(int level, int pictures = 10,
                 std::vector<std::string> objectives = {"entry zero", "0123456789", "entry two",
                                                        "entry three"})
      : h(3) {
    // The settings go in before the scene loads, because the panel picks its text from the level
    // during loading: the tests read textToWrite right after construction.
    keys::E_LevelNumber.Set(h.engine().Prefs(), level);
    keys::Sound.Set(h.engine().Prefs(), "On");
    h.LoadScene("Objective", [&](gp::Engine& e) {
      kit::Kit b(e);
      b.Obj("EventSystem")->AddComponent<gp::EventSystem>();
      // Kept inactive; it is here for its list of pictures, whose length bounds the draw.
      setup = b.Obj("Setup", nullptr, false)->AddComponent<LevelSelection>();
      for (int i = 0; i < pictures; ++i) setup->playerImages.push_back("w" + std::to_string(i));
      camera = b.Obj("IntroCamera");
      // Starts inactive while the intro camera starts active, the reverse of what OK must leave
      // behind.
      preFight = b.Obj("PreFight", nullptr, false);
      crowd = b.Obj("Crowd", nullptr, false);
      effects = b.Obj("Effects")->AddComponent<gp::AudioSource>();
      gp::GameObject* canvas = b.Obj("Canvas");
      canvas->AddComponent<gp::Canvas>();
      gp::GameObject* p = b.Widget("Panel", canvas, kit::kScreen);
      // With playing on awake turned off, the typing clip is counted only when the panel itself
      // plays it.
      p->AddComponent<gp::AudioSource>()->playOnAwake = false;
      panel = p->AddComponent<ObjectivePanel>();
      panel->objectives = objectives;
      panel->typingSound = b.Clip("typing", 0.05f);
      panel->displayText = b.Label("Text", p, {kit::kCentre, {0, 100}, {1200, 100}});
      // The button finds its handler by the name given here, so renaming OnClickOkay means
      // changing this string too.
      panel->okBtnObjectivePanel =
          b.Button("OK", p, {kit::kCentre, {0, -200}, {300, 100}}, "ok", panel, "OnClickOkay");
      start = b.Obj("OnStart")->AddComponent<OnStart>();
      start->camera = camera;
      start->gameplay = preFight;
      start->crowd = crowd;
      start->sound = &effects->gameObject();
      start->levelSelection = setup;
      // Linked last, because the OnStart object is created only after the panel.
      panel->onStart = start;
    });
  }
  bool OkUsable() const { return panel->okBtnObjectivePanel->IsInteractable(); }
  const std::string& Shown() const { return panel->displayText->text; }

  gp::test::Headless h;
  // These pointers are borrowed from the scene inside h and stay valid only while it is loaded.
  ObjectivePanel* panel = nullptr;
  OnStart* start = nullptr;
  LevelSelection* setup = nullptr;
  gp::GameObject *camera = nullptr, *preFight = nullptr, *crowd = nullptr;
  gp::AudioSource* effects = nullptr;
};

TEST(ObjectivePanel, TenCharactersTypeInElevenHalfSecondStepsThenOkIsUsable) {
  Panel p(1);
  EXPECT_EQ(p.panel->textToWrite, "0123456789");
  // Five seconds shared by ten characters give 0.5 s each. The text grows by one character at the
  // end of each wait: empty at 0.25 s, one character at 0.75 s, all ten from 5.0 s. An eleventh
  // wait runs to 5.5 s before OK is usable.
  EXPECT_FLOAT_EQ(p.panel->timePerCharacter, 0.5f);
  EXPECT_FALSE(p.OkUsable());
  p.h.StepSeconds(0.25);
  EXPECT_EQ(p.Shown(), "");
  p.h.StepSeconds(0.5);
  EXPECT_EQ(p.Shown(), "0");
  p.h.StepSeconds(4.5);  // 5.25 s: the whole text shows, one wait still to run
  EXPECT_EQ(p.Shown(), "0123456789");
  EXPECT_FALSE(p.OkUsable());
  // A tap while it types does nothing.
  p.panel->okBtnObjectivePanel->Press();
  EXPECT_FALSE(p.preFight->activeSelf());
  p.h.StepSeconds(0.35);  // 5.6 s
  EXPECT_TRUE(p.OkUsable());
  // One sound for each of the eleven waits, not one for each of the ten characters.
  EXPECT_EQ(p.h.engine().GetSystem<gp::AudioSystem>().recorder()->Count("typing"), 11);
}

TEST(ObjectivePanel, EachLevelShowsItsEntryAndTheFirstTwoShareOne) {
  struct Case {
    int level;
    std::string text;
  };
  // Levels below 1 use entry 1, so 0 and -3 show the same text as 1, and entry 0 is shown by none
  // of these cases. From 1 on the level is the index itself; 9 lies past the four entries, which
  // gives an empty text and one log line, and OK must still become usable.
  for (const Case& c : {Case{0, "0123456789"}, Case{1, "0123456789"}, Case{2, "entry two"},
                        Case{3, "entry three"}, Case{9, ""}, Case{-3, "0123456789"}}) {
    SCOPED_TRACE(c.level);
    Panel p(c.level);
    EXPECT_EQ(p.panel->textToWrite, c.text);
    // About five seconds whatever the length: each wait ends on a frame.
    p.h.StepSeconds(5.9);
    EXPECT_EQ(p.Shown(), c.text);
    EXPECT_TRUE(p.OkUsable());
    if (c.text.empty()) {
      EXPECT_EQ(p.h.log().Count("no objective for level index 9"), 1);
    }
  }
}

TEST(ObjectivePanel, OkSwitchesFromTheIntroCameraToThePreFightObjects) {
  Panel p(1);
  // Set after loading but before the press, which is when the partner is drawn and stored.
  keys::PlayerID.Set(p.h.engine().Prefs(), 4);
  p.h.StepSeconds(5.6);
  p.panel->okBtnObjectivePanel->Press();
  EXPECT_FALSE(p.camera->activeSelf());
  EXPECT_TRUE(p.preFight->activeSelf());
  EXPECT_NE(keys::S_Player.Get(p.h.engine().Prefs()), 4);
  EXPECT_EQ(p.start->rand, keys::S_Player.Get(p.h.engine().Prefs()));
}

TEST(CrowdRule, SmallOrListedDevicesHideTheCrowd) {
  struct Case {
    int memoryMB;
    const char* name;
    bool shown;
  };
  // The memory limit is inclusive: 1024 MB hides the crowd and 1025 shows it. Names are compared
  // exactly, including case, so "vivo y71" is not the listed "Vivo Y71". A memory of 0 doesn't
  // count as small.
  for (const Case& c :
       {Case{1024, "Pixel 7", false}, Case{1025, "Pixel 7", true}, Case{512, "Pixel 7", false},
        Case{4096, "Vivo Y71", false}, Case{4096, "Infinix HOT 6X", false},
        Case{4096, "Vivo vivo 1820", false}, Case{4096, "vivo y71", true}, Case{0, "", true}}) {
    SCOPED_TRACE(std::to_string(c.memoryMB) + " " + c.name);
    EXPECT_EQ(OnStart::ShowsCrowd(c.memoryMB, c.name), c.shown);
    Panel p(1);
    p.h.engine().GetSystem<gp::SystemInfo>().Configure(
        nlohmann::json{{"device", {{"memoryMB", c.memoryMB}, {"name", c.name}}}});
    // The crowd starts in the opposite state to the one expected, so the call has to switch it on
    // as well as off; doing nothing would fail.
    p.crowd->SetActive(!c.shown);
    p.start->TurnOnObjectiveDone();
    if (c.memoryMB > 0) {
      EXPECT_EQ(p.crowd->activeSelf(), c.shown);
    }
  }
}

TEST(PartnerDraw, NeverThePlayersWrestlerAndEveryOtherOneInTime) {
  struct Case {
    int level;
    int playerID;
    int never;  // the wrestler who plays
  };
  // Level index 3 forces wrestler 4 whatever is stored; a stored id outside the roster plays as 0.
  for (const Case& c : {Case{1, 2, 2}, Case{3, 7, 4}, Case{1, 42, 0}, Case{1, -5, 0}}) {
    // Joins both numbers into one label for a failure message: level 3 with player 7 reads 307,
    // level 1 with player -5 reads 95.
    SCOPED_TRACE(c.level * 100 + c.playerID);
    Panel p(c.level);
    gp::Store& s = p.h.engine().Prefs();
    keys::PlayerID.Set(s, c.playerID);
    std::set<int> drawn;
    // With nine partners equally likely, the chance of one given partner being absent from 300
    // draws is (8/9)^300, far below one in a billion, so the count of nine below is a dependable
    // check.
    for (int i = 0; i < 300; ++i) {
      p.start->RandomGenerator();
      const int partner = keys::S_Player.Get(s);
      ASSERT_NE(partner, c.never);
      ASSERT_GE(partner, 0);
      ASSERT_LT(partner, 10);
      drawn.insert(partner);
    }
    EXPECT_EQ(drawn.size(), 9u);
  }
}

TEST(PartnerDraw, ARosterOfOnePictureLeavesThePartnerAsItWas) {
  Panel p(1, 1);
  // With a single picture the only wrestler is the player, so nobody is left to draw. The 6 stored
  // beforehand shows whether the call wrote anything.
  keys::S_Player.Set(p.h.engine().Prefs(), 6);
  p.start->RandomGenerator();
  EXPECT_EQ(keys::S_Player.Get(p.h.engine().Prefs()), 6);
  EXPECT_EQ(p.h.log().Count("no partner to draw"), 1);
}

TEST(OnStart, TheSoundSettingSwitchesTheEffectsSource) {
  for (const char* setting : {"On", "Off", ""}) {
    SCOPED_TRACE(setting);
    gp::test::Headless h(1);
    keys::Sound.Set(h.engine().Prefs(), setting);
    gp::AudioSource* effects = nullptr;
    h.LoadScene("Sound", [&](gp::Engine& e) {
      kit::Kit b(e);
      effects = b.Obj("Effects")->AddComponent<gp::AudioSource>();
      // Only the sound object is linked, so the setting must be applied even with the other fields
      // unset.
      b.Obj("OnStart")->AddComponent<OnStart>()->sound = &effects->gameObject();
    });
    h.StepFrames(1);
    // Of the settings tried, only the exact word On leaves the source enabled.
    EXPECT_EQ(effects->enabled(), std::string(setting) == "On");
  }
}

}  // namespace
}  // namespace grapplore
