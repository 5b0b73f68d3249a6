/*
 * Checks the JSON that Snapshot builds from an engine: clock, store, active objects with their
 * exposed fields, texts and widgets. The fixture reuses the runner's test scenes; a test typically
 * starts the runner, changes something in the live world and takes a dump. A dump is a copy, so a
 * later change shows only in a new one, though no frame has to run in between. Key order is part
 * of the result, which is why the ordered JSON type is used.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/dump.h"
#include "app_fixture.h"
#include "platform/store/store.h"

namespace grapplore::test {
namespace {

using Json = nlohmann::ordered_json;

class DumpTest : public RunnerTest {
 protected:
  Json Dump() { return Snapshot(engine()); }

  // The result points into the given dump, so that dump has to be a named variable that outlives
  // it. Null means no such path; where siblings share a path, as the two Seats do, the first one
  // is returned.
  static const Json* Object(const Json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
};

TEST_F(DumpTest, TopLevelKeysInTheirOrder) {
  runner().Start();
  const Json dump = Dump();
  std::vector<std::string> keys;
  for (auto it = dump.begin(); it != dump.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"scene", "time", "unscaledTime", "timeScale", "frame",
                                            "store", "objects", "texts", "widgets", "menus",
                                            "services"}));
}

TEST_F(DumpTest, ClockValues) {
  runner().Start();
  // Only the 60 frames after this line are slowed: scaled time is 2/60 + 60 x 0.5/60, about 0.533,
  // while unscaled time is 62/60, about 1.033.
  engine().Time().SetTimeScale(0.5f);
  runner().StepFrames(60);
  const Json dump = Dump();
  EXPECT_EQ(dump["scene"], "Arena");
  EXPECT_EQ(dump["frame"], 62);
  EXPECT_NEAR(dump["unscaledTime"].get<double>(), 62.0 / 60, 1e-9);
  EXPECT_NEAR(dump["time"].get<double>(), 2.0 / 60 + 30.0 / 60, 1e-9);
  EXPECT_EQ(dump["timeScale"], 0.5);
}

TEST_F(DumpTest, StoreKeepsEachKind) {
  gp::Store& store = engine().Prefs();
  store.SetInt("Coin", 500);
  store.SetString("Music", "On");
  store.SetString("Empty", "");
  store.SetInt("Zero", 0);
  const Json dump = Dump();
  // The keys come out sorted, not in the order they were set, and ordered JSON objects compare
  // equal only if their order matches.
  EXPECT_EQ(dump["store"], Json::parse(R"({"Coin":500,"Empty":"","Music":"On","Zero":0})"));
  // The comparison above would accept 500.0 for 500, so the integer kind is checked separately.
  EXPECT_TRUE(dump["store"]["Coin"].is_number_integer());
  EXPECT_TRUE(dump["store"]["Zero"].is_number_integer());
  EXPECT_TRUE(dump["store"]["Empty"].is_string());
}

TEST_F(DumpTest, ObjectsAreTheActiveOnesInCreationOrder) {
  runner().Start();
  const Json dump = Dump();
  std::vector<std::string> paths;
  for (const auto& o : dump["objects"]) paths.push_back(o["path"]);
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "Root", "Root/Arena", "Root/Arena/Fighter", "Root/Arena/Referee",
                       "Root/Bench", "Root/Bench/Fighter", "Root/Bench/Seat", "Root/Bench/Seat",
                       "HUD", "HUD/Play", "HUD/Locked", "HUD/Label", "HUD/Volume"}));

  engine().Find("Root/Bench")->SetActive(false);
  paths.clear();
  const Json after = Dump();
  for (const auto& o : after["objects"]) paths.push_back(o["path"]);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "Root/Bench/Fighter"), 0)
      << "a child of an inactive parent is not active";
}

TEST_F(DumpTest, AnObjectsEntry) {
  runner().Start();
  ASSERT_EQ(Run("call Root/Arena/Fighter SetLabel \"left corner\"\n"
                "call Root/Arena/Fighter SetSpeed 1.5\n"
                "call Root/Arena/Fighter Ping"),
            "");
  const Json dump = Dump();
  const Json* fighter = Object(dump, "Root/Arena/Fighter");
  ASSERT_NE(fighter, nullptr);
  EXPECT_EQ((*fighter)["name"], "Fighter");
  EXPECT_EQ((*fighter)["tag"], "Player");
  EXPECT_EQ((*fighter)["position"], Json::parse("[1.0, 2.0, -1.5]")) << "world position";
  // Silent exposes nothing but is still listed, with an empty object.
  EXPECT_EQ((*fighter)["components"],
            Json::parse(R"({"Probe": {"count": 0, "flag": false, "label": "left corner",
                                      "pings": 1, "speed": 1.5},
                            "Silent": {}})"));
  EXPECT_EQ((*Object(dump, "Root/Arena"))["tag"], "Untagged");
}

TEST_F(DumpTest, TwoComponentsOfOneTypeBothShow) {
  runner().Start();
  // JSON keys have to be unique, so the second Probe gets the suffix #2 and the first keeps the
  // plain name.
  On("Referee", 1).count = 9;
  const Json dump = Dump();
  const Json& components = (*Object(dump, "Root/Arena/Referee"))["components"];
  ASSERT_EQ(components.size(), 2u);
  EXPECT_EQ(components["Probe"]["count"], 0);
  EXPECT_EQ(components["Probe#2"]["count"], 9);
}

TEST_F(DumpTest, BrokenNumbersBecomeNull) {
  runner().Start();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  engine().Find("Root/Arena/Fighter")->transform().SetLocalPosition({nan, 0.f, 0.f});
  On("Root/Arena/Fighter").speed = std::numeric_limits<float>::infinity();
  const Json dump = Dump();
  const Json& fighter = *Object(dump, "Root/Arena/Fighter");
  // JSON has no NaN or infinity. The library would write null for them only when making text;
  // is_null on the tree shows that the snapshot has already replaced them.
  EXPECT_TRUE(fighter["position"][0].is_null());
  EXPECT_TRUE(fighter["components"]["Probe"]["speed"].is_null());
  EXPECT_NO_THROW(Json::parse(dump.dump())) << "the text is valid JSON";
}

TEST_F(DumpTest, TextsAndWidgets) {
  runner().Start();
  Json dump = Dump();
  EXPECT_EQ(dump["texts"], Json::parse(R"({"HUD/Label": "Ready"})"))
      << "texts on inactive objects are left out";
  EXPECT_EQ(dump["widgets"], Json::parse(R"([
      {"path": "HUD/Play", "rect": [100.0, 200.0, 300.0, 100.0], "interactable": true},
      {"path": "HUD/Locked", "rect": [600.0, 200.0, 100.0, 100.0], "interactable": false},
      {"path": "HUD/Volume", "rect": [100.0, 500.0, 400.0, 40.0], "interactable": true}])"));

  On<gp::Text>("HUD/Label").text = "Fight!";
  // Disabled differs from not interactable: Locked was listed above with interactable false, and
  // leaves the list only now.
  On<gp::Button>("HUD/Locked").SetEnabled(false);
  engine().Find("HUD/Volume")->SetActive(false);
  dump = Dump();
  EXPECT_EQ(dump["texts"]["HUD/Label"], "Fight!");
  ASSERT_EQ(dump["widgets"].size(), 1u) << "disabled and inactive widgets are left out";
  EXPECT_EQ(dump["widgets"][0]["path"], "HUD/Play");
}

// Empty sections keep their kind, object or array, so a reader need not handle null in their
// place.
TEST_F(DumpTest, AnEmptyWorld) {
  Make(RunOptions{}, /*withScenes=*/false);
  runner().Start();
  const Json dump = Dump();
  EXPECT_EQ(dump["scene"], "");
  EXPECT_EQ(dump["frame"], 0);
  EXPECT_TRUE(dump["store"].is_object() && dump["store"].empty());
  EXPECT_TRUE(dump["objects"].is_array() && dump["objects"].empty());
  EXPECT_TRUE(dump["texts"].is_object() && dump["texts"].empty());
  EXPECT_TRUE(dump["widgets"].is_array() && dump["widgets"].empty());
}

}  // namespace
}  // namespace grapplore::test
