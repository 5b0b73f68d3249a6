// The mode select: medium and hard locked for good, easy leading on to the level select, the
// highlight, and the menu music and effects following the settings.
#include <gtest/gtest.h>

#include "common/keys.h"
#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "platform/audio/audio_source.h"
#include "progress/mode_selection.h"
#include "tests/support/menu_flow.h"

namespace grapplore::test {
namespace {

namespace mp = menu_paths;

// Works only while the mode select is loaded. The pointer belongs to that scene, so fetch it again
// after a scene change.
ModeSelection* Screen(MenuFlow& f) {
  return f.engine().Find("ModesSelection")->GetComponent<ModeSelection>();
}
// Gives the index of the highlight only if exactly one is active, and -2 otherwise. With entries 0
// and 2 both active the count is 2 and the result -2; with none active it is -2 as well, so
// comparing with an index also proves that the others are hidden.
int Highlighted(MenuFlow& f) {
  int shown = -1, count = 0;
  const auto& selector = Screen(f)->selector;
  for (int i = 0; i < static_cast<int>(selector.size()); ++i)
    if (selector[i]->activeSelf()) shown = i, ++count;
  return count == 1 ? shown : -2;
}

TEST(ModeSelection, AFirstVisitLocksMediumAndHardAndHighlightsEasy) {
  MenuFlow f;
  f.Load(scene_names::ModesSelection);
  EXPECT_EQ(keys::M_Unlock.Get(f.store()), 5);
  EXPECT_EQ(keys::H_Unlock.Get(f.store()), 5);
  // The stored mode counts from 1 and the highlights from 0: mode 1 belongs to entry 0, and the
  // stored 3 used further down to entry 2.
  EXPECT_EQ(keys::Mode.Get(f.store()), 1);
  EXPECT_TRUE(f.Shown(std::string(mp::kModesMedium) + "/Lock"));
  EXPECT_TRUE(f.Shown(std::string(mp::kModesHard) + "/Lock"));
  EXPECT_EQ(Highlighted(f), 0);
}

TEST(ModeSelection, LockedModesRefuseAndEasyLeadsOn) {
  MenuFlow f;
  f.Load(scene_names::ModesSelection);
  for (std::string_view tile : {mp::kModesMedium, mp::kModesHard}) {
    ASSERT_TRUE(f.TapAndSettle(tile));
    EXPECT_EQ(f.scene(), scene_names::ModesSelection) << tile;
    EXPECT_EQ(keys::Mode.Get(f.store()), 1);
    EXPECT_EQ(Highlighted(f), 0) << "a locked tile takes no highlight";
  }
  ASSERT_TRUE(f.TapAndSettle(mp::kModesEasy));
  EXPECT_EQ(f.scene(), scene_names::LevelSelection);
  EXPECT_EQ(keys::Mode.Get(f.store()), 1);
}

TEST(ModeSelection, TheHighlightFollowsTheTilesAndTheStoredMode) {
  MenuFlow f;
  // Both keys are set before the scene loads, since the locks and the first highlight are taken
  // from the store at that point.
  keys::Mode.Set(f.store(), 3);
  keys::H_Unlock.Set(f.store(), 1);  // a hand-written unlock: the lock goes, the tile works
  f.Load(scene_names::ModesSelection);
  EXPECT_EQ(Highlighted(f), 2);
  EXPECT_FALSE(f.Shown(std::string(mp::kModesHard) + "/Lock"));
  // The handler is called directly so that only the highlight moves; tapping an unlocked tile
  // would also leave the screen.
  ModeSelection* m = Screen(f);
  m->selectorClick(1);  // locked
  EXPECT_EQ(Highlighted(f), 2);
  m->selectorClick(0);
  EXPECT_EQ(Highlighted(f), 0);
  m->selectorClick(2);
  EXPECT_EQ(Highlighted(f), 2);
  // No tile has this index, so the highlight must stay on entry 2 and not be cleared.
  m->selectorClick(7);
  EXPECT_EQ(Highlighted(f), 2);
  m->selectorClick(3);  // hides the fourth entry only
  EXPECT_EQ(Highlighted(f), 2);
  // The mode is read once before any frame runs, when Hard has just stored 3, and again after the
  // level select has loaded and set it back to 1. Stepping first would hide the first value.
  m->Hard();
  EXPECT_EQ(keys::Mode.Get(f.store()), 3);
  f.h.StepFrames(2);
  EXPECT_EQ(f.scene(), scene_names::LevelSelection);
  EXPECT_EQ(keys::Mode.Get(f.store()), 1) << "the level select plays the easy ladder";
}

TEST(ModeSelection, BackGoesHomeAndTheSourcesFollowTheSettings) {
  MenuFlow f;
  // The two settings are opposite on purpose, so a source that followed the wrong key would fail
  // its check.
  keys::Music.Set(f.store(), "On");
  keys::Sound.Set(f.store(), "Off");
  f.Load(scene_names::ModesSelection);
  gp::GameObject* music = f.engine().FindWithTag("MainMenuSound");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->GetComponent<gp::AudioSource>()->enabled());
  EXPECT_FALSE(f.engine().Find("ModesSelection/Sound")->GetComponent<gp::AudioSource>()->enabled());
  ASSERT_TRUE(f.TapAndSettle(mp::kModesBack));
  EXPECT_EQ(f.scene(), scene_names::MainMenu);
}

}  // namespace
}  // namespace grapplore::test
