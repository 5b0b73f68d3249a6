// The built program as a new user meets it: runs that nothing drives, signals, a save the user
// may not write, hand-edited saves, long and bad values on the command line.
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <generated/test_paths.h>

#include "tests/support/program_run.h"

namespace grapplore {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so a save made by one test is not seen through
// another's data_. The helpers stack up: Script writes a file and calls Headless, which adds the
// data directory and calls Exec, which runs the program and waits for it.
class Run : public ::testing::Test {
 protected:
  // Some tests take write access away from the save, and entries of a directory without it cannot
  // be deleted, so the owner's rights are added back before program_ is destroyed. The error_code
  // overloads keep a missing data directory or database from throwing, as in tests that never
  // save.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(data_ / "prefs.db", fs::perms::owner_all, fs::perm_options::add, ec);
  }

  using Result = gp::test::ProgramResult;

  fs::path Write(const std::string& name, const std::string& text) {
    return program_.Write(name, text);
  }
  static std::string Read(const fs::path& p) { return gp::test::ProgramDir::Read(p); }
  static std::string LastLine(const std::string& text) {
    // Trailing newlines go first, or the text after the last newline would be empty: "a\nb\n"
    // gives "b". Text with no newline inside comes back whole.
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const auto nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
  }

  /// Runs the program with `args`, no display, under `wrapper` (e.g. as another user).
  Result Exec(const std::string& args, const std::string& wrapper = "") {
    gp::test::ProgramEnv under;
    under.wrapper = wrapper;
    return program_.Run(args, under);
  }
  Result Headless(const std::string& args, const std::string& wrapper = "") {
    return Exec("--headless --data-dir '" + data_.string() + "' " + args, wrapper);
  }
  // The file name is fixed, and the tests for bad script lines look for it in messages that start
  // with "script.txt:1: ".
  Result Script(const std::string& text, const std::string& wrapper = "") {
    return Headless("--script '" + Write("script.txt", text).string() + "'", wrapper);
  }

  // The order of these three members matters: dir_ is read from program_ and data_ is built from
  // dir_, and members are initialised in the order they are declared.
  gp::test::ProgramDir program_{GRAPPLORE_BINARY, "grapplore-run"};
  const fs::path dir_ = program_.dir();
  const fs::path data_ = dir_ / "data";
};

TEST_F(Run, ARunThatNothingDrivesSaysWhatWouldAndExitsWithTwo) {
  // Neither a window nor a chosen level moves a run forward, so all four combinations must be
  // refused, and the message must name the options that would drive it.
  for (const std::string args : {"--headless", "--headless --level 3", "", "--level 3"}) {
    SCOPED_TRACE(args);
    auto r = Exec("--data-dir '" + data_.string() + "' " + args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("nothing would drive this run"), std::string::npos) << r.err;
    for (const char* way : {"--autoplay", "--script", "--frames"})
      EXPECT_NE(r.err.find(way), std::string::npos) << way;
  }
  EXPECT_EQ(Headless("--frames 2").code, 0);
}

TEST_F(Run, SignalsEndTheRunAfterSavingWithTheShellsCodes) {
  // The dump says the write is in and the run is in its long stretch of frames; the signal is
  // sent only then (a fixed wait lost the race on a loaded machine).
  const fs::path script = Write("long.txt", "store set-int Coin 42\ndump\nframes 100000000\n");
  // The codes follow the shell's rule of 128 plus the signal number: SIGINT is 2 and gives 130,
  // SIGTERM 15 gives 143, SIGHUP 1 gives 129. The program has to exit with them itself, after
  // saving, rather than die of the signal.
  struct Case {
    const char* signal;
    int number;
    int code;
  };
  for (const Case c :
       {Case{"INT", SIGINT, 130}, Case{"TERM", SIGTERM, 143}, Case{"HUP", SIGHUP, 129}}) {
    SCOPED_TRACE(c.signal);
    // Leftovers from the round before could pass for this round's results: an old out.txt already
    // holds the '}' waited for below, and an old save already holds Coin 42.
    fs::remove_all(data_);
    fs::remove(dir_ / "out.txt");
    const pid_t pid = program_.Start("--headless --data-dir '" + data_.string() + "' --script '" +
                                     script.string() + "'");
    // The deadline only ends the polling. The assertion after the loop turns a dump that never
    // came into a failure that shows the program's stderr, and no signal is sent in that case.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Read(dir_ / "out.txt").find('}') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(Read(dir_ / "out.txt").find('}'), std::string::npos) << Read(dir_ / "err.txt");
    ASSERT_EQ(kill(pid, c.number), 0);
    EXPECT_EQ(program_.Wait(pid).code, c.code) << Read(dir_ / "err.txt");
    EXPECT_NE(Read(dir_ / "err.txt").find("interrupted after"), std::string::npos);
    // A second run on the same data directory shows what reached the disk, not what the
    // interrupted run held in memory.
    auto after = Script("dump\n");
    ASSERT_EQ(after.code, 0) << after.err;
    EXPECT_EQ(nlohmann::json::parse(after.out)["store"]["Coin"], 42);
  }
}

