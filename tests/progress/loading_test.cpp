// The "Loading" scene: its bar, the hand-over to the match after 3 s, and the menu music object
// it carries over or starts, which survives loads and removes itself in the match.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/image.h"
#include "progress/main_menu.h"
#include "progress/main_menu_sound.h"
#include "scenes/scenes.h"
#include "tests/support/headless.h"

namespace grapplore::test {
namespace {

class LoadingFlow {
 public:
  LoadingFlow() {
    gp::Engine& e = h.engine();
    e.RegisterScene(std::string(scene_names::Loading), kLoadingBuildIndex, BuildLoading);
    e.RegisterScene(std::string(scene_names::GamePlay), kGamePlayBuildIndex,
                    [](gp::Engine& en) { en.CreateObject("Ring"); });
    e.RegisterScene(std::string(scene_names::MainMenu), BuildIndexOf(scene_names::MainMenu),
                    [](gp::Engine& en) { en.CreateObject("Menu"); });
  }

  void Load(std::string_view scene) {
    h.engine().LoadScene(scene);
    h.StepFrames(2);  // built, then its first frame
  }
  gp::Store& store() { return h.engine().Prefs(); }
  const std::string& scene() { return h.engine().activeSceneName(); }
  std::vector<gp::GameObject*> MenuMusic() {
    return h.engine().FindGameObjectsWithTag("MainMenuSound");
  }
  /// Menu music objects that still exist, active or not (the template of a "Loading" scene too).
  int MenuMusicObjects() {
    int n = 0;
    for (gp::GameObject* o : h.engine().AllObjects())
      if (o->GetComponent<MainMenuSound>()) ++n;
    return n;
  }
  // Counts starts since the engine was made, over all scenes, so music that merely continues
  // leaves it unchanged.
  int MusicPlays() {
    return h.engine().GetSystem<gp::AudioSystem>().recorder()->Count("menu_music");
  }

