/*
 * Checks the device's vibration record and where the system information gets its memory size and
 * name. Values from the settings win, and whatever is absent or unusable falls back to the
 * machine: memory from a meminfo file, the name from the host. The tests point the memory fallback
 * at a fixture to get a fixed 2048 MB, while the expected name is asked of the real host at run
 * time.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <generated/test_paths.h>

#include "platform/engine/log.h"
#include "platform/services/device.h"
#include "platform/services/system_info.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

const std::string kFixtures = GRAPPLORE_TESTS_DIR "/platform/pieces/fixtures";

// The buffer starts zeroed and the call is told one byte less than its size, so the text stays
// terminated even when a long name is cut.
std::string HostName() {
  char buf[256] = {};
  gethostname(buf, sizeof buf - 1);
  return buf;
}

TEST(Device, VibrationsAreCountedWithTheTimeOfTheLast) {
  Headless h;
  Device& d = h.engine().GetSystem<Device>();
  EXPECT_EQ(d.vibrationCount(), 0);
  // A negative time stands for no vibration yet, since 0 would be a valid moment.
  EXPECT_LT(d.lastVibrationTime(), 0.0);
  h.StepFrames(30);
  d.Vibrate();
  h.StepFrames(30);
  d.Vibrate();
  EXPECT_EQ(d.vibrationCount(), 2);
  EXPECT_DOUBLE_EQ(d.lastVibrationTime(), h.engine().Time().time());
  // Two runs of 30 frames come to 1 s at 60 frames a second; the tolerance absorbs rounding in the
  // summed frame times.
  EXPECT_NEAR(d.lastVibrationTime(), 1.0, 1e-6);
}

TEST(SystemInfo, SettingsComeFirstAndBadValuesFallBackToTheSystem) {
  struct Case {
    const char* name;
    const char* settings;
    int memory;              // -1: the system's
    const char* deviceName;  // null: the system's
    int warnings;
  };
  // Values are not coerced: the string "1024" and the fraction 1.5 are both refused. Each bad
  // value costs one warning, a missing one costs none, and a document that is not an object costs
  // one in total.
  const std::vector<Case> cases = {
      {"nested", R"({"device": {"memoryMB": 1024, "name": "Vivo Y71"}})", 1024, "Vivo Y71", 0},
      {"flat keys", R"({"device.memoryMB": 3072, "device.name": "Infinix HOT 6X"})", 3072,
       "Infinix HOT 6X", 0},
      {"missing", R"({"ads": {}})", -1, nullptr, 0},
      {"wrong kinds", R"({"device": {"memoryMB": "1024", "name": 7}})", -1, nullptr, 2},
      {"not positive", R"({"device": {"memoryMB": 0, "name": ""}})", -1, nullptr, 2},
      {"fractional", R"({"device": {"memoryMB": 1.5}})", -1, nullptr, 1},
      {"not an object", R"([1, 2])", -1, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    SystemInfo& info = h.engine().GetSystem<SystemInfo>();
    info.SetMeminfoPath(kFixtures + "/meminfo_2gb.txt");
    info.Configure(nlohmann::json::parse(c.settings));
    EXPECT_EQ(info.systemMemorySize(), c.memory < 0 ? 2048 : c.memory);
    // Both arms become std::string, but only the chosen one is evaluated, so a null name is never
    // converted.
    EXPECT_EQ(info.deviceName(), c.deviceName ? c.deviceName : HostName());
    EXPECT_EQ(h.log().Count("SystemInfo", spdlog::level::warn), c.warnings);
  }
}

TEST(SystemInfo, SettingsFiles) {
  struct Case {
    const char* file;
    bool ok;
    int memory;
    bool systemName;
  };
  const std::vector<Case> cases = {
      {"settings_handset.json", true, 1024, false},
      {"settings_broken.json", false, 2048, true},
      {"no_such_file.json", false, 2048, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Headless h;
    SystemInfo& info = h.engine().GetSystem<SystemInfo>();
    info.SetMeminfoPath(kFixtures + "/meminfo_2gb.txt");
    // Loaded first so that a failed file load can be seen to drop the earlier settings: the name
    // must return to the host's, not stay "stale".
    info.Configure(nlohmann::json{{"device", {{"name", "stale"}}}});
    EXPECT_EQ(info.ConfigureFromFile(kFixtures + "/" + c.file), c.ok);
    EXPECT_EQ(info.systemMemorySize(), c.memory);
    EXPECT_EQ(info.deviceName(), c.systemName ? HostName() : "Vivo vivo 1820");
    EXPECT_EQ(h.log().Count(c.file, spdlog::level::err), c.ok ? 0 : 1);
  }
}

TEST(SystemInfo, TheSystemFallbackReadsMemTotal) {
  struct Case {
    const char* text;
    std::optional<int> mb;
  };
  // Kilobytes are divided by 1024 and rounded down: 16314444 gives 15932, and 1048575, one short
  // of a full 1024 MB, gives 1023. The line may come anywhere and may lack a final newline, but
  // the unit must be kB.
  const std::vector<Case> cases = {
      {"MemTotal:       16314444 kB\nMemFree: 1 kB\n", 15932},
      {"MemFree: 1 kB\nMemTotal: 2097152 kB", 2048},
      {"MemTotal:\t1048575 kB\n", 1023},
      {"MemFree: 1 kB\n", std::nullopt},
      {"MemTotal: lots\n", std::nullopt},
      {"MemTotal: 2048 MB\n", std::nullopt},
      {"MemTotal: -5 kB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemInfo::ParseMemTotalMB(c.text), c.mb) << c.text;

  Headless h;
  SystemInfo& info = h.engine().GetSystem<SystemInfo>();
  EXPECT_GT(info.systemMemorySize(), 0) << "this machine's /proc/meminfo";
  // The path changes after a successful read, so a size remembered from that read would fail the
  // next check.
  info.SetMeminfoPath(kFixtures + "/meminfo_broken.txt");
  EXPECT_EQ(info.systemMemorySize(), 0);
  EXPECT_EQ(h.log().Count("no memory size", spdlog::level::warn), 1);
}

}  // namespace
}  // namespace gp::test
