/*
 * Drives a Runner frame by frame on small test scenes, mostly through script text. Run executes a
 * script and gives back the error as text, with the failing line's number in front, or an empty
 * string on success. Tests then read the effects from the Probe components in the scene, the
 * engine's systems, the captured log and the dump output. Starting takes two frames, one to load
 * the scene and one to run it, and Run includes them when the runner has not started yet, so many
 * expected frame counts begin with 2. Make replaces the runner, and with it the engine and its
 * objects.
 */
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app_fixture.h"
#include "platform/animation/animation_library.h"
#include "platform/engine/asset_root.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/services/network.h"
#include "platform/store/store.h"
#include "scenes/scenes.h"

namespace grapplore::test {
namespace {

// One frame loads the scene and the second runs its objects, which is why two frames have passed
// but Fighter has had a single update.
TEST_F(RunnerTest, StartLoadsBuildIndexZeroAndRunsItsFirstFrame) {
  runner().Start();
  EXPECT_EQ(engine().activeSceneName(), "Arena");
  EXPECT_EQ(runner().framesRun(), 2);
  Probe& fighter = On("Root/Arena/Fighter");
  EXPECT_EQ(fighter.starts, 1);
  EXPECT_EQ(fighter.updates, 1);
  runner().Start();  // a second call changes nothing
  EXPECT_EQ(runner().framesRun(), 2);
}

TEST_F(RunnerTest, WithoutScenesStartRunsAnEmptyWorld) {
  // With no scene to load, Start spends no frames, and the three counted below all come from the
  // script.
  Make(RunOptions{}, /*withScenes=*/false);
  runner().Start();
  EXPECT_EQ(runner().framesRun(), 0);
  EXPECT_EQ(engine().activeSceneName(), "");
  EXPECT_EQ(log_.Count("no scene is registered", spdlog::level::info), 1);
  EXPECT_EQ(log_.Count("", spdlog::level::err), 0);
  EXPECT_EQ(Run("frames 3"), "");
  EXPECT_EQ(runner().framesRun(), 3);
}

TEST_F(RunnerTest, SceneRunsUntilTheNewScenesFirstFrameHasRun) {
  ASSERT_EQ(Run("scene \"Menu\""), "");
  EXPECT_EQ(engine().activeSceneName(), "Menu");
  EXPECT_EQ(engine().Find("Root"), nullptr) << "the old scene is gone";
  Probe& menu = On("MenuProbe");
  EXPECT_EQ(menu.starts, 1);
  EXPECT_EQ(menu.updates, 1);
  // Two frames for the start and two for the command: one to swap the scenes, one for Menu's first
  // update. A script line after `scene` can therefore count on objects that have started.
  EXPECT_EQ(runner().framesRun(), 4);

  ASSERT_EQ(Run("scene Arena"), "") << "reloading works the same way";
  EXPECT_EQ(On("Root/Arena/Fighter").updates, 1);

  EXPECT_EQ(Run("frames 1\nscene \"Nowhere\""), "2: unknown scene \"Nowhere\"");
}

TEST_F(RunnerTest, FramesAndSecondsAdvanceWholeFramesOfTheFrameTime) {
  struct Case {
    double dt;
    std::string line;
    std::int64_t frames;
  };
  // Seconds are divided by the frame time and rounded to the nearest whole frame: 0.5 s at 1/60
  // gives 30, and 0.3 s at 0.25 gives 1.2, so 1. Rounding also keeps 2 s at 0.1 at 20, whatever
  // small error the division of binary fractions leaves.
  const std::vector<Case> cases = {
      {1.0 / 60, "frames 7", 7},      {1.0 / 60, "frames 0", 0},
      {1.0 / 60, "seconds 0.5", 30},  {1.0 / 60, "seconds 0.01", 1},  // 0.6 of a frame rounds up
      {1.0 / 60, "seconds 0.005", 0},                                 // 0.3 rounds down
      {0.1, "seconds 2", 20},         {0.25, "seconds 0.3", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + " at dt " + std::to_string(c.dt));
    RunOptions options;
    options.dt = c.dt;
    Make(options);
    runner().Start();
    // Taken after Start, so that its two frames stay out of the difference.
    const auto before = runner().framesRun();
    const double unscaledBefore = engine().Time().unscaledTime();
    ASSERT_EQ(Run(c.line), "");
    EXPECT_EQ(runner().framesRun() - before, c.frames);
    // The clock adds up a frame time that has no exact binary form, hence a tolerance and not
    // equality.
    EXPECT_NEAR(engine().Time().unscaledTime() - unscaledBefore, c.frames * c.dt, 1e-9);
  }
}

TEST_F(RunnerTest, AwaitPlaysOnUntilTheFileAppearsOrItsTimeIsUp) {
  // The process id keeps test programs running side by side out of each other's files.
  const auto dir =
      std::filesystem::path(::testing::TempDir()) / ("await-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string go = (dir / "go").string();
  runner().Start();

  // Nobody writes the file: the script fails with the file's name once the time is up.
  auto before = runner().framesRun();
  EXPECT_EQ(Run("await \"" + go + "\" 0.2"), "1: \"" + go + "\" did not appear within 0.2 seconds");
  EXPECT_GT(runner().framesRun(), before) << "the game plays on while it waits";

  // Another program writes it while the game plays.
  before = runner().framesRun();
  // The thread must be joined before the test returns, since destroying a joinable std::thread
  // ends the whole process. That is why an EXPECT, which does not return, stands between here and
  // the join.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ofstream(go) << "done\n";
  });
  EXPECT_EQ(Run("await \"" + go + "\"\nframes 1"), "");
  writer.join();
  // How many frames pass before the file appears depends on the machine, so only the one from
  // `frames 1` is certain.
  EXPECT_GE(runner().framesRun(), before + 1);