  gp::test::Headless h;
};

TEST(Loading, TheBarFillsAQuarterASecondAndTheMatchFollowsAfterThreeSeconds) {
  LoadingFlow f;
  // A stopped clock, as a paused match might leave behind. The scene has to set it back to 1, or
  // neither the bar nor the hand-over would move.
  f.h.engine().Time().SetTimeScale(0.f);
  f.Load(scene_names::Loading);
  EXPECT_FLOAT_EQ(f.h.engine().Time().timeScale(), 1.f);
  gp::Image* bar = f.h.engine().Find("LoadingCanvas/BarFrame/BarFill")->GetComponent<gp::Image>();
  ASSERT_NE(bar, nullptr);
  f.h.StepSeconds(2.0);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.01f);
  f.h.StepSeconds(0.9);
  EXPECT_EQ(f.scene(), scene_names::Loading);
  // 2.9 s at a quarter a second is 0.725. The tolerance also takes in the frames Load has already
  // stepped.
  EXPECT_NEAR(bar->fillAmount(), 0.73f, 0.01f);
  // Brings the total to 3.05 s, just past the hand-over.
  f.h.StepSeconds(0.15);
  EXPECT_EQ(f.scene(), scene_names::GamePlay);
}

TEST(Loading, MenuMusicAndEffectsFollowTheirSettings) {
  struct Case {
    // An empty optional leaves the key out of the store altogether.
    std::optional<std::string> music, sound;
    bool musicSounds;  // the menu music object stays and plays
    bool musicStays;   // it exists after the first frames
    bool effectsOn;
  };
  const std::vector<Case> cases = {
      {"On", "On", true, true, true},
      {"Off", "On", false, false, true},
      {std::nullopt, "Off", false, true, false},  // neither on nor off: left as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music.value_or("<missing>"));
    // A new engine and store for each case, so no setting or play count carries over.
    LoadingFlow f;
    if (c.music) keys::Music.Set(f.store(), *c.music);
    if (c.sound) keys::Sound.Set(f.store(), *c.sound);
    f.Load(scene_names::Loading);
    f.h.StepFrames(2);
    const auto active = f.MenuMusic();
    ASSERT_EQ(active.size(), c.musicStays ? 1u : 0u);
    if (c.musicStays) {
      EXPECT_EQ(active[0]->transform().parent(), nullptr) << "spawned as a root";
      // With the music setting missing the object stays but its source is disabled, which is why
      // staying and sounding are separate columns.
      EXPECT_EQ(active[0]->GetComponent<gp::AudioSource>()->enabled(), c.musicSounds);
    } else {
      EXPECT_EQ(f.MenuMusicObjects(), 1) << "only the scene's template is left";
    }
    EXPECT_EQ(f.MusicPlays(), c.musicSounds ? 1 : 0);
    EXPECT_EQ(f.h.engine().Find("Loading/Sound")->GetComponent<gp::AudioSource>()->enabled(),
              c.effectsOn);

    f.h.StepSeconds(3.0);
    ASSERT_EQ(f.scene(), scene_names::GamePlay);
    f.h.StepFrames(2);
    EXPECT_TRUE(f.MenuMusic().empty());
    // The template goes with its scene, and the spawned object, which outlives the scene, removes
    // itself.
    EXPECT_EQ(f.MenuMusicObjects(), 0) << "the match removes the menu music";
  }
}

TEST(Loading, TheMenuMusicSurvivesMenuLoadsAndIsNotDuplicated) {
  LoadingFlow f;
  keys::Music.Set(f.store(), "On");
  f.Load(scene_names::Loading);
  const auto first = f.MenuMusic();
  ASSERT_EQ(first.size(), 1u);
  // Turns false once the object is destroyed, which the last check relies on. The plain pointer in
  // the list could not tell.
  const gp::Ref<gp::GameObject> music(first[0]);

  f.Load(scene_names::MainMenu);
  f.h.StepFrames(2);
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->activeInHierarchy());
  // The template left with the first "Loading" scene, so just the carried-over object counts.
  EXPECT_EQ(f.MenuMusicObjects(), 1);

  f.Load(scene_names::Loading);
  f.h.StepFrames(2);
  ASSERT_EQ(f.MenuMusic().size(), 1u);
  EXPECT_EQ(f.MenuMusic()[0], music.Get()) << "the one carried over is kept";
  EXPECT_EQ(f.MusicPlays(), 1) << "and keeps playing rather than starting again";
  EXPECT_EQ(f.MenuMusicObjects(), 2) << "it and this scene's template";

  f.h.StepSeconds(3.2);
  EXPECT_EQ(f.scene(), scene_names::GamePlay);
  EXPECT_FALSE(music);
}

TEST(Loading, MusicSwitchedOffRemovesTheObjectAndOnAgainSpawnsANewOne) {
  LoadingFlow f;
  keys::Music.Set(f.store(), "On");
  f.Load(scene_names::Loading);
  f.Load(scene_names::MainMenu);
  // at() throws on an empty list, so missing music fails the test here instead of reading past the
  // end.
  const gp::Ref<gp::GameObject> music(f.MenuMusic().at(0));

  keys::Music.Set(f.store(), "Off");
  // Nothing is loaded in between: the object itself notices the changed setting while it lives.
  f.h.StepFrames(2);
  EXPECT_TRUE(f.MenuMusic().empty());
  EXPECT_FALSE(music) << "an object that can never run again is not kept";
  EXPECT_EQ(f.MenuMusicObjects(), 0);

  keys::Music.Set(f.store(), "On");
  f.Load(scene_names::Loading);
  ASSERT_EQ(f.MenuMusic().size(), 1u);
  EXPECT_TRUE(f.MenuMusic()[0]->GetComponent<gp::AudioSource>()->enabled());
  // One start for the removed object and one for its replacement.
  EXPECT_EQ(f.MusicPlays(), 2);
}

}  // namespace
}  // namespace grapplore::test
