// The game on a real filesystem that is nearly full: a 256 KB tmpfs mounted for the run alone
// (in a user and mount namespace of its own, so no privileges are needed where the system allows
// them). Whatever room is left, the save of the last session is never moved aside, the run's exit
// status and last line tell the truth about what it saved, and the next run starts from it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <generated/test_paths.h>

#include "tests/support/program_run.h"

namespace grapplore {
namespace {

namespace fs = std::filesystem;

// Mounts the tmpfs on the data directory, fills it up to `free` KB, runs the game, and copies
// what the run left on it to `after` before the mount goes away with the namespace.
constexpr const char* kSmallDiskScript = R"(data=$1; seed=$2; after=$3; free=$4; shift 4
mount -t tmpfs -o size=256k tmpfs "$data" || exit 97
cp "$seed"/* "$data"/ || exit 98
avail=$(df -k --output=avail "$data" | tail -n 1)
if [ $((avail - free)) -gt 0 ]; then
  dd if=/dev/zero of="$data/filler" bs=1k count=$((avail - free)) 2>/dev/null
fi
"$@"
code=$?
rm -f "$data/filler"
cp -a "$data"/. "$after"/
exit $code
)";

std::string LastLineOf(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const auto nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

TEST(SmallDisk, ANearlyFullDiskNeverCostsTheSave) {
  const gp::test::ProgramDir program(GRAPPLORE_BINARY, "grapplore-small-disk");
  const fs::path dir = program.dir();
  fs::create_directories(dir / "probe");
  if (std::system(("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs " +
                   (dir / "probe").string() + "' 2>/dev/null")
                      .c_str()) != 0) {
    GTEST_SKIP() << "this system does not let an unprivileged user and mount namespace mount a "
                    "tmpfs (unshare -rm; mount -t tmpfs): the small-disk runs need one";
  }
  const fs::path mountScript = program.Write("small_disk.sh", kSmallDiskScript);
  const fs::path script = program.Write("play.txt", "dump\nstore set-int Coin 1200\nframes 2\n");
  const fs::path dump = program.Write("dump.txt", "dump\n");

  fs::create_directories(dir / "seed");
  ASSERT_EQ(program
                .Run("--headless --data-dir '" + (dir / "seed").string() + "' --script '" +
                     program.Write("seed.txt", "store set-int Coin 1150\n").string() + "'")
                .code,
            0);

  for (const int freeKb : {0, 8, 24, 64}) {
    SCOPED_TRACE(std::to_string(freeKb) + " KB free");
    const fs::path data = dir / ("data" + std::to_string(freeKb));
    const fs::path after = dir / ("after" + std::to_string(freeKb));
    fs::create_directories(data);
    fs::create_directories(after);
    gp::test::ProgramEnv env;
    env.wrapper = "unshare -rm sh '" + mountScript.string() + "' '" + data.string() + "' '" +
                  (dir / "seed").string() + "' '" + after.string() + "' " + std::to_string(freeKb);
    const auto r = program.Run(
        "--headless --data-dir '" + data.string() + "' --script '" + script.string() + "'", env);
    ASSERT_LT(r.code, 97) << r.err;
    ASSERT_EQ(r.signal, 0) << r.err;
    const auto firstLine = r.out.substr(0, r.out.find('\n'));
    const auto seen = nlohmann::json::parse(firstLine, nullptr, false);
    ASSERT_FALSE(seen.is_discarded()) << r.out;
    EXPECT_EQ(seen["store"]["Coin"], 1150) << "the run did not start from the save\n" << r.err;

    for (const auto& e : fs::directory_iterator(after)) {
      EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos)
          << "the save was moved aside\n"
          << r.err;
    }
    // The next run, on a disk with room again, starts from what the last one said it saved.
    const auto next = program.Run("--headless --data-dir '" + after.string() + "' --script '" +
                                  dump.string() + "'");
    ASSERT_EQ(next.code, 0) << next.err;
    const int coins = nlohmann::json::parse(next.out)["store"]["Coin"].get<int>();
    if (r.code == 0) {
      EXPECT_EQ(coins, 1200) << "the run said it saved everything\n" << r.err;
    } else {
      EXPECT_EQ(r.code, 1) << r.err;
      EXPECT_NE(LastLineOf(r.err).find("were not saved"), std::string::npos) << r.err;
      EXPECT_EQ(coins, 1150) << r.err;
    }
  }
}

}  // namespace
}  // namespace grapplore
