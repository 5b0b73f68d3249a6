// The command line in-process, and the built program end to end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <generated/test_paths.h>

#include "app/options.h"
#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "platform/engine/asset_root.h"
#include "tests/support/program_run.h"

namespace grapplore {
namespace {

namespace fs = std::filesystem;

// Tests the command line at two levels. The CommandLine tests call ParseCommandLine in-process
// through Parse and look at the options, exit code and message it leaves. The Program tests start
// the built binary through a fixture that gives it a directory of its own, then judge it by exit
// code, stdout, stderr and the files it leaves behind. Runs within one Program test share the data
// directory, so a later run sees the store an earlier one wrote. A refused command line ends with
// code 1, a failing script with code 2.
struct Parsed {
  RunOptions options;
  ParseOutcome outcome;
};

// Puts the program name in front, since argument parsing takes argv[0] as the program. The
// pointers in argv borrow from `args`, so they are collected after the insert, which could move
// the strings, and `args` must not change after that.
Parsed Parse(std::vector<std::string> args, const std::vector<OptionsExtension>& extensions = {}) {
  args.insert(args.begin(), "grapplore");
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  Parsed p;
  p.outcome = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), p.options, extensions);
  return p;
}

TEST(CommandLine, Defaults) {
  auto p = Parse({});
  ASSERT_FALSE(p.outcome.exitCode) << p.outcome.message;
  EXPECT_FALSE(p.options.headless);
  EXPECT_EQ(p.options.seed, 1u);
  EXPECT_DOUBLE_EQ(p.options.dt, 1.0 / 60);
  EXPECT_FALSE(p.options.frames);
  EXPECT_FALSE(p.options.script);
  EXPECT_EQ(p.options.dataDir, DefaultDataDir());
  EXPECT_EQ(p.options.assetsDir, gp::AssetRoot::BuildDefault());
}

TEST(CommandLine, EachOptionIsRead) {
  // The seed is 2^64 - 1, the largest that fits; one more is refused in the test of bad values.
  // The assets directory has to exist to be accepted, hence the system's temporary directory.
  auto p = Parse({"--headless", "--seed", "18446744073709551615", "--data-dir", "/tmp/gd",
                  "--script", "play.txt", "--dt", "0.02", "--frames", "0", "--assets-dir",
                  fs::temp_directory_path().string()});
  ASSERT_FALSE(p.outcome.exitCode) << p.outcome.message;
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.seed, 18446744073709551615u);
  EXPECT_EQ(p.options.dataDir, fs::path("/tmp/gd"));
  EXPECT_EQ(p.options.script, fs::path("play.txt"));
  EXPECT_DOUBLE_EQ(p.options.dt, 0.02);
  EXPECT_EQ(p.options.frames, 0);
  EXPECT_EQ(p.options.assetsDir, fs::temp_directory_path());
  EXPECT_DOUBLE_EQ(Parse({"--dt", "1"}).options.dt, 1.0) << "one second is the largest frame";
}