TEST_F(Run, AReaderThatGoesAwayEndsTheRunQuietlyAfterSaving) {
  const fs::path script = Write("long.txt", "store set-int Coin 42\ndump\nframes 100000000\n");
  const fs::path fifo = dir_ / "out.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a named pipe blocks until its other end is opened too, so the redirect here and the
  // ifstream below wait for each other. Start must therefore return without waiting for the
  // program.
  const pid_t pid = program_.Start(
      "--headless --data-dir '" + data_.string() + "' --script '" + script.string() + "'", {},
      ">out.fifo 2>err.txt");
  {
    // The block limits the reader's life. Its destructor closes the pipe's reading end, after
    // which the program's writes to stdout can no longer succeed; with the reader still open, the
    // Wait below would sit through the script's 100000000 frames.
    std::ifstream reader(fifo, std::ios::binary);
    char first = 0;
    // The script stores Coin before it dumps, so the first byte of the dump shows that the write
    // has already been made.
    ASSERT_TRUE(reader.get(first)) << "nothing came through the pipe";
    EXPECT_EQ(first, '{');
  }
  const auto r = program_.Wait(pid);
  const std::string err = Read(dir_ / "err.txt");
  // The default action of SIGPIPE kills the process. Signal 0 together with code 141 (128 + 13)
  // shows that the program noticed the closed pipe and ended by its own exit, and the missing
  // "interrupted after" that it did so without a message.
  EXPECT_EQ(r.signal, 0) << "killed by the signal rather than ending the run";
  EXPECT_EQ(r.code, 128 + SIGPIPE) << err;
  EXPECT_EQ(err.find("interrupted after"), std::string::npos) << err;
  auto after = Script("dump\n");
  ASSERT_EQ(after.code, 0) << after.err;
  EXPECT_EQ(nlohmann::json::parse(after.out)["store"]["Coin"], 42);
}

TEST_F(Run, AFileSizeLimitRefusesTheWriteAndTheRunSaysSo) {
  if (std::system("command -v prlimit >/dev/null") != 0) GTEST_SKIP() << "prlimit is needed";
  // This run has no limit, so the database exists before the limited run opens it and the refusal
  // falls on later writes, not on creating the save.
  ASSERT_EQ(Script("store set-int Coin 42\n").code, 0);
  // Past the limit the save's log cannot grow, but the run's own messages still fit.
  const std::string big(200 * 1024, 'x');
  // The limit is 64 KiB per file and the Big value alone is 200 KiB, so it cannot fit. Exceeding
  // the limit raises SIGXFSZ, which kills a process by default; the checks below want an ordinary
  // failed write instead, reported on the last line with exit code 1.
  auto r = Script("store set-int Coin 43\nstore set-string Big \"" + big + "\"\n",
                  "prlimit --fsize=65536");
  EXPECT_EQ(r.signal, 0) << "SIGXFSZ ended the run";
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(LastLine(r.err).find("were not saved"), std::string::npos) << LastLine(r.err);
  // A full file is not a damaged one, so the save must not be declared unusable. Afterwards only
  // the absence of Big is checked; whether Coin reads 42 or 43 is left open.
  EXPECT_EQ(r.err.find("unusable"), std::string::npos) << r.err;
  auto after = Script("dump\n");
  ASSERT_EQ(after.code, 0) << after.err;
  EXPECT_FALSE(nlohmann::json::parse(after.out)["store"].contains("Big"));
}

