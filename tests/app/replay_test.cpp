// Input logs end to end, on the built program: a recorded match replays to the recorded final
// hash, a scripted run's store writes and calls replay too, and a log that does not fit this
// build, seed or frame time is refused before a frame runs.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <generated/test_paths.h>

#include "tests/support/program_run.h"

namespace grapplore {
namespace {

namespace fs = std::filesystem;

class Replay : public ::testing::Test {
 protected:
  struct Result : gp::test::ProgramResult {
    /// The hash of the "final hash frame F H" line, empty without one.
    std::string FinalHash() const {
      std::smatch m;
      static const std::regex line("final hash frame (\\d+) ([0-9a-f]{16})");
      return std::regex_search(out, m, line) ? m[1].str() + " " + m[2].str() : "";
    }
  };

  static std::string Read(const fs::path& p) { return gp::test::ProgramDir::Read(p); }
  void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }

  // A home of the test's own: a run without --data-dir stays out of the user's save.
  Result Exec(const std::string& args) {
    gp::test::ProgramEnv home;
    home.vars["HOME"] = dir_.string();
    return {program_.Run("--headless " + args, home)};
  }

  /// Records an autoplayed ladder match into log.txt; its final hash.
  std::string RecordMatch(const std::string& extra = "") {
    auto r = Exec("--data-dir data --seed 4 --autoplay --level 1 --record-inputs log.txt " + extra);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("result: winner"), std::string::npos) << "the match did not end";
    EXPECT_FALSE(r.FinalHash().empty()) << r.out;
    return r.FinalHash();
  }

  gp::test::ProgramDir program_{GRAPPLORE_BINARY, "grapplore-replay"};
  const fs::path dir_ = program_.dir();
};

TEST_F(Replay, ARecordedMatchReplaysToItsFinalHashEveryTime) {
  const std::string recorded = RecordMatch();
  const std::string log = Read(dir_ / "log.txt");
  EXPECT_NE(log.find(" pointer [\"down\","), std::string::npos) << "the autopilot's touches";
  EXPECT_NE(log.find(" level [1]"), std::string::npos);
  for (int run = 0; run < 3; ++run) {
    auto r = Exec("--replay log.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.FinalHash(), recorded);
    EXPECT_EQ(r.out.find("result:"), std::string::npos) << "no autopilot runs in a replay";
  }
  EXPECT_EQ(Read(dir_ / "log.txt"), log) << "replaying leaves the log alone";
}

TEST_F(Replay, StartsFromTheStoreTheRecordingFoundAndLeavesTheSaveAlone) {
  // The second match starts from the first one's coins; its replay must too, and must not
  // touch the save data, which has moved on by then.
  RecordMatch();
  const std::string second = RecordMatch();
  const std::string save = Read(dir_ / "data" / "prefs.db");
  auto r = Exec("--data-dir data --replay log.txt");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.FinalHash(), second);
  EXPECT_EQ(Read(dir_ / "data" / "prefs.db"), save);
}

TEST_F(Replay, AScriptedRunsStoreWritesScenesAndCallsReplay) {
  Write(dir_ / "play.txt",
        "store set-int Mode 1\n"
        "store set-string GamePlay \"SinglePlayer\"\n"
        "store set-int E_LevelNumber 0\n"
        "scene \"GamePlay\"\n"
        "seconds 4\n"
        "key down d\n"
        "axis Vertical 0.5\n"
        "seconds 1\n"
        "axis Vertical 0\n"
        "key up d\n"
        "network none\n"
        "store delete Mode\n"
        "seconds 1\n");
  auto recorded = Exec("--data-dir data --script play.txt --record-inputs log.txt");
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const std::string log = Read(dir_ / "log.txt");
  for (const char* kind :
       {" store-int [\"Mode\",1]", " scene [\"GamePlay\"]", " key [\"down\",\"d\"]",
        " axis [\"Vertical\",0.5]", " network [\"none\"]", " store-delete [\"Mode\"]"})
    EXPECT_NE(log.find(kind), std::string::npos) << kind << " missing from\n" << log;
  auto replayed = Exec("--replay log.txt");
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_EQ(replayed.FinalHash(), recorded.FinalHash());
}

