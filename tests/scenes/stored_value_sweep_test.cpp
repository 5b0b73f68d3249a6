// Hostile stored values in every key of common/keys.h, written straight into prefs.db as a hand
// edit or another program could leave them, then each scene plays 10 s of game time. Nothing
// may crash (the sanitizer build runs this too), and whatever the game writes back stays inside
// the range the code documents for it.
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <generated/test_paths.h>

#include "app/runner.h"
#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/store.h"
#include "scenes/scenes.h"
#include "tests/support/key_list.h"

namespace grapplore {
namespace {

namespace fs = std::filesystem;

// How a row is written: the column it goes in and what it holds. SQLite keeps text in the
// integer column as text, which the store must read without trusting the column's name.
struct Hostile {
  const char* label;
  std::optional<sqlite3_int64> number;
  std::optional<std::string> text;
  bool textInIntColumn = false;
};

const std::vector<Hostile>& HostileValues() {
  static const std::vector<Hostile> values = {
      {"negative", -7, {}},
      {"zero", 0, {}},
      {"huge", 999999999, {}},
      {"int max", INT_MAX, {}},
      {"int min", INT_MIN, {}},
      {"beyond int", 9223372036854775807LL, {}},
      {"text in the int column", {}, "lots", true},
      {"text", {}, "twelve"},
      {"empty", {}, ""},
      {"1 MB", {}, std::string(1 << 20, 'W')},
      {"non-ASCII",
       {},
       "\xc3\x9cn\xc3\xaf"
       "c\xc3\xb8"
       "d\xc3\xa9 \xe2\x98\x83 \xff\xfe"},
  };
  return values;
}

// The ranges the code gives the values it writes (see common/keys.h and its readers).
struct Range {
  int min, max;
};
const std::map<std::string, Range>& DocumentedRanges() {
  static const std::map<std::string, Range> ranges = [] {
    std::map<std::string, Range> r = {
        {"Coin", {0, INT_MAX}},
        {"CoinGive", {0, 1}},
        {"FirstUser", {0, 1}},
        {"music", {0, 1}},
        {"Mode", {values::ModeEasy, values::ModeLocked}},
        {"E_LevelNumber", {0, values::LadderLevels - 1}},
        {"E_UnlockLevel", {0, values::LadderLevels + 1}},
        {"GAMEOVER_COUNT", {0, INT_MAX}},
    };
    for (const auto& w : kWrestlerPrices)
      if (!w.key.name.empty()) r[std::string(w.key.name)] = {0, w.listPrice};
    return r;
  }();
  return ranges;
}

const std::vector<test::DeclaredKey>& Keys() {
  static const auto keys = test::ReadDeclaredKeys(GRAPPLORE_ASSETS "/../common/keys.h");
  return keys;
}

void WriteHostileRows(const fs::path& db, int rotation) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3)",
                     -1, &st, nullptr);
  const auto& kinds = HostileValues();
  const auto& keys = Keys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Hostile& h = kinds[(i + static_cast<std::size_t>(rotation)) % kinds.size()];
    sqlite3_bind_text(st, 1, keys[i].name.c_str(), -1, SQLITE_TRANSIENT);
    if (h.number) {
      sqlite3_bind_int64(st, 2, *h.number);
      sqlite3_bind_null(st, 3);
    } else if (h.textInIntColumn) {
      sqlite3_bind_text(st, 2, h.text->data(), static_cast<int>(h.text->size()), SQLITE_TRANSIENT);
      sqlite3_bind_null(st, 3);
    } else {
      sqlite3_bind_null(st, 2);
      sqlite3_bind_text(st, 3, h.text->data(), static_cast<int>(h.text->size()), SQLITE_TRANSIENT);
    }
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE) << keys[i].name << ": " << sqlite3_errmsg(raw);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

class StoredValueSweep : public testing::TestWithParam<SceneEntry> {};

TEST_P(StoredValueSweep, EveryKeyHostileForTenSecondsOfTheScene) {
  ASSERT_GT(Keys().size(), 40u) << "common/keys.h was not read";
  const std::string scene(GetParam().name);
  {
    gp::Engine probe;
    RegisterScenes(probe);
    if (!probe.HasScene(scene)) GTEST_SKIP() << "no scene \"" << scene << "\" is registered yet";
  }
  const fs::path dir = fs::temp_directory_path() /
                       ("grapplore-sweep-" + std::to_string(GetParam().buildIndex) + "-" +
                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  spdlog::set_level(spdlog::level::err);
  // Each key meets a different kind of value in each pass; over all passes, every kind.
  for (int rotation = 0; rotation < static_cast<int>(HostileValues().size()); ++rotation) {
    SCOPED_TRACE("pass " + std::to_string(rotation));
    fs::remove_all(dir);
    { auto fresh = gp::OpenSqliteStore(dir); }  // the game's own schema
    WriteHostileRows(dir / "prefs.db", rotation);
    std::map<std::string, gp::Store::Entry> before;
    {
      auto store = gp::OpenSqliteStore(dir);
      for (auto& e : store->Entries()) before[e.key] = e;
    }

    RunOptions options;
    options.headless = true;
    options.seed = 5;
    options.dataDir = dir;
    options.assetsDir = GRAPPLORE_ASSETS;
    RunnerHooks hooks;
    hooks.registerScenes = [](gp::Engine& e) { RegisterScenes(e); };
    std::vector<gp::Store::Entry> after;
    {
      Runner runner(options, hooks);
      runner.Start();
      ASSERT_FALSE(runner.Execute(cmd::Scene{scene}));
      runner.StepFrames(600);
      after = runner.engine().Prefs().Entries();
    }
    for (const auto& e : after) {
      ASSERT_NE(e.intValue.has_value(), e.textValue.has_value()) << e.key;
      auto was = before.find(e.key);
      const bool unchanged = was != before.end() && was->second.intValue == e.intValue &&
                             was->second.textValue == e.textValue;
      if (unchanged) continue;
      if (auto range = DocumentedRanges().find(e.key); range != DocumentedRanges().end()) {
        ASSERT_TRUE(e.intValue) << e.key << " was written as text";
        EXPECT_GE(*e.intValue, range->second.min) << e.key;
        EXPECT_LE(*e.intValue, range->second.max) << e.key;
      }
      if (e.key == "Music" || e.key == "Sound") {
        ASSERT_TRUE(e.textValue) << e.key;
        EXPECT_TRUE(*e.textValue == values::On || *e.textValue == values::Off) << *e.textValue;
      }
    }
  }
  spdlog::set_level(spdlog::level::info);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, StoredValueSweep, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<SceneEntry>& info) {
                           std::string name(info.param.name);
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace grapplore