// Another user, for a root test run, where file modes bind nobody.
std::string AsAnotherUser() {
  // An empty wrapper means the program runs as the current user, whom the file modes already bind.
  // For root, the supplementary groups are dropped too, so that none of them can still grant
  // access.
  if (geteuid() != 0) return "";
  return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}

TEST_F(Run, AReadOnlySaveIsLoadedSaysOnceItWillNotBeSavedAndLeavesNothingBehind) {
  if (geteuid() == 0 && std::system("command -v setpriv >/dev/null") != 0)
    GTEST_SKIP() << "running as root without setpriv: no user to lack write access";
  ASSERT_EQ(Script("store set-int Coin 777\nstore set-string Music \"Off\"\n").code, 0);
  // The user may read everything and write nothing: the file, then the directory as well.
  fs::permissions(dir_, fs::perms::all, fs::perm_options::add);
  // All three classes get the read bit because the program may run as the owner or, through
  // setpriv, as somebody else. A directory needs the execute bits as well, or the files in it
  // cannot be opened.
  const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto dirOpen =
      readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  for (const bool dirWritable : {true, false}) {
    SCOPED_TRACE(dirWritable ? "read-only file" : "read-only directory");
    // The database is read-only in both rounds and only the directory's mode differs. A writable
    // directory is worth its own round because SQLite could still create its side files there.
    fs::permissions(data_ / "prefs.db", readable, fs::perm_options::replace);
    fs::permissions(data_, dirWritable ? fs::perms::all : dirOpen, fs::perm_options::replace);
    // The dump comes before the write, so 777 is the value loaded from the save, while the later
    // Coin 5 is the one change that the last line of stderr must count as unsaved.
    auto r = Script("dump\nstore set-int Coin 5\n", AsAnotherUser());
    EXPECT_EQ(r.code, 1) << r.err;
    const auto dump = nlohmann::json::parse(r.out);
    EXPECT_EQ(dump["store"]["Coin"], 777) << "the progress was not loaded";
    EXPECT_EQ(dump["store"]["Music"], "Off");
    // Counts how often the phrase occurs by searching again from one character past each match.
    // Exactly one is wanted: a warning repeated for each write would fail, and so would silence.
    std::size_t said = 0;
    for (auto at = r.err.find("will be saved"); at != std::string::npos;
         at = r.err.find("will be saved", at + 1))
      ++said;
    EXPECT_EQ(r.err.find("unusable"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("is read-only"), std::string::npos) << r.err;
    EXPECT_EQ(said, 1u) << r.err;
    EXPECT_NE(LastLine(r.err).find("1 change(s) of this run were not saved"), std::string::npos)
        << r.err;
    // Comparing the whole directory listing catches a journal, an index or a database moved aside,
    // whatever its name.
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(data_)) files.push_back(f.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"prefs.db"}) << "left beside the save";
  }
  // Write access back: the next run saves as ever.
  fs::permissions(data_, fs::perms::owner_all, fs::perm_options::replace);
  fs::permissions(data_ / "prefs.db", fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  auto write = Script("store set-int Coin 9\n");
  EXPECT_EQ(write.code, 0) << write.err;
  auto read = Script("dump\n");
  EXPECT_EQ(nlohmann::json::parse(read.out)["store"]["Coin"], 9) << read.err;
}