TEST(CommandLine, BadValuesAreRefusedWithTheirOption) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The expected texts are fragments, so a row can pin a whole message or just its start. Values
  // sit close to the limits where there is one: 0.00009 is just under the smallest frame time, and
  // 18446744073709551616 is 2^64, one past the largest seed. The built program serves as a path
  // that exists but is no directory, and as a settings file over the size limit; the readme is a
  // readable file that is not JSON.
  const std::vector<Case> cases = {
      {{"--dt", "0"}, "--dt must be from 0.0001 to 1 second, got 0"},
      {{"--dt", "1e-300"}, "--dt must be from 0.0001 to 1 second"},
      {{"--dt", "0.00009"}, "--dt must be from 0.0001"},
      {{"--dt", "-0.01"}, "--dt must be"},
      {{"--dt", "1.5"}, "--dt must be"},
      {{"--dt", "nan"}, "--dt"},
      {{"--dt", "fast"}, "--dt"},
      {{"--seed", "-1"}, "--seed must be a whole number"},
      {{"--seed=-1"}, "--seed must be a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed must be a whole number"},
      {{"--seed", "12abc"}, "--seed must be a whole number"},
      {{"--frames", "-1"}, "--frames: not in range: must be a whole number of 0 or more, got '-1'"},
      {{"--frames", "-5"}, "not in range"},
      {{"--frames", "many"}, "--frames: not a number: must be a whole number of 0 or more"},
      {{"--frames", "99999999999999999999999"}, "not in range"},
      {{"--frames", "1.5"}, "not a number"},
      {{"--data-dir", ""}, "--data-dir needs a directory"},
      {{"--script", ""}, "--script needs a file"},
      {{"--assets-dir", ""}, "--assets-dir needs a directory"},
      {{"--assets-dir", "/nonexistent/grapplore-assets"},
       "--assets-dir must be an existing directory, got '/nonexistent/grapplore-assets'"},
      {{"--assets-dir", GRAPPLORE_BINARY}, "--assets-dir must be an existing directory"},
      {{"--settings", ""}, "--settings needs a file"},
      {{"--settings", "/nonexistent/settings.json"}, "settings.json: cannot be read"},
      {{"--settings", GRAPPLORE_README}, "is not valid JSON"},
      {{"--settings", GRAPPLORE_BINARY}, "cannot be read (it is larger than the limit of 1 MiB)"},
      {{"--bogus"}, "--bogus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    auto p = Parse(c.args);
    // An ASSERT returns from the test, so the first bad value that gets through ends the loop,
    // with SCOPED_TRACE naming it.
    ASSERT_EQ(p.outcome.exitCode, 1);
    EXPECT_NE(p.outcome.message.find(c.message), std::string::npos) << p.outcome.message;
  }
}

TEST(CommandLine, HelpAndVersionStopWithSuccess) {
  // The message already ends in a newline, and the built program prints exactly this text to
  // stdout.
  auto version = Parse({"--version"});
  EXPECT_EQ(version.outcome.exitCode, 0);
  EXPECT_EQ(version.outcome.message, VersionText() + "\n");
  auto help = Parse({"--help"});
  EXPECT_EQ(help.outcome.exitCode, 0);
  for (const char* option :
       {"--headless", "--seed", "--data-dir", "--script", "--dt", "--frames", "--assets-dir"})
    EXPECT_NE(help.outcome.message.find(option), std::string::npos) << option;
}

TEST(CommandLine, ExtensionsAddTheirOwnOptions) {
  int level = 0;
  bool autoplay = false;
  // The lambdas bind the options to the locals by reference, so `level` and `autoplay` must
  // outlive the call to Parse, which writes them.
  std::vector<OptionsExtension> extensions = {
      [&](CLI::App& app) { app.add_option("--level", level); },
      [&](CLI::App& app) { app.add_flag("--autoplay", autoplay); },
  };
  auto p = Parse({"--level", "4", "--autoplay", "--frames", "9"}, extensions);
  ASSERT_FALSE(p.outcome.exitCode) << p.outcome.message;
  EXPECT_EQ(level, 4);
  EXPECT_TRUE(autoplay);
  EXPECT_EQ(p.options.frames, 9);
  EXPECT_EQ(Parse({"--level", "4"}).outcome.exitCode, 1) << "unknown without the extension";
}

// ------------------------------------------------------------------ the built program

class Program : public ::testing::Test {
 protected:
  using Result = gp::test::ProgramResult;

  // Returns the path of the file written, so that a test can build a --script argument in one
  // expression.
  fs::path Write(const std::string& name, const std::string& text) {
    return program_.Write(name, text);
  }
  static std::string Read(const fs::path& p) { return gp::test::ProgramDir::Read(p); }

