// The run in steps, as the browser's animation frames play it: one frame a step, a script's
// waits counted down a frame at a time, and the same ending as a run played in one go.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/store/store.h"

namespace grapplore::test {
namespace {

// Steps writes a script, plays it to its end and leaves the exit code in code_ and the messages in
// err_ for the test to check.
class RunnerStepsTest : public RunnerTest {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run in parallel from sharing a directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("grapplore-steps-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Starts a runner on `script`; the frames run after each step, until Step answers false.
  std::vector<std::int64_t> Steps(const std::string& script, RunOptions options = {}) {
    const auto file = dir_ / "run.script";
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // Begin needs it.
    std::ofstream(file) << script;
    options.script = file;
    Make(std::move(options));
    std::vector<std::int64_t> frames;
    // A code from Begin means the run is already over: Step and End are not called, and the list
    // stays empty.
    if (auto code = runner().Begin(err_)) {
      code_ = *code;
      return frames;
    }
    // The first entry is the count Begin leaves; the Step that answers false adds none.
    frames.push_back(runner().framesRun());
    while (runner().Step(err_)) frames.push_back(runner().framesRun());
    code_ = runner().End(err_);
    return frames;
  }

  std::filesystem::path dir_;
  std::ostringstream err_;
  int code_ = -1;
};

TEST_F(RunnerStepsTest, WaitsPlayAFrameAStepAndLinesWithoutFramesRunOnIntoTheNext) {
  // Start plays the splash's two frames; at 1/60 s, 0.05 s is three frames.
  const auto frames =
      Steps("frames 2\nstore set-int A 1\nstore set-int B 2\nframes 1\nseconds 0.05\nframes 0\n");
  // Begin leaves 2, "frames 2" gives 3 and 4, "frames 1" gives 5, and the 0.05 s wait gives 6 to
  // 8. The store lines and "frames 0" add no entry.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(engine().Prefs().GetInt("A"), 1);
  EXPECT_EQ(engine().Prefs().GetInt("B"), 2);
  EXPECT_EQ(code_, kExitOk);
  EXPECT_EQ(log_.Count("script finished after 8 frames", spdlog::level::info), 1);
}

TEST_F(RunnerStepsTest, EndsAsARunInOneGoDoes) {
  struct Case {
    const char* name;
    std::string script;
    std::optional<std::int64_t> frameLimit;
    int code;
    std::int64_t framesRun;
    std::string err;
    std::string logged;
  };
  // Counts include the two splash frames: the bad line stops at 2 + 1 = 3, and a limit of 4 leaves
  // room for 2 of the 10 frames.
  const std::vector<Case> cases = {
      {"a bad line stops the script with its number", "frames 1\ncall \"Nowhere\" Go\nframes 5\n",
       std::nullopt, kExitScriptError, 3, ":2: no active object \"Nowhere\"", ""},
      {"the frame limit ends a wait and the lines after it", "frames 10\nstore set-int C 1\n", 4,
       kExitOk, 4, "", "script stopped before line 2"},
      {"a wait longer than any run is refused", "seconds 1e300\n", std::nullopt, kExitScriptError,
       2, ":1: 1e+300 seconds is more than this run can play", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share err_, so text left by one would fail the empty check of the next.
    err_.str("");
    RunOptions options;
    options.frames = c.frameLimit;
    Steps(c.script, options);
    EXPECT_EQ(code_, c.code);
    EXPECT_EQ(runner().framesRun(), c.framesRun);
    if (c.err.empty())
      EXPECT_EQ(err_.str(), "");
    else
      EXPECT_NE(err_.str().find(c.err), std::string::npos) << err_.str();
    if (!c.logged.empty()) {
      EXPECT_EQ(log_.Count(c.logged, spdlog::level::info), 1);
    }
    // Only the limit case has a line that sets C, and the limit must keep it from running.
    EXPECT_EQ(engine().Prefs().GetInt("C"), 0);
  }
}

TEST_F(RunnerStepsTest, AScriptThatCannotBeReadEndsBeforeTheFirstStep) {
  const auto frames = Steps("frames 1\nno-such-command\n");
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(code_, kExitScriptError);
  EXPECT_NE(err_.str().find(":2:"), std::string::npos) << err_.str();
  EXPECT_EQ(runner().framesRun(), 0) << "checked before the first frame";
}

}  // namespace
}  // namespace grapplore::test