  // Already there: not a frame is played for it.
  before = runner().framesRun();
  // The file is still there from the step before, so the condition holds at once.
  EXPECT_EQ(Run("await \"" + go + "\""), "");
  EXPECT_EQ(runner().framesRun(), before);
  std::filesystem::remove_all(dir);
}

TEST_F(RunnerTest, StoreCommandsWriteTheEnginesStore) {
  // Deleting a key that was never set is no error, or the last line would make Run return a
  // message.
  ASSERT_EQ(Run("store set-int Coin 500\n"
                "store set-string Music \"On Air\"\n"
                "store set-int Gone 1\n"
                "store delete Gone\n"
                "store delete NeverWas\n"),
            "");
  gp::Store& store = engine().Prefs();
  EXPECT_EQ(store.GetInt("Coin"), 500);
  EXPECT_EQ(store.GetString("Music"), "On Air");
  EXPECT_FALSE(store.HasKey("Gone"));

  ASSERT_EQ(Run("store set-string Coin \"many\""), "") << "the other kind replaces the value";
  EXPECT_EQ(store.GetString("Coin"), "many");
  // The key now holds a string, so reading it as an integer gives the fallback passed in.
  EXPECT_EQ(store.GetInt("Coin", -1), -1);
}

TEST_F(RunnerTest, CallPassesEachArgumentKind) {
  struct Case {
    std::string line;
    std::function<bool(const Probe&)> holds;
  };
  // A whole number is accepted where the method takes a float, as `SetSpeed 3` shows. Both 2.5 and
  // 3 are exact in binary, so comparing floats with == is sound here.
  const std::vector<Case> cases = {
      {"call Root/Arena/Fighter Ping", [](const Probe& p) { return p.pings == 1; }},
      {"call Root/Arena/Fighter SetSpeed 2.5", [](const Probe& p) { return p.speed == 2.5f; }},
      {"call Root/Arena/Fighter SetSpeed 3", [](const Probe& p) { return p.speed == 3.f; }},
      {"call Root/Arena/Fighter SetCount -4", [](const Probe& p) { return p.count == -4; }},
      {"call Root/Arena/Fighter SetLabel \"two words\"",
       [](const Probe& p) { return p.label == "two words"; }},
      {"call Root/Arena/Fighter SetFlag true", [](const Probe& p) { return p.flag; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh runner for each line, so that values set by an earlier case cannot make a later one
    // pass.
    Make(RunOptions{});
    ASSERT_EQ(Run(c.line), "");
    EXPECT_TRUE(c.holds(On("Root/Arena/Fighter")));
    EXPECT_EQ(On("Root/Bench/Fighter").pings, 0) << "only the named object is called";
  }
}

TEST_F(RunnerTest, CallReachesEveryComponentOfTheObjectThatExposesTheMethod) {
  // Referee carries two Probe components, and the second argument of On picks between them.
  ASSERT_EQ(Run("call Referee Ping"), "");
  EXPECT_EQ(On("Referee", 0).pings, 1);
  EXPECT_EQ(On("Referee", 1).pings, 1);
}

TEST_F(RunnerTest, RunTimeErrorsNameWhatIsWrong) {
  struct Case {
    std::string line;
    std::string error;
  };
  // Two objects that share a name but not a path can be told apart by path, and the message lists
  // the choices; siblings with the same path cannot, so the advice differs. Inactive objects are
  // reported like ones that do not exist. The huge time is refused outright: at 60 frames a second
  // it would be 6e301 frames, far more than a 64-bit count holds.
  const std::vector<Case> cases = {
      {"call Fighter Ping",
       "1: \"Fighter\" is ambiguous: 2 active objects (Root/Arena/Fighter, Root/Bench/Fighter); "
       "give its path"},
      {"call Root/Bench/Seat Ping",
       "1: \"Root/Bench/Seat\" is ambiguous: 2 active objects (Root/Bench/Seat, Root/Bench/Seat); "
       "siblings share the name"},
      {"call Nobody Ping", "1: no active object \"Nobody\""},
      {"call Hidden Ping", "1: no active object \"Hidden\""},
      {"call Root/Hidden Ping", "1: no active object \"Root/Hidden\""},
      {"call Root/Arena/Nobody Ping", "1: no active object \"Root/Arena/Nobody\""},
      {"call Referee Jump", "1: no component of \"Referee\" has a method Jump"},
      {"call Referee SetCount \"many\"",
       "1: \"Referee\".SetCount does not take the argument \"many\""},
      {"click Nobody", "1: no active object \"Nobody\""},
      {"click Referee", "1: \"Referee\" has no rectangle on a canvas"},
      {"pointer down Fighter", "1: \"Fighter\" is ambiguous"},
      {"pointer up Root", "1: \"Root\" has no rectangle on a canvas"},
      {"seconds 1e300", "1: 1e+300 seconds is more than this run can play"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Make(RunOptions{});
    const std::string error = Run(c.line);
    // Compares just the beginning, so a row may leave out the tail of a long message, as the
    // `pointer down Fighter` one does.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
  }
}

TEST_F(RunnerTest, TheFirstFailingLineStopsTheScript) {
  EXPECT_EQ(Run("frames 2\n\ncall Nobody Ping\nframes 50\n"), "3: no active object \"Nobody\"");
  EXPECT_EQ(runner().framesRun(), 2 + 2);
}

TEST_F(RunnerTest, ClickIsATapRoutedThroughTheUi) {
  runner().Start();
  Probe& referee = On("Referee");
  const auto before = runner().framesRun();
  // The button's handler pings Referee, so its counter tells whether the click got through.
  ASSERT_EQ(Run("click \"HUD/Play\""), "");
  EXPECT_EQ(referee.pings, 1);
  EXPECT_EQ(runner().framesRun() - before, 2) << "down, one frame, up, one frame";

  ASSERT_EQ(Run("click Locked"), "");
  EXPECT_EQ(referee.pings, 1) << "a button that is not interactable does not click";
}

TEST_F(RunnerTest, PointerEventsAtCoordinatesAndAtObjects) {
  runner().Start();
  Probe& referee = On("Referee");
  // Inside Play (100,200 300x100), then outside any widget.
  ASSERT_EQ(Run("pointer down 150 250\nframes 1\npointer up 160 240\nframes 1"), "");
  EXPECT_EQ(referee.pings, 1);
  ASSERT_EQ(Run("pointer down 1500 1000\nframes 1\npointer up 1500 1000\nframes 1"), "");
  EXPECT_EQ(referee.pings, 1);
  // The bare name and the full path lead to the same object, and given an object the pointer goes
  // to its centre.
  ASSERT_EQ(Run("pointer down Play\nframes 1\npointer up \"HUD/Play\"\nframes 1"), "");
  EXPECT_EQ(referee.pings, 2);

  const auto before = runner().framesRun();
  // Pointer commands just queue their events. All three wait for the next frame and arrive in it
  // together, in the order written, which the checks below rely on.
  ASSERT_EQ(Run("pointer down Volume\npointer drag 500 520\npointer up 500 520"), "");
  EXPECT_EQ(runner().framesRun(), before) << "pointer commands do not advance the game";
  auto& input = engine().GetSystem<gp::Input>();
  ASSERT_EQ(Run("frames 1"), "");
  const auto& events = input.PointerEventsThisFrame();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].phase, gp::PointerPhase::Down);
  EXPECT_EQ(events[0].position, (gp::Vec2{300.f, 520.f})) << "the centre of Volume";
  EXPECT_EQ(events[1].phase, gp::PointerPhase::Drag);
  EXPECT_EQ(events[2].phase, gp::PointerPhase::Up);
  EXPECT_FLOAT_EQ(On<gp::Slider>("Volume").value, 1.f) << "dragged to the right end";
}

TEST_F(RunnerTest, EachFingerOfAScriptPressesItsOwnWidget) {
  runner().Start();
  Probe& referee = On("Referee");
  // Without a number the pointer is finger 0, so `pointer down` and `pointer 0 up` belong to one
  // press. Finger 1 goes down first and stays down throughout, which would spoil the tap if the
  // fingers shared their state.
  ASSERT_EQ(Run("pointer 1 down Volume\n"
                "pointer down 150 250\n"
                "frames 1\n"
                "pointer 1 drag 500 520\n"
                "pointer 0 up 160 240\n"
                "frames 1"),
            "");
  // The list covers the latest frame alone: finger 1's drag and finger 0's release. Both presses
  // belong to the frame before.
  const auto& events = engine().GetSystem<gp::Input>().PointerEventsThisFrame();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, 1);
  EXPECT_EQ(events[1].id, 0);
  EXPECT_EQ(referee.pings, 1) << "finger 0 tapped Play while finger 1 held the slider";
  EXPECT_FLOAT_EQ(On<gp::Slider>("Volume").value, 1.f) << "finger 1 still dragged it";
  ASSERT_EQ(Run("pointer 1 up 500 520\nframes 1"), "");
  EXPECT_FALSE(engine().GetSystem<gp::Input>().pointerHeld());
}

TEST_F(RunnerTest, KeysAndAxesFeedTheInput) {
  auto& input = engine().GetSystem<gp::Input>();
  // The key goes down as `Space` and is read as `space`, so case does not matter. GetKeyDown and
  // GetKeyUp tell of a change in the current frame, which is why each script ends after exactly
  // one.
  ASSERT_EQ(Run("key down Space\naxis Horizontal -0.5\nframes 1"), "");
  EXPECT_TRUE(input.GetKey("space"));
  EXPECT_TRUE(input.GetKeyDown("space"));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);
  ASSERT_EQ(Run("key up space\nframes 1"), "");
  EXPECT_FALSE(input.GetKey("space"));
  EXPECT_TRUE(input.GetKeyUp("space"));
}