  /// Runs the program with `args` and only the environment given (plus PATH).
  Result Exec(const std::string& args, const std::map<std::string, std::string>& env = {}) {
    gp::test::ProgramEnv with;
    with.vars = env;
    return program_.Run(args, with);
  }
  /// The usual headless run in the test's own data directory.
  Result Headless(const std::string& args) {
    // The arguments travel as one string, so a path is put in single quotes to stay one argument
    // even with a space in it. `args` comes last and adds to the two options set here.
    return Exec("--headless --data-dir '" + data_.string() + "' " + args);
  }

  // Members are initialised in the order they are declared: `dir_` asks `program_` for its
  // directory and `data_` builds on `dir_`, so this order must stay. Nothing here creates `data_`;
  // whether the program does so is part of what the tests check.
  gp::test::ProgramDir program_{GRAPPLORE_BINARY, "grapplore-cli"};
  const fs::path dir_ = program_.dir();
  const fs::path data_ = dir_ / "data";
};

TEST_F(Program, Version) {
  auto r = Exec("--version");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, VersionText() + "\n");
}

TEST_F(Program, BadCommandLinesFailWithCodeOne) {
  // The list holds string literals, so the loop variable is a std::string made from each of them.
  // The bad option follows a valid --headless and --data-dir, which must not save the run.
  for (const std::string args : {"--dt 0", "--dt 2", "--dt -1", "--frames -3", "--nonsense"}) {
    SCOPED_TRACE(args);
    auto r = Headless(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("grapplore: "), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

TEST_F(Program, FramesStopsTheRunAndLogsStayOffStdout) {
  auto r = Headless("--frames 5");
  EXPECT_EQ(r.code, 0) << r.err;
  // Stdout is kept for what a script dumps: other tests parse the whole of it as JSON, so a single
  // log line there would break them.
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("stopping after 5 frames"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(data_ / "prefs.db")) << "the data directory is created with the store";
}

TEST_F(Program, ScriptErrorsStopWithFileLineAndCodeTwo) {
  struct Case {
    std::string script;
    std::string where;  // in stderr, after the script's directory
  };
  // Line numbers count comment lines too: the `#` line is the second, so `warp` is reported on the
  // third. The missing object can be noticed only when the line runs, while the other three are
  // errors in the text itself; both kinds share the same form of message and the same exit code.
  const std::vector<Case> cases = {
      {"frames 1\n# fine so far\nwarp 9\n", "script:3: unknown command 'warp'"},
      {"frames 1\ncall \"Nobody\" Ping\n", "script:2: no active object \"Nobody\""},
      {"scene \"Open\n", "script:1: unterminated quote"},
      {"frames 1\nframes 1 2\n", "script:2: 'frames' takes 1 argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto script = Write("script", c.script);
    auto r = Headless("--script '" + script.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
  }
  // A script that cannot be read counts as a script error with code 2, not as a bad command line
  // with code 1.
  auto missing = Headless("--script '" + (dir_ / "absent.txt").string() + "'");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("absent.txt: cannot read the script"), std::string::npos)
      << missing.err;
}

TEST_F(Program, ASyntaxErrorIsFoundBeforeAnyFrameRuns) {
  // The bad word stands on the last line, after a command that would leave a mark in the store. If
  // lines ran as they were read, Coin would be saved before `oops` was met.
  const auto script = Write("script", "frames 100000\nstore set-int Coin 1\noops\n");
  auto r = Headless("--script '" + script.string() + "'");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.find("script finished"), std::string::npos);
  // This second run uses the same data directory, so its dump would show a Coin that the refused
  // script had written.
  auto dump = Headless("--script '" + Write("dump", "dump\n").string() + "'");
  EXPECT_EQ(nlohmann::json::parse(dump.out)["store"].count("Coin"), 0u);
}

TEST_F(Program, TheStoreLastsFromOneRunToTheNext) {
  auto first =
      Headless("--script '" +
               Write("a", "store set-int Coin 7\nstore set-string Music \"Off\"\n").string() + "'");
  ASSERT_EQ(first.code, 0) << first.err;
  auto second = Headless("--script '" + Write("b", "frames 3\ndump\n").string() + "'");
  ASSERT_EQ(second.code, 0) << second.err;
  const auto dump = nlohmann::json::parse(second.out);
  // The whole store is compared, so an extra key in the dump that the start had written by itself
  // would fail here too.
  EXPECT_EQ(dump["store"], nlohmann::json::parse(R"({"Coin": 7, "Music": "Off"})"));
  // The start's two frames (loading the splash, its first frame), then the script's three.
  EXPECT_EQ(dump["frame"], 5);
}

TEST_F(Program, ACorruptStoreDoesNotStopTheStart) {
  fs::create_directories(data_);
  // The bytes do not begin with an SQLite header, so the file cannot be opened as a database. The
  // temporary stream closes at the end of the statement, which puts the bytes on disk before the
  // program starts.
  std::ofstream(data_ / "prefs.db", std::ios::binary) << std::string(4096, '\x5a') << "not sqlite";
  auto r = Headless("--frames 5");
  EXPECT_EQ(r.code, 0) << r.err;
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // file begins with the SQLite header.
  EXPECT_EQ(Read(data_ / "prefs.db").rfind("SQLite format 3", 0), 0u) << "a fresh database";
  // A further run on the same directory shows that the replaced store opens again and takes a
  // write.
  auto again = Headless("--script '" + Write("s", "store set-int Coin 3\n").string() + "'");
  EXPECT_EQ(again.code, 0) << again.err;
}

TEST_F(Program, TheDefaultDataDirectory) {
  struct Case {
    std::map<std::string, std::string> env;
    fs::path expected;
  };
  // An absolute XDG_DATA_HOME wins over HOME; without it the default lies under HOME; a relative
  // one is passed over, as if unset. The last row has a home of its own, because the second has
  // already left a prefs.db under `home`.
  const std::vector<Case> cases = {
      {{{"XDG_DATA_HOME", (dir_ / "xdg").string()}, {"HOME", (dir_ / "home").string()}},
       dir_ / "xdg" / "grapplore"},
      {{{"HOME", (dir_ / "home").string()}}, dir_ / "home" / ".local/share/grapplore"},
      {{{"XDG_DATA_HOME", "relative/path"}, {"HOME", (dir_ / "home2").string()}},
       dir_ / "home2" / ".local/share/grapplore"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.string());
    // Exec and not Headless, which would pass --data-dir and so hide the default.
    auto r = Exec("--headless --frames 1", c.env);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(c.expected / "prefs.db")) << r.err;
  }
}

TEST_F(Program, WithoutAUsableDisplayItSaysItRunsHeadless) {
  const std::string data = "--data-dir '" + data_.string() + "' --frames 1";
  // The program gets no variables besides PATH here, so no display is named even when the tests
  // run on a desktop.
  auto noDisplay = Exec(data);
  EXPECT_EQ(noDisplay.code, 0);
  EXPECT_NE(noDisplay.err.find("no display found; running headless"), std::string::npos);
  // A display named but not there: the window cannot open, and the run goes on without it.
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    auto r = Exec(data, {{var, ":99"}});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("the window could not be opened"), std::string::npos)
        << var << ": " << r.err;
    EXPECT_NE(r.err.find("running headless"), std::string::npos) << var << ": " << r.err;
  }
  // A display is named again, but with --headless the fallback message must not appear: it is for
  // runs that wanted a window.
  auto headless = Exec("--headless " + data, {{"DISPLAY", ":99"}});
  EXPECT_EQ(headless.err.find("running headless"), std::string::npos) << "asked for, not told";
}