TEST_F(Replay, TwoFingersAreRecordedByIdAndReplay) {
  // A thumb on the stick (bottom left) while a finger taps punch (bottom right), then the thumb
  // lifts; finger 0 is written as logs always wrote a pointer, the other one with its id.
  Write(dir_ / "fingers.txt",
        "store set-int Mode 1\n"
        "store set-string GamePlay \"SinglePlayer\"\n"
        "store set-int E_LevelNumber 0\n"
        "scene \"GamePlay\"\n"
        "seconds 4\n"
        "pointer down 300 260\n"
        "pointer drag 450 300\n"
        "seconds 1\n"
        "pointer 1 down 1500 300\n"
        "frames 3\n"
        "pointer 1 up 1500 300\n"
        "seconds 1\n"
        "pointer up 450 300\n"
        "seconds 1\n");
  auto recorded = Exec("--data-dir data --script fingers.txt --record-inputs log.txt");
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const std::string log = Read(dir_ / "log.txt");
  for (const char* line : {" pointer [\"down\",300.0,260.0]", " pointer [\"down\",1500.0,300.0,1]",
                           " pointer [\"up\",1500.0,300.0,1]", " pointer [\"up\",450.0,300.0]"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " missing from\n" << log;
  auto replayed = Exec("--replay log.txt");
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_EQ(replayed.FinalHash(), recorded.FinalHash());
}

TEST_F(Replay, ALogThatDoesNotFitIsRefusedWithTheReason) {
  RecordMatch();
  const std::string log = Read(dir_ / "log.txt");
  struct Case {
    const char* what;
    std::string text;
    std::string args;
    std::string message;
  };
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = log;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const std::size_t buildAt = log.find("build ");
  const std::string buildLine = log.substr(buildAt, log.find('\n', buildAt) - buildAt);
  const Case cases[] = {
      {"another build", replaced(buildLine, "build grapplore 0.0.9 exe 0123456789abcdef"), "",
       "recorded by build 'grapplore 0.0.9 exe 0123456789abcdef'"},
      {"another seed on the command line", log, "--seed 5", "recorded with seed 4"},
      {"another frame time", log, "--dt 0.02", "recorded at frame time"},
      {"not a log", "hello\n", "", "not a grapplore input log"},
      {"cut short", log.substr(0, log.rfind('\n', log.rfind(" end [")) + 1), "", "has no end line"},
      {"bad arguments", replaced(" level [1]", " level [1"), "", "the arguments are not a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(dir_ / "bad.txt", c.text);
    auto r = Exec("--replay bad.txt " + c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.FinalHash().empty()) << "no frame runs";
  }
}

TEST_F(Replay, ADifferentInputDivergesAndSaysSo) {
  RecordMatch();
  std::string log = Read(dir_ / "log.txt");
  // The autopilot's first touch, gone: the match plays out otherwise.
  const std::size_t touch = log.find(" pointer [\"down\",");
  const std::size_t lineStart = log.rfind('\n', touch) + 1;
  log.erase(lineStart, log.find('\n', touch) + 1 - lineStart);
  Write(dir_ / "edited.txt", log);
  auto r = Exec("--replay edited.txt");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("the replay diverged"), std::string::npos) << r.err;
}

TEST_F(Replay, TheAutopilotAndAScriptCannotJoinAReplay) {
  RecordMatch();
  for (const std::string extra : {"--autoplay", "--level 2", "--script play.txt"}) {
    SCOPED_TRACE(extra);
    auto r = Exec("--replay log.txt " + extra);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("excludes"), std::string::npos) << r.err;
  }
}

TEST_F(Replay, HashEveryPrintsAtItsFramesAndAtTheEnd) {
  auto r = Exec("--data-dir data --frames 10 --hash-every 4");
  ASSERT_EQ(r.code, 0) << r.err;
  std::regex line("hash frame (\\d+) [0-9a-f]{16}\n");
  std::string frames;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), line), end; it != end; ++it)
    frames += (*it)[1].str() + " ";
  EXPECT_EQ(frames, "4 8 10 ") << r.out;
  EXPECT_EQ(r.FinalHash().substr(0, 3), "10 ");
}

}  // namespace
}  // namespace grapplore