TEST_F(Run, AStaleIndexTheUserCannotWriteIsRemoved) {
  ASSERT_EQ(Script("store set-int Coin 3\n").code, 0);
  const fs::path shm = data_ / "prefs.db-shm";
  Write("x", "");
  // This puts a file of 32 KiB under the name SQLite uses for the shared index of its write-ahead
  // log, as if an earlier run had left it behind.
  std::ofstream(shm, std::ios::binary) << std::string(32768, '\0');
  fs::permissions(shm, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  fs::permissions(dir_, fs::perms::all, fs::perm_options::add);
  // Deleting a file takes write access to its directory, not to the file itself. With the
  // directory open to everyone, the program can remove the read-only index and then save as usual,
  // hence exit code 0 below.
  fs::permissions(data_, fs::perms::all, fs::perm_options::replace);
  fs::permissions(data_ / "prefs.db", fs::perms::all, fs::perm_options::replace);
  auto r = Script("store set-int Coin 4\n", AsAnotherUser());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("removed a stale"), std::string::npos) << r.err;
  auto read = Script("dump\n");
  EXPECT_EQ(nlohmann::json::parse(read.out)["store"]["Coin"], 4) << read.err;
}

TEST_F(Run, TextWhereANumberBelongsIsWarnedAboutAndReadAsZero) {
  ASSERT_EQ(Script("store set-int Coin 1\n").code, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data_ / "prefs.db").c_str(), &db), SQLITE_OK);
  // The earlier run created the prefs table and the Coin row that the UPDATE needs. The second
  // statement adds 99999999999, which fits SQLite's 64-bit integer but not an int, whose largest
  // value is 2147483647.
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE prefs SET int_value = NULL, text_value = 'lots' WHERE key = "
                         "'Coin'; INSERT INTO prefs VALUES('E_LevelNumber', 99999999999, NULL)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // No script touches these keys, so the warnings come from the program's own reading of the save.
  // Bad values are reported without failing the run.
  auto r = Headless("--frames 1");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("'Coin' holds the text 'lots', not a number; reading it as 0"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("'E_LevelNumber' holds 99999999999, outside the int range"),
            std::string::npos)
      << r.err;
}

