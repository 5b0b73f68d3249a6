/*
 * Checks how controller files are read: a good one in detail, broken ones by the messages they
 * give, and whole directories through AnimationLibrary. Duelist parses the good fixture, tests
 * spoil that JSON in memory, and ParseController turns it into a controller or gives a result that
 * tests false and adds to the error list passed in. Texts joins such a list for comparison and for
 * failure output. The library tests go through a Headless engine instead and compare the returned
 * count, the library's own error list and, in some of them, the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/platform/animation/animation_rig.h"

namespace gp::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The macro has to be defined by the build as the directory that holds the "library" and
// "duplicates" folders used below.
const fs::path kFixtures = GRAPPLORE_TEST_FIXTURES;

// Reads the file again on each call, so a caller may change the result without touching another
// test or case. A missing or malformed fixture makes json::parse throw, which fails the calling
// test before it checks anything.
json Duelist() {
  std::ifstream in(kFixtures / "library" / "duelist.json");
  return json::parse(in);
}

// Puts one error on each line. An empty list gives an empty string.
std::string Texts(const std::vector<AssetError>& errors) {
  std::string all;
  for (const auto& e : errors) all += e.text() + "\n";
  return all;
}

TEST(ControllerAsset, TheDocumentedExampleLoadsAsWritten) {
  std::vector<AssetError> errors;
  auto c = ParseController(Duelist(), "duelist.json", errors);
  // The assertion stops the test here with the error texts, since the lines below dereference the
  // controller.
  ASSERT_TRUE(c) << Texts(errors);
  EXPECT_EQ(c->name, "duelist");
  ASSERT_EQ(c->states.size(), 4u);
  EXPECT_EQ(c->states[static_cast<std::size_t>(c->defaultState)].name, "Locomotion");
  // States and parameters are referred to by index, and the Find functions turn a name into one.
  // The cast is there because vectors take an unsigned index.
  const AnimatorState& jab = c->states[static_cast<std::size_t>(c->FindState("Jab"))];
  EXPECT_EQ(jab.clip.name, "Jab");  // a clip without a name takes its state's
  EXPECT_FALSE(jab.clip.loop);
  EXPECT_EQ(jab.speedParameter, c->FindParameter("PunchSpeed"));
  // Must stop the test on a wrong count, because events 1 and 2 are indexed next.
  ASSERT_EQ(jab.events.size(), 3u);
  EXPECT_EQ(jab.events[1].method, "HitReact");
  // std::get checks the kind of the argument as well as its value: if the event held a float or a
  // string, it would throw instead of converting.
  EXPECT_EQ(std::get<int>(jab.events[1].argument), 1);
  EXPECT_EQ(std::get<std::string>(jab.events[2].argument), "RightHand");
  // Comparing with a whole one-element vector shows that Attacking is the only parameter listed as
  // driven by a curve, not just that it is among them.
  EXPECT_EQ(c->curveParameters, std::vector<int>{c->FindParameter("Attacking")});
  ASSERT_EQ(c->anyStateTransitions.size(), 1u);
  EXPECT_TRUE(c->anyStateTransitions[0].canTransitionToSelf);
  EXPECT_EQ(c->parameters[static_cast<std::size_t>(c->FindParameter("PunchSpeed"))].defaultFloat,
            1.f);
}

TEST(ControllerAsset, EventsAreKeptInTimeOrderWhateverTheFileOrder) {
  json j = Duelist();
  auto& events = j["states"][1]["events"];
  // Changes the JSON in place through the reference, so Jab's last event comes first in the file
  // and the first comes last. The times move along with their events, which leaves the list out of
  // order.
  std::swap(events[0], events[2]);
  std::vector<AssetError> errors;
  auto c = ParseController(j, "x.json", errors);
  ASSERT_TRUE(c) << Texts(errors);
  const auto& e = c->states[1].events;
  // The comparison is strict, so events with equal times count as sorted in either order.
  EXPECT_TRUE(std::is_sorted(e.begin(), e.end(), [](auto& a, auto& b) { return a.time < b.time; }));
  // SetDamage is the first event in the untouched fixture and was just moved to the back, so
  // finding it in front shows the list was really reordered.
  EXPECT_EQ(e.front().method, "SetDamage");
}

struct BrokenCase {
  // Spoils one thing in a fresh copy of the duelist fixture, in place.
  std::string label;
  std::function<void(json&)> breakIt;
  std::string expected;  // the whole message, file and place included
};

// Each case makes one change to a valid file, so the message can be traced to that change. The
// JSON paths count from 0 but the messages count from 1: states[1].events[1] is reported as state
// "Jab", event 2. States and parameters go by name where they have a usable one, and by number
// otherwise, as in "parameter 2" once its name is erased or "state 3" when its name repeats that
// of state 2.
TEST(ControllerAsset, EachBrokenFieldIsNamedWithFileStateAndField) {
  // states: 0 Locomotion, 1 Jab, 2 Guard, 3 HitReact
  const std::vector<BrokenCase> cases = {
      {"root not an object",
       [](json& j) {
         // Replaces the whole document with an array, so there is no object left in which to look
         // for fields.
         j = json::array({1, 2});
       },
       "f.json: the file must hold a JSON object"},
      {"no name", [](json& j) { j.erase("name"); }, "f.json: \"name\" must be a non-empty string"},
      {"name a number", [](json& j) { j["name"] = 3; },
       "f.json: \"name\" must be a non-empty string"},
      {"unknown top-level field", [](json& j) { j["stats"] = 1; },
       "f.json: unknown field \"stats\""},
      {"ikPass not a bool", [](json& j) { j["ikPass"] = "yes"; },
       "f.json: \"ikPass\" must be true or false"},
      {"parameters not an array", [](json& j) { j["parameters"] = json::object(); },
       "f.json: \"parameters\" must be an array"},
      {"parameter kind unknown", [](json& j) { j["parameters"][0]["kind"] = "double"; },
       "f.json: parameter \"X\": \"kind\" must be one of"},
      {"parameter without name", [](json& j) { j["parameters"][1].erase("name"); },
       "f.json: parameter 2: \"name\" must be a non-empty string"},
      {"duplicate parameter", [](json& j) { j["parameters"][4]["name"] = "Punch"; },
       "f.json: parameter \"Punch\": duplicate parameter name (also parameter 4)"},
      {"int default with a fraction", [](json& j) { j["parameters"][2]["default"] = 1.5; },
       "f.json: parameter \"Style\": \"default\" must be a whole number"},
      {"bool default a number", [](json& j) { j["parameters"][4]["default"] = 1; },
       "f.json: parameter \"Block\": \"default\" must be true or false"},
      {"no states", [](json& j) { j["states"] = json::array(); },
       "f.json: \"states\" must be a non-empty array"},
      {"duplicate state", [](json& j) { j["states"][2]["name"] = "Jab"; },
       "f.json: state 3: duplicate state name \"Jab\" (also state 2)"},
      {"default state unknown", [](json& j) { j["defaultState"] = "Idle"; },
       "f.json: \"defaultState\": no state named \"Idle\""},
      {"negative length", [](json& j) { j["states"][1]["clip"]["length"] = -0.8; },
       "f.json: state \"Jab\": clip: \"length\" must be a positive number of seconds"},
      {"zero length", [](json& j) { j["states"][1]["clip"]["length"] = 0; },
       "f.json: state \"Jab\": clip: \"length\" must be a positive number of seconds"},
      {"length a string", [](json& j) { j["states"][0]["clip"]["length"] = "1s"; },
       "f.json: state \"Locomotion\": clip: \"length\" must be a positive number of seconds"},
      {"no clip", [](json& j) { j["states"][2].erase("clip"); },
       "f.json: state \"Guard\": \"clip\" must be an object with \"length\""},
      {"frame rate zero", [](json& j) { j["states"][1]["clip"]["frameRate"] = 0; },
       "f.json: state \"Jab\": clip: \"frameRate\" must be a positive number"},
      {"loop a string", [](json& j) { j["states"][2]["clip"]["loop"] = "true"; },
       "f.json: state \"Guard\": clip: \"loop\" must be true or false"},
      {"typo in a state field", [](json& j) { j["states"][1]["evnts"] = json::array(); },
       "f.json: state \"Jab\": unknown field \"evnts\""},
      {"negative state speed", [](json& j) { j["states"][1]["speed"] = -1; },
       "f.json: state \"Jab\": \"speed\" must be a number, 0 or more"},
      {"speed parameter unknown",
       [](json& j) { j["states"][1]["speedMultiplierParameter"] = "Haste"; },
       "f.json: state \"Jab\": \"speedMultiplierParameter\": no parameter named \"Haste\""},
      {"speed parameter not a float",
       [](json& j) { j["states"][1]["speedMultiplierParameter"] = "Style"; },
       "f.json: state \"Jab\": \"speedMultiplierParameter\": parameter \"Style\" is an int"},
      {"event after the clip", [](json& j) { j["states"][1]["events"][1]["time"] = 0.9; },
       "f.json: state \"Jab\": event 2: \"time\" must be a number within the clip"},
      {"event before the clip", [](json& j) { j["states"][1]["events"][0]["time"] = -0.1; },
       "f.json: state \"Jab\": event 1: \"time\" must be a number within the clip"},
      {"event without method", [](json& j) { j["states"][1]["events"][0].erase("method"); },
       "f.json: state \"Jab\": event 1: \"method\" must be a non-empty string"},
      {"event with two arguments", [](json& j) { j["states"][1]["events"][0]["int"] = 2; },
       "f.json: state \"Jab\": event 1: an event takes one argument"},
      {"int argument with a fraction", [](json& j) { j["states"][1]["events"][1]["int"] = 1.5; },
       "f.json: state \"Jab\": event 2: \"int\" must be a whole number"},
      {"string argument a number", [](json& j) { j["states"][1]["events"][2]["string"] = 4; },
       "f.json: state \"Jab\": event 3: \"string\" must be a string"},
      {"curve of an unknown parameter",
       [](json& j) { j["states"][1]["curves"][0]["parameter"] = "Atacking"; },
       "f.json: state \"Jab\": curve 1: \"parameter\": no parameter named \"Atacking\""},
      {"curve of a bool", [](json& j) { j["states"][1]["curves"][0]["parameter"] = "Block"; },
       "f.json: state \"Jab\": curve 1: \"parameter\": parameter \"Block\" is a bool; curves drive "
       "floats"},
      {"curve keys out of order",
       [](json& j) {
         // The inner lists start with numbers, so the JSON library builds an array of two-element
         // arrays here and not an object. The second key goes back from 0.5 to 0.2, and the
         // message names that later key, key 2.
         j["states"][1]["curves"][0]["keys"] = {{0.5, 1}, {0.2, 0}};
       },
       "f.json: state \"Jab\": curve 1: key 2: keys must be in time order"},
      {"curve key past the clip",
       [](json& j) {
         // Index 2 is the third key, reported as key 3. Only its time matters here; the value 0 is
         // acceptable.
         j["states"][1]["curves"][0]["keys"][2] = {0.81, 0};
       },
       "f.json: state \"Jab\": curve 1: key 3: time must be within the clip"},
      {"curve key not a pair", [](json& j) { j["states"][1]["curves"][0]["keys"][0] = 1; },
       "f.json: state \"Jab\": curve 1: key 1 must be [time, value]"},
      {"two curves for one parameter",
       [](json& j) { j["states"][1]["curves"].push_back(j["states"][1]["curves"][0]); },
       "f.json: state \"Jab\": curve 2: the state already has a curve for this parameter"},
      {"transition to an unknown state",
       [](json& j) { j["states"][0]["transitions"][0]["to"] = "Jabb"; },
       "f.json: state \"Locomotion\": transition 1: \"to\": no state named \"Jabb\""},
      {"condition on an unknown parameter",
       [](json& j) { j["states"][0]["transitions"][0]["conditions"][0]["parameter"] = "Pnch"; },
       "f.json: state \"Locomotion\": transition 1: condition 1: \"parameter\": no parameter named "
       "\"Pnch\""},
      {"unknown op",
       [](json& j) { j["states"][0]["transitions"][0]["conditions"][0]["op"] = "isSet"; },
       "f.json: state \"Locomotion\": transition 1: condition 1: \"op\" must be one of"},
      {"greater on a bool",
       [](json& j) {
         // Each inner list is a pair that starts with a string, so the JSON library builds an
         // object, and it replaces the whole condition. The op and value are fine for a number;
         // the fault is that Block is a bool.
         j["states"][0]["transitions"][1]["conditions"][0] = {
             {"parameter", "Block"}, {"op", "greater"}, {"value", 0}};
       },
       "f.json: state \"Locomotion\": transition 2: condition 1: \"parameter\": parameter "
       "\"Block\" "
       "is a bool; \"greater\" compares floats and ints"},
      {"equals on a float",
       [](json& j) { j["states"][0]["transitions"][0]["conditions"][1]["parameter"] = "X"; },
       "f.json: state \"Locomotion\": transition 1: condition 2: \"parameter\": parameter \"X\" is "
       "a float; \"equals\" compares ints"},
      {"if on an int",
       [](json& j) { j["states"][0]["transitions"][0]["conditions"][0]["parameter"] = "Style"; },
       "f.json: state \"Locomotion\": transition 1: condition 1: \"parameter\": parameter "
       "\"Style\" "
       "is an int; \"if\" tests bools and triggers"},
      {"equals without a value",
       [](json& j) { j["states"][0]["transitions"][0]["conditions"][1].erase("value"); },
       "f.json: state \"Locomotion\": transition 1: condition 2: \"value\" must be a whole number"},
      {"if with a value",
       [](json& j) { j["states"][0]["transitions"][0]["conditions"][0]["value"] = true; },
       "f.json: state \"Locomotion\": transition 1: condition 1: \"if\" takes no \"value\""},
      {"transition that would always fire",
       [](json& j) { j["states"][2]["transitions"][0].erase("conditions"); },
       "f.json: state \"Guard\": transition 1: needs \"conditions\" or an \"exitTime\""},
      {"negative duration", [](json& j) { j["states"][1]["transitions"][0]["duration"] = -0.1; },
       "f.json: state \"Jab\": transition 1: \"duration\" must be a number of seconds, 0 or more"},
      {"negative exit time", [](json& j) { j["states"][1]["transitions"][0]["exitTime"] = -1; },
       "f.json: state \"Jab\": transition 1: \"exitTime\" must be a normalized time, 0 or more"},
      {"offset past the end", [](json& j) { j["states"][1]["transitions"][0]["offset"] = 1.5; },
       "f.json: state \"Jab\": transition 1: \"offset\" must be a normalized time from 0 to 1"},
      {"self flag on a state transition",
       [](json& j) { j["states"][1]["transitions"][0]["canTransitionToSelf"] = true; },
       "f.json: state \"Jab\": transition 1: unknown field \"canTransitionToSelf\""},
      {"any-state condition on an unknown parameter",
       [](json& j) { j["anyStateTransitions"][0]["conditions"][0]["parameter"] = "Hurt"; },
       "f.json: any-state transition 1: condition 1: \"parameter\": no parameter named \"Hurt\""},
      {"any-state self flag not a bool",
       [](json& j) { j["anyStateTransitions"][0]["canTransitionToSelf"] = 1; },
       "f.json: any-state transition 1: \"canTransitionToSelf\" must be true or false"},
      {"root motion velocity of two numbers",
       [](json& j) {
         // Two numbers where three are needed. Index 3 is HitReact, which the message gives by
         // name.
         j["states"][3]["rootMotion"]["velocity"] = {0, 1};
       },
       "f.json: state \"HitReact\": rootMotion: \"velocity\" must be [x, y, z] in metres per "
       "second"},
      {"root motion both fixed and blended",
       [](json& j) {
         // The velocity is well formed by itself. Locomotion already moves by a blend over
         // parameters and points, and it is having both that must be refused.
         j["states"][0]["rootMotion"]["velocity"] = {0, 0, 1};
       },
       "f.json: state \"Locomotion\": rootMotion: give either \"velocity\" or a blend"},
      {"blend over an unknown parameter",
       [](json& j) { j["states"][0]["rootMotion"]["parameters"][1] = "Z"; },
       "f.json: state \"Locomotion\": rootMotion: \"parameters\": no parameter named \"Z\""},
      {"blend over an int",
       [](json& j) { j["states"][0]["rootMotion"]["parameters"][0] = "Style"; },
       "f.json: state \"Locomotion\": rootMotion: \"parameters\": parameter \"Style\" is an int; a "
       "blend reads floats"},
      {"blend over one parameter",
       [](json& j) { j["states"][0]["rootMotion"]["parameters"] = {"X"}; },
       "f.json: state \"Locomotion\": rootMotion: \"parameters\" must name two float parameters"},
      {"blend point repeated",
       [](json& j) {
         // Appends a copy of the second point. The message calls it point 6, so the fixture has
         // five, and it blames the repeat rather than the point that came first.
         j["states"][0]["rootMotion"]["points"].push_back(
             j["states"][0]["rootMotion"]["points"][1]);
       },
       "f.json: state \"Locomotion\": rootMotion: point 6: repeats the position of an earlier "
       "point"},
      {"blend without points", [](json& j) { j["states"][0]["rootMotion"].erase("points"); },
       "f.json: state \"Locomotion\": rootMotion: \"points\" must be a non-empty array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new copy for each case keeps one case's damage out of the next.
    json j = Duelist();
    c.breakIt(j);
    std::vector<AssetError> errors;
    // A file with a single bad field must yield no controller at all, not one with that field left
    // out or set to a default.
    EXPECT_FALSE(ParseController(j, "f.json", errors));
    const std::string all = Texts(errors);
    // The expected text may stand anywhere in the joined errors. This lets a case give only the
    // start of a message, as with "must be one of", whose list of choices is left off, and it lets
    // further errors stand beside the expected one.
    EXPECT_NE(all.find(c.expected), std::string::npos) << "got:\n" << all;
  }
}

TEST(ControllerAsset, TextThatIsNotCleanJsonIsReported) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"name\": \"x\",\n", "bad.json: not valid JSON: parse error at line 2"},
      {"", "bad.json: not valid JSON: parse error at line 1"},
      {"{\"name\": 1e999}", "bad.json: not valid JSON:"},
      {"{} trailing", "bad.json: not valid JSON: parse error at line 1, column 6"},
      {R"({"name": "x", "states": [{"name": "S", "clip": {"length": 1, "length": 2}}]})",
       "bad.json: field \"length\" appears twice in one object"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    std::vector<AssetError> errors;
    // Takes the raw text instead of parsed JSON, because these faults are found during parsing or
    // are lost after it.
    EXPECT_FALSE(ParseControllerText(text, "bad.json", errors));
    EXPECT_NE(Texts(errors).find(expected), std::string::npos) << Texts(errors);
  }
}

TEST(ControllerAsset, EveryProblemInAFileIsReportedNotJustTheFirst) {
  // The three faults sit in a clip, a state's transition and an any-state transition, so stopping
  // at the first one, or after the states, would leave some out.
  json j = Duelist();
  j["states"][1]["clip"]["length"] = -1;
  j["states"][3]["transitions"][0]["to"] = "Nowhere";
  j["anyStateTransitions"][0]["duration"] = "short";
  std::vector<AssetError> errors;
  EXPECT_FALSE(ParseController(j, "f.json", errors));
  // Exactly three also means no follow-on errors: Jab's events and curve keys are checked against
  // the clip length, and a length of -1 must not make each of them a further error.
  ASSERT_EQ(errors.size(), 3u) << Texts(errors);
  // The where field holds only the place, without the file name. The errors come in file order by
  // state, with the any-state transitions after all states.
  EXPECT_EQ(errors[0].where, "state \"Jab\": clip");
  EXPECT_EQ(errors[1].where, "state \"HitReact\": transition 1");
  EXPECT_EQ(errors[2].where, "any-state transition 1");
}

TEST(AnimationLibrary, LoadsTheGoodFilesOfADirectoryAndNamesTheBadOne) {
  Headless h;
  auto& library = h.engine().GetSystem<AnimationLibrary>();
  // The return value counts the controllers loaded. The broken file lowers neither that count nor
  // the chance of the good files beside it.
  EXPECT_EQ(library.LoadDirectory(kFixtures / "library"), 2);
  EXPECT_EQ(library.names(), (std::vector<std::string>{"crowd", "duelist"}));
  EXPECT_TRUE(library.Find("duelist"));
  EXPECT_FALSE(library.Find("stage"));
  ASSERT_EQ(library.errors().size(), 1u);
  // Built from the same directory path that was given to LoadDirectory, because the error text
  // starts with the file's full path and is compared as a whole below.
  const std::string bad = (kFixtures / "library" / "broken_stage.json").string();
  EXPECT_EQ(library.errors()[0].text(),
            bad + ": state \"Shake\": clip: \"length\" must be a positive number of seconds");
  // The bad file must also reach the log, once and at error level, for those who never look at the
  // error list.
  EXPECT_EQ(h.log().Count(bad, spdlog::level::err), 1);
}

TEST(AnimationLibrary, ASecondControllerOfTheSameNameIsRefusedAndTheFirstKept) {
  Headless h;
  auto& library = h.engine().GetSystem<AnimationLibrary>();
  // Of the files that claim the name "twin" just one is loaded, so the count is 1 and the other
  // turns up as the single error.
  EXPECT_EQ(library.LoadDirectory(kFixtures / "duplicates"), 1);
  ASSERT_TRUE(library.Find("twin"));
  EXPECT_EQ(library.Find("twin")->states[0].name, "S");
  ASSERT_EQ(library.errors().size(), 1u);
  // Naming b_second.json as the refused file fixes which one wins. The order of std::filesystem
  // directory iteration is unspecified, so the result is repeatable only if the library takes the
  // files in an order of its own.
  EXPECT_NE(library.errors()[0].text().find("b_second.json: controller name \"twin\" is already "
                                            "used by "),
            std::string::npos);
}

TEST(AnimationLibrary, AMissingDirectoryIsAnErrorNotACrash) {
  Headless h;
  auto& library = h.engine().GetSystem<AnimationLibrary>();
  // An absent directory gives a count of 0 and one recorded error; an exception that escaped from
  // the filesystem calls would fail the test.
  EXPECT_EQ(library.LoadDirectory(kFixtures / "no_such_dir"), 0);
  ASSERT_EQ(library.errors().size(), 1u);
  EXPECT_NE(library.errors()[0].text().find("not a readable directory"), std::string::npos);
  EXPECT_EQ(library.size(), 0u);
}

TEST(AnimationLibrary, AnimatorsSwapByNameAndShareOneImmutableController) {
  Headless h;
  auto& library = h.engine().GetSystem<AnimationLibrary>();
  // Has to come before the SetController calls, which look the name up among the loaded
  // controllers.
  library.LoadDirectory(kFixtures / "library");
  Animator* a = nullptr;
  Animator* b = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    a = e.CreateObject("A")->AddComponent<Animator>();
    b = e.CreateObject("B")->AddComponent<Animator>();
  });
  EXPECT_TRUE(a->SetController("duelist"));
  EXPECT_TRUE(b->SetController("duelist"));
  // Compares addresses, not contents: both animators and the library must hold the very same
  // object, with no copy for each animator.
  EXPECT_EQ(a->controller().get(), b->controller().get());
  EXPECT_EQ(a->controller().get(), library.Find("duelist").get());

  // An unknown name returns false and leaves the animator as it was, still on "duelist", with one
  // error in the log.
  EXPECT_FALSE(a->SetController("champion"));
  EXPECT_EQ(a->controllerName(), "duelist");
  EXPECT_EQ(h.log().Count("no animation controller named 'champion'", spdlog::level::err), 1);
}

}  // namespace
}  // namespace gp::test