TEST_F(RunnerTest, NetworkOverridesTheDevicesReachability) {
  auto& network = engine().GetSystem<gp::Network>();
  // The device's own answer is set to the opposite of the override in both halves, so a check can
  // pass only if the override wins.
  network.SetOsProbe([] { return gp::NetworkReachability::Online; });
  ASSERT_EQ(Run("network none"), "");
  EXPECT_EQ(network.reachability(), gp::NetworkReachability::None);
  ASSERT_EQ(Run("network online"), "");
  network.SetOsProbe([] { return gp::NetworkReachability::None; });
  EXPECT_EQ(network.reachability(), gp::NetworkReachability::Online);
}

TEST_F(RunnerTest, DumpWritesOneLineToTheOutputOrAFile) {
  ASSERT_EQ(Run("dump\nframes 1\ndump"), "");
  std::istringstream lines(out_.str());
  std::string first, second, rest;
  ASSERT_TRUE(std::getline(lines, first));
  ASSERT_TRUE(std::getline(lines, second));
  // A third read must fail: two dumps make exactly two lines, so a reader can take the output line
  // by line.
  EXPECT_FALSE(std::getline(lines, rest));
  EXPECT_EQ(nlohmann::json::parse(first)["frame"], 2);
  EXPECT_EQ(nlohmann::json::parse(second)["frame"], 3);

  const auto dir =
      std::filesystem::temp_directory_path() /
      ("grapplore-dump-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  std::filesystem::create_directories(dir);
  // The space in the name makes the script's quotes necessary.
  const auto file = dir / "state one.json";
  ASSERT_EQ(Run("dump \"" + file.string() + "\""), "");
  std::ifstream in(file);
  const auto saved = nlohmann::json::parse(in);
  EXPECT_EQ(saved["scene"], "Arena");
  // The 2 stands for the newlines that std::getline took off the two lines; the dump to a file
  // must add nothing to the stream.
  EXPECT_EQ(out_.str().size(), first.size() + second.size() + 2) << "nothing more on the output";

  // The parent directory is not created for the dump; the command fails and names the path.
  const auto missing = dir / "no such dir" / "x.json";
  EXPECT_EQ(Run("dump \"" + missing.string() + "\""),
            "1: cannot write the dump to \"" + missing.string() + "\"");
  std::filesystem::remove_all(dir);
}

TEST_F(RunnerTest, TheFrameLimitStopsTheScriptWherever) {
  RunOptions options;
  options.frames = 5;
  Make(options);
  // The limit covers the start's two frames as well, so three of the hundred are played. Reaching
  // it is a normal end, which is why Run returns no error.
  ASSERT_EQ(Run("frames 100\ndump"), "");
  EXPECT_EQ(runner().framesRun(), 5);
  EXPECT_EQ(engine().Time().frameCount(), 5);
  EXPECT_TRUE(out_.str().empty()) << "lines after the limit do not run";
  EXPECT_EQ(runner().stopReason(), StopReason::FrameLimit);
  EXPECT_FALSE(runner().StepFrame());
}

TEST_F(RunnerTest, AFrameLimitInsideTheStartStopsThere) {
  RunOptions options;
  // One frame falls between the start's two: the scene is loaded, but its objects have not been
  // updated.
  options.frames = 1;
  Make(options);
  runner().Start();
  EXPECT_EQ(runner().framesRun(), 1);
  EXPECT_EQ(engine().activeSceneName(), "Arena") << "built, not yet run";
  EXPECT_EQ(On("Root/Arena/Fighter").updates, 0);
}

TEST_F(RunnerTest, QuittingEndsTheScript) {
  // A quit ends the script without an error, so the stop reason is what sets it apart from a
  // script that ran to its end.
  ASSERT_EQ(Run("call Root/Arena/Fighter QuitGame\nframes 10\ndump"), "");
  EXPECT_EQ(runner().framesRun(), 2) << "no frame after the quit";
  EXPECT_TRUE(out_.str().empty());
  EXPECT_EQ(runner().stopReason(), StopReason::Quit);
}

TEST_F(RunnerTest, WithoutScriptOrLimitTheLoopRunsUntilTheGameQuits) {
  runner().Start();
  // Start has already given Fighter its first update, so the fortieth comes 39 frames later.
  On("Root/Arena/Fighter").quitAtUpdate = 40;
  std::ostringstream err;
  EXPECT_EQ(runner().Run(err), kExitOk);
  EXPECT_EQ(runner().framesRun(), 2 + 39);
  EXPECT_TRUE(err.str().empty());
}

TEST_F(RunnerTest, HooksRunBeforeEachFrameAndCanStopTheRun) {
  int before = 0;
  RunnerHooks hooks;
  hooks.registerScenes = RegisterTestScenes;
  // The hook also runs ahead of the start's two frames, so its count and framesRun agree from 0
  // on.
  hooks.beforeFrame = [&](Runner& r) {
    EXPECT_EQ(r.framesRun(), before);
    ++before;
  };
  // Once ten frames have been announced and played the runner must stop by itself, as there is
  // neither a script nor a frame limit to end it.
  hooks.shouldStop = [&] { return before == 10; };
  runner_ = std::make_unique<Runner>(RunOptions{}, std::move(hooks));
  std::ostringstream err;
  EXPECT_EQ(runner().Run(err), kExitOk);
  EXPECT_EQ(before, 10);
  EXPECT_EQ(runner().framesRun(), 10);
  EXPECT_EQ(runner().stopReason(), StopReason::Interrupted);
}

TEST_F(RunnerTest, TheSeedReachesTheEngine) {
  auto draw = [&](std::uint64_t seed) {
    RunOptions options;
    options.seed = seed;
    Make(options);
    // With more than a billion possible values, two different seeds are very unlikely to draw the
    // same number, so one draw is enough to tell them apart.
    return engine().Random().RangeInclusive(0, 1 << 30);
  };
  const int a = draw(7);
  EXPECT_EQ(draw(7), a);
  EXPECT_NE(draw(8), a);
}

TEST_F(RunnerTest, TheNullBackendDrawsEveryFrameTheRunnerSteps) {
  auto* render = engine().FindSystem<gp::RenderSystem>();
  ASSERT_NE(render, nullptr) << "the runner sets rendering up before the first frame";
  // The cast gives null for any other backend, so it also checks that these runs draw without a
  // real window.
  auto* null = dynamic_cast<gp::NullRenderBackend*>(&render->backend());
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(Run("frames 3\nscene \"Menu\"\nseconds 0.5"), "");
  // Two frames for the start, three for `frames`, two for the scene change and thirty for half a
  // second make 37. The backend must have drawn the same number, so none is skipped during a load.
  EXPECT_EQ(runner().framesRun(), 2 + 3 + 2 + 30);
  EXPECT_EQ(null->framesRendered(), runner().framesRun());
}

TEST(RunnerAssets, TheScenesReadTheControllersFromTheAssetsDirectory) {
  namespace fs = std::filesystem;
  const fs::path copy =
      fs::temp_directory_path() / ("grapplore-assets-" + std::to_string(getpid()));
  // Clears what an earlier process with the same id may have left behind.
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(gp::AssetRoot::BuildDefault() / "animation", copy / "animation");
  // A controller only the copy has tells the two directories apart.
  std::ofstream(copy / "animation" / "only_in_copy.json")
      << R"({"name": "only_in_copy", "defaultState": "Idle",
             "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}}]})";

  RunOptions options;
  options.assetsDir = copy;
  RunnerHooks hooks;
  hooks.registerScenes = RegisterScenes;
  {
    // Declared before the runner, so it is destroyed after it and still catches what the runner
    // logs on its way out. The block ends both before the directory is deleted.
    gp::LogCapture log;
    Runner runner(options, hooks);
    EXPECT_EQ(runner.engine().GetSystem<gp::AssetRoot>().dir(), copy);
    runner.Start();
    ASSERT_FALSE(runner.RunScript(ParseScript("scene \"GamePlay\"\nframes 5")));
    const auto* library = runner.engine().FindSystem<gp::AnimationLibrary>();
    ASSERT_NE(library, nullptr);
    // The added controller shows which directory was read, and `fighter_single` that the copied
    // ones were loaded along with it.
    EXPECT_NE(library->Find("only_in_copy"), nullptr);
    EXPECT_NE(library->Find("fighter_single"), nullptr);
    EXPECT_EQ(log.Count("", spdlog::level::err), 0);
  }
  fs::remove_all(copy);
}

}  // namespace
}  // namespace grapplore::test
