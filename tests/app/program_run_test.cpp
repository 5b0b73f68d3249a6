// The helper that runs the built game from the tests: a bare environment, the program's own pid
// for signals, and a time limit that fails the test instead of stalling the suite.
#include "tests/support/program_run.h"

#include <signal.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace gp::test {
namespace {

TEST(ProgramRun, TheProgramSeesOnlyPathTheSanitizerSettingsAndWhatTheTestGives) {
  setenv("GRAPPLORE_LEAKED_INTO_THE_RUN", "1", 1);
  const ProgramDir env("/usr/bin/env", "grapplore-program-run");
  ProgramEnv with;
  with.vars["HOME"] = "/nowhere";
  const ProgramResult r = env.Run("", with);
  unsetenv("GRAPPLORE_LEAKED_INTO_THE_RUN");
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const std::string name = line.substr(0, line.find('='));
    EXPECT_TRUE(name == "PATH" || name == "HOME" || name == "ASAN_OPTIONS" ||
                name == "UBSAN_OPTIONS" || name == "LSAN_OPTIONS")
        << line;
  }
  EXPECT_NE(r.out.find("PATH=/usr/bin:/bin\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("HOME=/nowhere\n"), std::string::npos) << r.out;
}

TEST(ProgramRun, AStartedRunsPidIsTheProgramsOwn) {
  const ProgramDir sleeper("/bin/sleep", "grapplore-program-run");
  const pid_t pid = sleeper.Start("30");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  // A shell in between would have exited with 143 instead of dying of the signal.
  const ProgramResult r = sleeper.Wait(pid);
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.code, -1);
}

void SleepPastTheLimit() {
  const ProgramDir sleeper("/bin/sleep", "grapplore-program-run");
  const ProgramResult r = sleeper.Run("30", {}, std::chrono::seconds(1));
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.signal, SIGKILL);
}

TEST(ProgramRun, ARunPastItsTimeLimitIsKilledAndFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(SleepPastTheLimit(), "s and was killed");
}

}  // namespace
}  // namespace gp::test
