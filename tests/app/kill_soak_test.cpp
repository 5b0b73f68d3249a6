// Killing the game never costs a write it had acknowledged. The program runs a script that
// writes the store step after step (a win's coins, a purchase, the settings, the name) and
// dumps after each step: a dump on stdout acknowledges every write before it. SIGKILL lands at
// 100 random moments; after each, the database passes `PRAGMA integrity_check` and holds every
// acknowledged write or a later one.
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <generated/test_paths.h>

#include "common/scene_names.h"
#include "tests/support/program_run.h"

namespace grapplore {
namespace {

namespace fs = std::filesystem;

constexpr int kSteps = 200;
constexpr int kKills = 100;

std::string SoakScript() {
  std::ostringstream s;
  // The match and the loading screen write the store of their own accord meanwhile.
  const std::string_view scenes[] = {scene_names::GamePlay, scene_names::Loading};
  for (int j = 1; j <= kSteps; ++j) {
    if (j % 25 == 1) s << "scene \"" << scenes[(j / 25) % 2] << "\"\n";
    s << "store set-int SoakStep " << j << "\n"
      << "store set-int Coin " << 100 + j << "\n"            // a win's reward
      << "store set-int Big " << (j % 2 ? 0 : 1200) << "\n"  // bought, or locked again
      << "store set-string Music \"" << (j % 2 ? "On" : "Off") << "\"\n"
      << "store set-string name \"player " << j << "\"\n"
      << "frames 2\n"
      << "dump\n";
  }
  return s.str();
}

// The step of the last complete dump line on stdout: every write up to that step is
// acknowledged. 0 when none arrived.
int AcknowledgedStep(const fs::path& out) {
  std::ifstream in(out, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  // The last line that ends in a newline: a line the kill cut short acknowledges nothing.
  std::size_t end = text.rfind('\n');
  while (end != std::string::npos && end > 0) {
    const std::size_t start = text.rfind('\n', end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    const std::string line = text.substr(from, end - from);
    if (!line.empty() && line[0] == '{') {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.contains("store") && j["store"].contains("SoakStep"))
        return j["store"]["SoakStep"].get<int>();
    }
    if (start == std::string::npos) break;
    end = start;
  }
  return 0;
}

struct Row {
  std::optional<std::int64_t> number;
  std::optional<std::string> text;
};

struct Database {
  std::string integrity;
  std::map<std::string, Row> rows;
};

Database ReadDatabase(const fs::path& file) {
  Database d;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    d.integrity = "cannot open";
    sqlite3_close(db);
    return d;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    d.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM prefs", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    Row r;
    if (sqlite3_column_type(st, 1) != SQLITE_NULL) r.number = sqlite3_column_int64(st, 1);
    if (sqlite3_column_type(st, 2) != SQLITE_NULL)
      r.text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    d.rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = r;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return d;
}

TEST(KillSoak, NoKillLosesAnAcknowledgedWrite) {
  const gp::test::ProgramDir program(GRAPPLORE_BINARY, "grapplore-soak");
  const fs::path dir = program.dir();
  fs::create_directories(dir / "data");
  const fs::path script = dir / "soak.txt";
  std::ofstream(script) << SoakScript();
  const std::string args =
      "--headless --data-dir '" + (dir / "data").string() + "' --script '" + script.string() + "'";
  const std::string redirects = ">out.txt 2>/dev/null";

  // How long the whole script takes here (sanitizer builds are slower): the kills spread over it.
  const auto t0 = std::chrono::steady_clock::now();
  const auto clean = program.Wait(program.Start(args, {}, redirects));
  ASSERT_EQ(clean.code, 0) << "the soak script must run clean";
  ASSERT_EQ(AcknowledgedStep(dir / "out.txt"), kSteps);
  const auto full = std::chrono::steady_clock::now() - t0;
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(full).count();

  std::mt19937_64 random(20261224);
  // Over most of the run: a run that happens to go faster than the measured one still dies.
  std::uniform_int_distribution<long> moment(0, span * 3 / 4);
  int cutShort = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const fs::path out = dir / "out.txt";
    const pid_t pid = program.Start(args, {}, redirects);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    if (program.Wait(pid).signal == SIGKILL) ++cutShort;

    const int acked = AcknowledgedStep(out);
    const Database db = ReadDatabase(dir / "data" / "prefs.db");
    ASSERT_EQ(db.integrity, "ok");
    for (const auto& entry : fs::directory_iterator(dir / "data")) {
      const std::string name = entry.path().filename().string();
      ASSERT_TRUE(name.rfind("prefs.db", 0) == 0 && name.find("corrupt") == std::string::npos &&
                  name.find("bad") == std::string::npos)
          << "the store moved its database aside: " << name;
    }
    if (acked == 0) continue;
    auto number = [&](const std::string& key) -> std::int64_t {
      auto it = db.rows.find(key);
      return it != db.rows.end() && it->second.number ? *it->second.number : -1;
    };
    ASSERT_GE(number("SoakStep"), acked) << "step " << acked << " was acknowledged";
    EXPECT_GE(number("Coin"), 100 + acked);
    auto big = db.rows.find("Big");
    ASSERT_NE(big, db.rows.end());
    EXPECT_TRUE(big->second.number == 0 || big->second.number == 1200);
    auto name = db.rows.find("name");
    ASSERT_NE(name, db.rows.end());
    ASSERT_TRUE(name->second.text);
    EXPECT_GE(std::stoi(name->second.text->substr(7)), acked) << *name->second.text;
    auto music = db.rows.find("Music");
    ASSERT_NE(music, db.rows.end());
    EXPECT_TRUE(music->second.text == "On" || music->second.text == "Off");
  }
  // Kills must land mid-run, or the soak tested nothing.
  EXPECT_GT(cutShort, kKills / 4);
}

}  // namespace
}  // namespace grapplore
