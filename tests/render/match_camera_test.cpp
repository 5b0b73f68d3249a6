// The match camera through whole autoplayed matches, judged against what the window draws: the
// lens never stands inside the ring, its posts, the apron, the furniture or the arena round it,
// and sees each wrestler's chest past them nearly all the time: in the fight, the combos, the
// tag-ins, the knock-out and the round end.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "media/poses.h"
#include "moves/combo_manager.h"
#include "platform/engine/asset_root.h"
#include "progress/level_choice.h"
#include "render/draw_list.h"
#include "scenes/scenes.h"
#include "tests/render/camera_view_check.h"
#include "tests/support/headless.h"
#include "tests/support/pre_fight.h"

namespace grapplore::test {
namespace {

struct Tally {
  int samples = 0, inside = 0, chests = 0, hidden = 0;
  std::vector<std::string> notes;
};

struct MatchCase {
  const char* what;
  int levelIndex;
  std::uint64_t seed;
};

// Plays the level under the autopilot from the ring to the result panel, looking through the
// lens every few frames.
std::map<std::string, Tally> Film(const MatchCase& c, const gp::PoseLibrary& poses) {
  gp::test::Headless h(c.seed);
  RegisterScenes(h.engine());
  WriteLevelChoice(h.engine().Prefs(), c.levelIndex, 3);
  h.engine().LoadScene(scene_names::GamePlay);
  h.StepFrames(1);
  std::map<std::string, Tally> tallies;
  if (!ReachTheRing(h)) return tallies;
  AutopilotSettings settings;
  settings.preFight = SkippedEntrance();
  Autopilot pilot(c.seed, settings);
  gp::Engine& e = h.engine();
  const double start = e.Time().time();
  double knockedOutAt = -1.0;
  for (int frame = 0; e.Time().time() - start < 300.0; ++frame) {
    pilot.BeforeFrame(e);
    h.StepFrames(1);
    ComboManager* cm = ComboManager::cm_Instance.Get();
    if (knockedOutAt < 0.0 && cm && !cm->winnerPerson.empty()) knockedOutAt = e.Time().time();
    if (knockedOutAt >= 0.0 && e.Time().time() - knockedOutAt > 8.0) break;
    if (frame % 6 != 0) continue;
    const ViewSample s = SampleView(e, poses);
    for (Tally* t : {&tallies[s.phase], &tallies["all"]}) {
      ++t->samples;
      t->chests += s.chests;
      t->hidden += s.hidden;
      if (!s.inside.empty()) ++t->inside;
    }
    if ((!s.inside.empty() || s.hidden) && tallies[s.phase].notes.size() < 3) {
      std::ostringstream note;
      note << "t " << s.time << " eye (" << s.eye.x << ", " << s.eye.y << ", " << s.eye.z << ")";
      if (!s.inside.empty()) note << " inside " << s.inside;
      if (s.hidden) note << " hides " << s.hiddenBy;
      tallies[s.phase].notes.push_back(note.str());
    }
  }
  EXPECT_GE(knockedOutAt, 0.0) << c.what << ": no knock-out within 300 s";
  return tallies;
}

TEST(MatchCamera, StandsInNothingSolidAndSeesTheWrestlers) {
  gp::PoseLibrary poses;
  ASSERT_TRUE(poses.LoadDirectory(gp::AssetRoot::BuildDefault() / "poses"));
  std::vector<MatchCase> cases = {
      {"one on one", 0, 3}, {"tag team", 5, 4}, {"one against two", 10, 5}};
  // GRAPPLORE_CAMERA_SEEDS="31 32" films each kind of match on those seeds instead, by hand.
  if (const char* seeds = std::getenv("GRAPPLORE_CAMERA_SEEDS")) {
    std::vector<MatchCase> kinds = cases;
    cases.clear();
    std::istringstream in(seeds);
    for (std::uint64_t seed; in >> seed;)
      for (MatchCase c : kinds)
        cases.push_back({c.what, c.levelIndex + static_cast<int>(seed % 5), seed});
  }
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(c.seed));
    const auto tallies = Film(c, poses);
    std::ostringstream report;
    for (const auto& [phase, t] : tallies) {
      report << phase << ": " << t.samples << " samples, " << t.inside << " inside, " << t.hidden
             << " of " << t.chests << " chests hidden\n";
      for (const std::string& n : t.notes) report << "    " << n << "\n";
    }
    ASSERT_TRUE(tallies.count("all"));
    const Tally& all = tallies.at("all");
    EXPECT_GT(all.samples, 200) << "too short a match to judge";
    for (const char* phase : {"fight", "knock-out", "round end"})
      EXPECT_TRUE(tallies.count(phase)) << "no " << phase << " filmed\n" << report.str();
    EXPECT_EQ(all.inside, 0) << report.str();
    EXPECT_LE(all.hidden * 20, all.chests) << "more than 5 % of the looks were hidden\n"
                                           << report.str();
    // The autopilot tags its partner in when worn down: a tag team's match films a tag-in.
    if (c.levelIndex >= 5 && c.levelIndex < 10) {
      EXPECT_TRUE(tallies.count("tag-in")) << "no tag-in filmed\n" << report.str();
    }
  }
}

}  // namespace
}  // namespace grapplore::test
