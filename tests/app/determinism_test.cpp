// The same seed and the same inputs play the same match: the state hash of a whole autopiloted
// match agrees frame by frame with the same match played again, and its final value is pinned.
//
// The pin moves whenever the game's behaviour changes on purpose (a tuned move, a new scene
// object, a different draw of the random generator). When it does, the failure prints the new
// value; put it in kPinnedFinalHash in the same commit as the change, with the reason in the
// commit message. To see the value alone:
//   build/tests/test_app --gtest_filter=Determinism.WholeMatchFinalHashIsPinned
// The frame-by-frame comparison of two runs is the one that must never be updated away.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "app/state_hash.h"
#include "common/scene_names.h"
#include "moves/combo_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "progress/level_choice.h"
#include "scenes/scenes.h"

namespace grapplore {
namespace {

constexpr std::uint64_t kSeed = 11;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 240;
constexpr int kFramesAfterKnockOut = 60 * 3;

constexpr const char* kPinnedFinalHash = "0d518b0e2b5acafb";

struct MatchRun {
  std::vector<std::uint64_t> hashes;  // after each frame
  bool knockedOut = false;
};

MatchRun PlayMatch(std::uint64_t seed) {
  spdlog::set_level(spdlog::level::warn);
  gp::Engine engine(gp::EngineOptions{seed});
  // The skilled player: its matches are over in about a minute of game time, so hashing every
  // frame twice stays affordable in the sanitized suite.
  Autopilot pilot(seed, AutopilotSettings::Skilled());
  RegisterScenes(engine);
  // Level 1 with a fixed partner: the match the benchmark plays.
  WriteLevelChoice(engine.Prefs(), 0, 1);
  engine.LoadScene(scene_names::GamePlay);
  MatchRun run;
  int after = -1;
  for (int frame = 0; frame < kMaxFrames && after < kFramesAfterKnockOut; ++frame) {
    pilot.BeforeFrame(engine);
    engine.Frame(kFrame);
    run.hashes.push_back(StateHash(engine));
    auto* combos = ComboManager::cm_Instance.Get();
    if (after < 0 && combos && !combos->winnerPerson.empty()) after = 0;
    if (after >= 0) ++after;
  }
  run.knockedOut = after >= 0;
  spdlog::set_level(spdlog::level::info);
  return run;
}

const MatchRun& First() {
  static const MatchRun run = PlayMatch(kSeed);
  return run;
}

TEST(Determinism, EveryFrameOfAWholeMatchHashesTheSameWhenPlayedAgain) {
  const MatchRun& a = First();
  ASSERT_TRUE(a.knockedOut) << "the match never reached a knock-out";
  const MatchRun b = PlayMatch(kSeed);
  ASSERT_EQ(a.hashes.size(), b.hashes.size());
  for (std::size_t i = 0; i < a.hashes.size(); ++i)
    ASSERT_EQ(HashText(a.hashes[i]), HashText(b.hashes[i]))
        << "the runs part at frame " << i + 1 << " of " << a.hashes.size();
}

TEST(Determinism, AnotherSeedPlaysAnotherMatch) {
  const MatchRun other = PlayMatch(kSeed + 1);
  const MatchRun& a = First();
  const std::size_t n = std::min(a.hashes.size(), other.hashes.size());
  ASSERT_GT(n, 0u);
  EXPECT_NE(a.hashes[n - 1], other.hashes[n - 1]) << "the hash does not see the random draws";
}

TEST(Determinism, WholeMatchFinalHashIsPinned) {
  const MatchRun& a = First();
  ASSERT_FALSE(a.hashes.empty());
  const std::string now = HashText(a.hashes.back());
  EXPECT_EQ(now, kPinnedFinalHash)
      << "the whole match (seed " << kSeed << ", " << a.hashes.size()
      << " frames) now ends at hash " << now << ". If the game was meant to play differently, "
      << "set kPinnedFinalHash to \"" << now
      << "\" in tests/app/determinism_test.cpp and give the reason in the commit message "
         "(regenerate: build/tests/test_app "
         "--gtest_filter=Determinism.WholeMatchFinalHashIsPinned)";
}

}  // namespace
}  // namespace grapplore
