// Golden pictures of every screen a player meets outside the fight: the start-up (splash,
// privacy notice, the no-internet panel), the menus and their panels, the loading screen, and
// the pre-fight steps with the pause panel. Each run takes its pictures along one script, as a
// player passes the screens, and every picture is held to its golden.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/window_fixture.h"
#include "tests/services/loopback.h"

namespace grapplore::test {
namespace {

struct Picture {
  const char* golden;  // tests/render/golden/<golden>.png
  const char* before;  // the script lines that lead to it from the previous picture
};

std::filesystem::path Shot(const std::string& name) {
  return OutputDir() / (name + "-shot.png");
}

// Plays `pictures` one after the other in one run and holds each screenshot to its golden.
void Walk(GameRun& run, const std::string& setup, const std::vector<Picture>& pictures) {
  if (!run.ok()) GTEST_SKIP() << "no offscreen OpenGL 3.3 here";
  std::string script = setup;
  for (const Picture& p : pictures)
    script += "\n" + std::string(p.before) + "\nscreenshot \"" + Shot(p.golden).string() + "\"\n";
  ASSERT_EQ(run.Run(script), "");
  for (const Picture& p : pictures) EXPECT_TRUE(MatchesGolden(p.golden, Shot(p.golden)));
}

TEST(RenderGolden, MenuScreensAndTheirPanels) {
  GameRun run(true);
  Walk(run, "",
       {
           {"main_menu_profile", R"(
scene "MainMenu"
seconds 1
click "MenuCanvas/Profile"
seconds 1)"},
           {"main_menu_settings", R"(
click "MenuCanvas/ProfilePanel/Continue"
click "MenuCanvas/Settings"
seconds 1)"},
           // The wrestler on show stands between the screen's backdrop and its buttons.
           {"character_selection", R"(
scene "Character Selection"
seconds 2)"},
           {"modes_selection", R"(
scene "Modes Selection"
seconds 1)"},
           {"level_selection", R"(
scene "Level Selection"
seconds 1)"},
           {"loading", R"(
scene "Loading"
seconds 0.5)"},
       });
}

TEST(RenderGolden, StartUpOffline) {
  GameRun run(true);
  Walk(run, "network none\n",
       {
           {"splash", "seconds 1"},
           // The connectivity guard's panel holds the game over the privacy notice.
           {"no_internet", "seconds 7"},
       });
}

TEST(RenderGolden, PrivacyNotice) {
  LoopbackServer server;
  server.Answer("/generate_204", 204);
  server.Answer("/rc.json", 200, "{}", "application/json");
  const auto settings = OutputDir() / "privacy_notice_settings.json";
  std::filesystem::create_directories(OutputDir());
  std::ofstream(settings) << R"({"network": {"reachability": "online"},
    "connectivity": {"probeUrlPrimary": ")"
                          << server.Url("/generate_204") << R"(", "probeUrlFallback": ""},
    "remoteConfig": {"url": ")"
                          << server.Url("/rc.json") << R"("}})";
  GameRun run(true, 480, 270, 1, settings);
  Walk(run, "", {{"privacy_notice", "seconds 7"}});
}

TEST(RenderGolden, PreFightStepsAndThePausePanel) {
  GameRun run(true);
  Walk(run, std::string(kLevelOneSetup) + R"(
scene "GamePlay"
seconds 6
click "Intro/ObjectiveCanvas/ObjectivePanel/OK"
click "PreFight/FightCanvas/LineUp/Entrances")",
       {
           {"pre_fight_styles", "seconds 1"},
           {"pre_fight_loadout", R"(
click "PreFight/FightCanvas/Styles/Select"
click "PreFight/FightCanvas/LetsFight/Loadout/Combo2"
seconds 1)"},
           {"dance_entrance", R"(
click "PreFight/FightCanvas/LetsFight/Fight"
seconds 3)"},
           {"pause_panel", R"(
click "PreFight/DanceEntrance/Canvas/Skip"
seconds 6
click "Gameplay/HUD/Pause"
frames 3)"},
       });
}

}  // namespace
}  // namespace grapplore::test