TEST_F(Program, ACopyOfTheAssetsElsewhereRunsTheGame) {
  // The space in the name also checks that the path survives as one argument and is logged whole.
  const fs::path copy = dir_ / "assets copy";
  fs::copy(gp::AssetRoot::BuildDefault(), copy, fs::copy_options::recursive);
  auto r = Headless("--frames 5 --level 1 --assets-dir '" + copy.string() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("assets " + copy.string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("stopping after 5 frames"), std::string::npos) << r.err;
  // The run would end with code 0 even with assets missing, as the test of an empty directory
  // shows, so the log has to be searched for errors.
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

TEST_F(Program, AMissingAssetsDirectoryIsRefused) {
  const fs::path missing = dir_ / "no assets here";
  auto r = Headless("--frames 5 --assets-dir '" + missing.string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("grapplore: --assets-dir must be an existing directory, got '" +
                       missing.string() + "'"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(r.out.empty());
  EXPECT_FALSE(fs::exists(data_)) << "refused before anything starts";
}

TEST_F(Program, AssetsWithoutControllersAreReportedAndTheRunGoesOn) {
  // The directory exists, so the option is accepted, unlike the missing one above; the lack of
  // content shows up only as a logged message.
  const fs::path empty = dir_ / "empty assets";
  fs::create_directories(empty);
  auto r = Headless("--frames 5 --level 1 --assets-dir '" + empty.string() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.err.find("No animation controllers could be loaded from " + (empty / "animation").string()),
      std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("stopping after 5 frames"), std::string::npos) << r.err;
}

TEST_F(Program, ARestartMidComboGivesTheNewMatchItsDamage) {
  // The path macro is a string literal, joined to its neighbours at compile time. The dumps are
  // read back from `dir_`, so the script has to write them there under these names.
  auto r = Headless("--script '" GRAPPLORE_APP_SCRIPTS "/restart_mid_combo.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto dump = [&](const char* name) { return nlohmann::json::parse(Read(dir_ / name)); };
  const auto combos = [](const nlohmann::json& d) {
    for (const auto& o : d["objects"])
      if (o["path"] == paths::kComboManager) return o["components"]["ComboManager"];
    ADD_FAILURE() << "no " << paths::kComboManager << " in the dump";
    return nlohmann::json::object();
  };
  // The opponent's fighter: the active one of its side.
  const auto opponentHealth = [](const nlohmann::json& d) {
    // The slash at the end keeps the side's own object, and a sibling whose name merely begins the
    // same, from matching. The first object under the side is taken.
    const std::string side = std::string(paths::kEnemyFighters) + "/";
    for (const auto& o : d["objects"])
      if (o["path"].get<std::string>().rfind(side, 0) == 0)
        return o["components"]["User_Stats"]["Health"].get<double>();
    // The failure is recorded here because the -1 returned would pass the later check for less
    // than 100.
    ADD_FAILURE() << "no opponent under " << side << " in the dump";
    return -1.0;
  };

  // These checks guard the setup: unless a combo was in play at the restart, the clean state
  // asserted further down would prove nothing.
  const auto mid = combos(dump("mid_combo.json"));
  ASSERT_EQ(mid["comboInPlay"], true) << "the opponent's combo was not in play at the restart";
  ASSERT_EQ(mid["isDefend"], true);
  ASSERT_EQ(mid["comboPerson"], "Enemy");

  const auto restarted = dump("restarted.json");
  EXPECT_EQ(restarted["scene"], scene_names::GamePlay);
  EXPECT_EQ(combos(restarted)["comboInPlay"], false);
  EXPECT_EQ(combos(restarted)["isDefend"], false);
  EXPECT_DOUBLE_EQ(opponentHealth(restarted), 100.0);

  // Any drop below full health will do; the exact damage depends on how the moves are tuned. The
  // log check after it rules out that a punch was turned away because the defending state outlived
  // the restart.
  EXPECT_LT(opponentHealth(dump("after_punches.json")), 100.0)
      << "the punches after the restart did no damage";
  EXPECT_EQ(r.err.find("no damage while defending"), std::string::npos);
}

}  // namespace
}  // namespace grapplore