TEST_F(Run, AWarningQuotesAHugeValueShort) {
  ASSERT_EQ(Script("store set-int Coin 1\n").code, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data_ / "prefs.db").c_str(), &db), SQLITE_OK);
  // 8 MiB of text where the balance belongs, and an 8 MiB key holding a number too wide.
  ASSERT_EQ(
      sqlite3_exec(db,
                   "UPDATE prefs SET int_value = NULL, text_value = "
                   "printf('%.*c', 8388608, 'x') WHERE key = 'Coin'; "
                   "INSERT INTO prefs VALUES(printf('%.*c', 8388608, 'k'), 99999999999, NULL)",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  auto r = Headless("--frames 1");
  EXPECT_EQ(r.code, 0) << LastLine(r.err);
  // A long value is quoted as its first 64 characters followed by its full size: 8 * 1024 * 1024 =
  // 8388608 bytes. The key in the second warning is cut in the same way.
  EXPECT_NE(r.err.find("'Coin' holds the text '" + std::string(64, 'x') + "... (8388608 bytes)'"),
            std::string::npos);
  EXPECT_NE(r.err.find("'" + std::string(64, 'k') + "... (8388608 bytes)' holds 99999999999"),
            std::string::npos);
  // The bound covers the whole of stderr, so it also catches a long value printed by some message
  // other than the two checked above.
  EXPECT_LT(r.err.size(), 64u * 1024) << "a warning printed the value whole";
}

// NestedJson(2) gives {"a":{"a":1}}, and a depth of 0 gives just 1. Loops build it rather than
// recursion, so a depth of 100000 costs the test no stack.
std::string NestedJson(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(static_cast<std::size_t>(depth), '}');
  return text;
}

TEST_F(Run, HostileInputFilesAreRefusedNamingTheFileAndTheLimit) {
  const fs::path fifo = dir_ / "pipe";
  // No process ever opens this pipe for writing, so a program that simply opened it to read would
  // hang. The file's type has to be checked first.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string logHeader = "grapplore input log 1\nbuild x\nseed 1\nframe-time 0.0166\n";
  struct Case {
    const char* name;
    std::string option;
    fs::path file;
    int code;
    std::string says;
  };
  // Each oversized file lies just past its limit, 2 MiB against 1 and 9 MiB against 8, while
  // /dev/zero has no end at all and must be refused by its type. A script that cannot be read
  // exits with 2; bad settings and bad input logs exit with 1.
  const Case cases[] = {
      {"settings from /dev/zero", "--frames 1 --settings", "/dev/zero", 1,
       "/dev/zero: cannot be read (it is a character device, not a regular file)"},
      {"settings nested 100,000 deep", "--frames 1 --settings",
       Write("deep.json", NestedJson(100000)), 1,
       "deep.json: is nested deeper than the limit of 64 levels"},
      {"settings of 2 MiB", "--frames 1 --settings",
       Write("big.json", "{\"a\": \"" + std::string(2u << 20, 'x') + "\"}"), 1,
       "big.json: cannot be read (it is larger than the limit of 1 MiB)"},
      {"a script from /dev/zero", "--script", "/dev/zero", 2,
       "/dev/zero: cannot read the script (it is a character device, not a regular file)"},
      {"a script of 9 MiB", "--script", Write("big.txt", std::string(9u << 20, '#')), 2,
       "big.txt: cannot read the script (it is larger than the limit of 8 MiB)"},
      {"a script from a pipe nobody writes to", "--script", fifo, 2,
       "pipe: cannot read the script (it is a named pipe, not a regular file)"},
      {"a replay from /dev/zero", "--replay", "/dev/zero", 1,
       "/dev/zero: cannot read the input log (it is a character device, not a regular file)"},
      {"a replay whose arguments nest deep", "--replay",
       Write("deep.log", logHeader + "0 store-int " + std::string(100000, '[') + "\n"), 1,
       "deep.log:5: the arguments: is nested deeper than the limit of 8 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Headless(c.option + " '" + c.file.string() + "'");
    // A parser that recurses into 100000 levels could exhaust the stack and die of a signal, so a
    // normal exit is checked apart from the code.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST_F(Run, CommandLineMistakesSayWhatIsWrong) {
  struct Case {
    std::string args;
    std::string says;
  };
  // Levels 0 and 26 sit just outside the range 1 to 25 on either side, and "abc" must get a
  // different message from a number out of range.
  const std::vector<Case> cases = {
      {"--level abc --frames 1", "--level: not a number: must be a whole number from 1 to 25"},
      {"--level 26 --frames 1", "--level: not in range: must be a whole number from 1 to 25"},
      {"--level 0 --frames 1", "not in range"},
      {"--matches 3 --frames 1", "--matches requires --autoplay"},
      {"--autoplay --matches x", "--matches: not a number"},
      {"--frames -5", "--frames: not in range: must be a whole number of 0 or more, got '-5'"},
      {"--dt 1e-300 --frames 1", "--dt must be from 0.0001 to 1 second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = Headless(c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The size bound keeps the answer to the one mistake, so that it is not buried under a long
    // help text.
    EXPECT_LT(r.err.size(), 400u) << r.err;
  }
}

TEST_F(Run, AHugeBadTokenIsCutInTheMessage) {
  // The system takes no single argument above 128 KiB; a script line has no such bound.
  const std::string argument(100000, 'x');
  // At 100000 bytes the argument stays below the system's 128 KiB, so it reaches the program,
  // whose message must give the size instead of the text.
  auto seed = Headless("--frames 1 --seed " + argument);
  EXPECT_EQ(seed.code, 1);
  EXPECT_NE(seed.err.find("(100000 bytes)"), std::string::npos) << seed.err.substr(0, 500);
  EXPECT_LT(seed.err.size(), 1000u);
  auto option = Headless("--frames 1 --" + argument);
  EXPECT_EQ(option.code, 1);
  EXPECT_LT(option.err.size(), 1000u);
  const std::string huge(1 << 20, 'x');
  // The same 1 MiB token stands in turn as the command, a frame count, a key name and the target
  // of a call, since each place may report its error separately. Script errors exit with 2, where
  // the bad options above exit with 1.
  for (const std::string& line : {huge + "\n", "frames " + huge + "\n", "key down " + huge + "\n",
                                  "call \"" + huge + "\" Ping\n"}) {
    auto r = Script(line);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("script.txt:1: "), std::string::npos) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 1000u) << r.err.substr(0, 300);
  }
}

TEST_F(Run, AScriptThatCannotBeReadGivesTheSystemsReason) {
  auto missing = Headless("--script '" + (dir_ / "absent.txt").string() + "'");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("absent.txt: cannot read the script (No such file or directory)"),
            std::string::npos)
      << missing.err;
  // A directory exists and may even open for reading, so the system's "No such file" does not
  // apply and the message has to name the kind of file instead.
  auto directory = Headless("--script '" + dir_.string() + "'");
  EXPECT_EQ(directory.code, 2);
  EXPECT_NE(directory.err.find("cannot read the script (it is a directory)"), std::string::npos)
      << directory.err;
}

// ------------------------------------------------------------------ match scripts

/// The first component `type` of any object in a dump.
nlohmann::json ComponentIn(const nlohmann::json& dump, const std::string& type) {
  for (const auto& o : dump["objects"])
    if (o["components"].contains(type)) return o["components"][type];
  // ADD_FAILURE marks the test as failed but lets it run on, so the function still has to return
  // something.
  ADD_FAILURE() << "no " << type << " in the dump";
  return nlohmann::json::object();
}

TEST_F(Run, AfterAForcedLevelTheNextLevelPlaysThePlayersOwnWrestler) {
  // The macro is a string literal that the compiler joins to its neighbours. The script itself
  // writes the two dumps read below, one during the forced level and one in the level after it.
  auto r = Headless("--script '" GRAPPLORE_APP_SCRIPTS "/forced_then_own.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto forced = nlohmann::json::parse(Read(dir_ / "forced.json"));
  const auto own = nlohmann::json::parse(Read(dir_ / "own.json"));
  // The two numbers differ on purpose: wrestler 4 belongs to the forced level and 5 is the stored
  // PlayerID. A forced choice that leaked into the next level would show 4 there again.
  EXPECT_EQ(ComponentIn(forced, "LevelManager")["playerRand"], 4);
  EXPECT_EQ(ComponentIn(own, "LevelManager")["playerRand"], 5);
  EXPECT_EQ(own["store"]["PlayerID"], 5);
}

TEST_F(Run, AComboFromTheMiddleOfTheRingStartsAboveEightHealth) {
  auto r = Headless("--script '" GRAPPLORE_APP_SCRIPTS "/combo_from_the_middle.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto at8 = nlohmann::json::parse(Read(dir_ / "at_8.json"));
  const auto at81 = nlohmann::json::parse(Read(dir_ / "at_8_1.json"));
  const auto combos8 = ComponentIn(at8, "ComboManager");
  // This checks the setup before the rule: with both flags set, the fighters would not be in the
  // middle of the ring and the combo checks below would say nothing about it.
  EXPECT_FALSE(combos8["isPlayerInside"].get<bool>() && combos8["isEnemyInside"].get<bool>())
      << "the bell found the fighters at the ropes";
  // The two dumps sit on either side of the threshold: no combo at exactly 8 health, one at 8.1.
  // The comparison is therefore strict, and 8 itself must stay excluded.
  EXPECT_EQ(combos8["comboInPlay"], false) << "a combo started at 8 health";
  EXPECT_EQ(ComponentIn(at81, "ComboManager")["comboInPlay"], true)
      << "no combo from the middle of the ring at 8.1 health";
}

TEST_F(Run, TheReadmeShowsWhatMakeRunPrintsOnAFreshSave) {
  // `make run` is this command on the default data directory; a fresh one here.
  auto r = Headless("--autoplay --level 1");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string readme = Read(GRAPPLORE_README);
  std::string result;
  // Stops at the first line that starts with "result: ". If there is none, the variable keeps
  // whatever was read last, possibly an empty string, which a search would find in any text; the
  // assertion below rules that out before README.md is searched.
  for (std::istringstream lines(r.out); std::getline(lines, result);)
    if (result.rfind("result: ", 0) == 0) break;
  ASSERT_EQ(result.rfind("result: ", 0), 0u) << r.out;
  // The whole line must match, including the match's time, pay and balance, so a change to play or
  // rewards that alters any of them means updating README.md too.
  EXPECT_NE(readme.find(result), std::string::npos)
      << "README.md's example of make run no longer matches; the run prints:\n"
      << result;
}

}  // namespace
}  // namespace grapplore
