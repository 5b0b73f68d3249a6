// The window drawn offscreen by Mesa: golden pictures of the scenes, screenshots, the input
// pump, resizing, pausing on focus loss, and the same match with and without a window.
#include <SDL.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/dump.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/drawing.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"
#include "render/front_end.h"
#include "render/letterbox.h"
#include "tests/render/window_fixture.h"

namespace grapplore::test {
namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so callers must
// check for that.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The "-shot" ending keeps a screenshot apart from the "-actual" and "-diff" pictures that
// MatchesGolden writes under the same name.
std::filesystem::path WindowShot(const std::string& name) {
  return OutputDir() / (name + "-shot.png");
}

// A macro, because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would end only the helper and the test would run on.
#define REQUIRE_WINDOW(run) \
  if (!(run).ok()) GTEST_SKIP() << "no offscreen OpenGL 3.3 here"

// Plays `script` in a window and screenshots the frame after it: the picture must match the
// golden one called `name`.
void ExpectGolden(const std::string& name, const std::string& script) {
  // Each picture gets a new run with the default size and seed, so no state carries over from
  // another picture.
  GameRun run(true);
  REQUIRE_WINDOW(run);
  // The screenshot line is joined straight onto the script, so the script has to end with a
  // newline.
  ASSERT_EQ(run.Run(script + "screenshot \"" + WindowShot(name).string() + "\"\n"), "");
  EXPECT_TRUE(MatchesGolden(name, WindowShot(name)));
}

// The pointer is still down on the button when the picture is taken, ten frames into the press.
TEST(RenderGolden, MidFight) {
  ExpectGolden("mid_fight", std::string(kLevelOneSetup) + kReachTheRing + R"(
pointer down "Gameplay/HUD/Controls/Punch"
frames 10
)");
}

TEST(RenderGolden, MainMenu) {
  ExpectGolden("main_menu", R"(
scene "MainMenu"
seconds 2
)");
}

TEST(RenderGolden, PreFight) {
  ExpectGolden("pre_fight", std::string(kLevelOneSetup) + R"(
scene "GamePlay"
seconds 6
click "Intro/ObjectiveCanvas/ObjectivePanel/OK"
seconds 1
)");
}

// One scripted hit of 100 stands in for a fought-out match. The ten seconds let the game move on
// to where "Later" can be clicked, and the picture follows two frames after that click.
TEST(RenderGolden, WinPanel) {
  ExpectGolden("win_panel", std::string(kLevelOneSetup) + kReachTheRing + R"(
call "Gameplay/Roster/EnemyFighters/E3" TakeDamage 100
seconds 10
click "Later"
frames 2
)");
}

TEST(RenderWindow, TheSameScriptGivesTheSameDumpsWithAndWithoutAWindow) {
  const auto dir = OutputDir() / "same_dumps";
  std::filesystem::create_directories(dir);
  // The tag goes only into the names of the dump files, so both runs get the same input: a stick
  // drag and the J key before the first dump, a kick before the second.
  auto script = [&](const std::string& tag) {
    return std::string(kLevelOneSetup) + kReachTheRing +
           "pointer down \"Gameplay/HUD/Controls/JoystickArea\"\npointer drag 330 380\nseconds "
           "1\n" +
           "pointer up 330 380\nkey down j\nframes 3\nkey up j\nseconds 1\n" + "dump \"" +
           (dir / (tag + "-1.json")).string() + "\"\n" +
           "pointer down \"Gameplay/HUD/Controls/Kick\"\nframes 4\npointer up "
           "\"Gameplay/HUD/Controls/Kick\"\n" +
           "seconds 3\ndump \"" + (dir / (tag + "-2.json")).string() + "\"\n";
  };
  {
    // The inner scope ends the headless run before the window opens. Running it first also means
    // its script is still checked on a machine where the window part is skipped.
    GameRun headless(false);
    ASSERT_EQ(headless.Run(script("headless")), "");
  }
  GameRun windowed(true);
  REQUIRE_WINDOW(windowed);
  ASSERT_EQ(windowed.Run(script("window")), "");
  for (const char* n : {"-1.json", "-2.json"}) {
    const std::string a = ReadFile(dir / (std::string("headless") + n));
    const std::string b = ReadFile(dir / (std::string("window") + n));
    // Two missing dumps would both read as empty and compare equal.
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "dump" << n << " differs between the headless run and the window";
  }
  // Matching dumps alone would not show that the window drew anything; the frame count does.
  EXPECT_GT(windowed.window()->frontEnd().times().framesDrawn, 400);
}

// The window draws what the objects' drawings say: a thing called nothing in particular shows,
// and renaming and retagging the whole world changes no pixel.
TEST(RenderWindow, DrawsAnObjectByItsDrawingAndNotByItsName) {
  GameRun run(true);
  REQUIRE_WINDOW(run);
  ASSERT_EQ(run.Run(std::string(kLevelOneSetup) + kReachTheRing), "");
  gp::Engine& e = run.runner().engine();
  render::FrontEnd& front = run.window()->frontEnd();
  // Each picture is drawn from the same moment of the game: no frame runs between them.
  const auto draw = [&](const char* name) {
    // Draws directly instead of stepping the runner, so the game does not advance and differences
    // come only from what the test changed.
    front.DrawFrame(e);
    const render::Picture p = front.ReadPixels();
    render::WritePng(WindowShot(name), p);
    return p;
  };
  const render::Picture without = draw("drawing_without");

  const gp::Camera* lens = gp::Camera::main(e);
  ASSERT_NE(lens, nullptr);
  const gp::Transform& eye = lens->gameObject().transform();
  gp::GameObject* thing = e.CreateObject("Object");
  // Three units ahead of the lens and 0.6 below its line of sight, so the ball is in view wherever
  // the camera happens to stand.
  thing->transform().SetPosition(eye.position() + eye.forward() * 3.f - eye.up() * 0.6f);
  thing->AddComponent<gp::Drawing>()
      ->As(gp::DrawRole::Prop, gp::DrawShape::Sphere, gp::DrawMaterial::Wood)
      .Fills(gp::Vec3{0.8f});
  const render::Picture with = draw("drawing_with");
  // At least 2 % of the picture has to change: for 480x270 that is more than 129600 / 50 = 2592
  // pixels, each off by more than 40 in some channel.
  EXPECT_GT(render::Compare(without, with, 40).pixels, with.width * with.height / 50)
      << "the ball in front of the lens shows";

  int n = 0;
  for (gp::GameObject* o : e.AllObjects()) {
    if (o->GetComponent<gp::RectTransform>()) continue;  // the widgets are not the world
    // The counter gives each object a different name, the new ball included. MainCamera is the one
    // tag left in place.
    o->SetName("Renamed" + std::to_string(n++));
    if (o->tag() != "MainCamera") o->SetTag("Untagged");
  }
  const render::Picture renamed = draw("drawing_renamed");
  // Tolerance 0 counts even a change of 1 in a channel. The goldens need slack, but these two
  // pictures come from the same run and the same moment.
  const render::Difference d = render::Compare(with, renamed, 0);
  EXPECT_EQ(d.pixels, 0) << "renaming the world changed " << d.pixels << " pixels";
}

TEST(RenderWindow, ScreenshotsNeedAWindowAndAPlaceToGo) {
  {
    // A headless run reports ok() without a window, so the script does run and the screenshot line
    // itself has to fail.
    GameRun headless(false);
    const std::string error = headless.Run("screenshot \"x.png\"\n");
    EXPECT_NE(error.find("needs a window"), std::string::npos) << error;
  }
  GameRun run(true, 320, 180);
  REQUIRE_WINDOW(run);
  // No directory can be created under /proc, so the write fails whoever runs the test. The run
  // stays usable after the failed line, as the next screenshot shows.
  const std::string error = run.Run("screenshot \"/proc/no/such/dir/x.png\"\n");
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  ASSERT_EQ(run.Run("screenshot \"" + WindowShot("plain").string() + "\"\n"), "");
  std::string readError;
  auto p = render::ReadPng(WindowShot("plain"), readError);
  ASSERT_TRUE(p) << readError;
  EXPECT_EQ(p->width, 320);
  EXPECT_EQ(p->height, 180);
}

// What a player's hand does, as SDL hands it to the window.
void PushMouse(Uint32 type, gp::Vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  // Marks the event as coming from an ordinary mouse, not as SDL's mouse copy of a touch, which
  // carries SDL_TOUCH_MOUSEID.
  e.button.which = 0;
  e.button.x = static_cast<Sint32>(at.x);
  e.button.y = static_cast<Sint32>(at.y);
  // SDL copies the event into its queue, so the local may go out of scope. The game sees it when a
  // later frame is stepped.
  SDL_PushEvent(&e);
}
// Only the event is queued; SDL's own table of held keys does not change, so the press must be
// picked up from the event.
void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}
void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// Keeps every call in order, so a repeated pause or resume shows up as well as a missing one.
class PauseProbe : public gp::Component {
  GP_COMPONENT(PauseProbe)
 public:
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

TEST(RenderWindow, MouseKeysAndFocusReachTheGame) {
  GameRun run(true, 640, 360);
  REQUIRE_WINDOW(run);
  ASSERT_EQ(run.Run(std::string(kLevelOneSetup) + kReachTheRing), "");
  gp::Engine& e = run.runner().engine();
  render::FrontEnd& front = run.window()->frontEnd();
  const gp::FrameSize win = front.windowSize();

  // J punches: the player's fighter swings.
  gp::GameObject* fighter = e.Find("Gameplay/Roster/PlayerFighters/W0");
  ASSERT_NE(fighter, nullptr);
  PushKey(SDL_KEYDOWN, SDLK_j);
  run.runner().StepFrames(2);
  PushKey(SDL_KEYUP, SDLK_j);
  bool punched = false;
  // The swing may start some frames after the key, so each frame is looked at, up to 30. The open
  // quote in the search text lets any state whose name begins with Punch match.
  for (int i = 0; i < 30 && !punched; ++i) {
    run.runner().StepFrame();
    punched = Snapshot(e).dump().find("\"state\":\"Punch") != std::string::npos;
  }
  EXPECT_TRUE(punched) << "the J key reached the fighter";

  // A click on the pause button, at window coordinates worked out from its rectangle.
  gp::GameObject* pause = nullptr;
  // Inactive objects and those without a canvas rectangle are passed over, since the click needs a
  // place on the screen.
  for (gp::GameObject* o : e.AllObjects())
    if (o->activeInHierarchy() && o->name() == "Pause" && gp::CanvasRectOf(*o)) pause = o;
  ASSERT_NE(pause, nullptr);
  const gp::Vec2 at =
      render::CanvasToWindow(gp::CanvasRectOf(*pause)->Center(), win.width, win.height);
  // Press and release go into separate frames, as a hand would make them.
  PushMouse(SDL_MOUSEBUTTONDOWN, at);
  run.runner().StepFrame();
  PushMouse(SDL_MOUSEBUTTONUP, at);
  run.runner().StepFrames(3);
  EXPECT_EQ(e.Time().timeScale(), 0.f) << "the pause panel holds the game";

  // Focus: a window that had it and loses it pauses the application; back, it resumes.
  auto* probe = e.CreateObject("PauseProbe")->AddComponent<PauseProbe>();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // never had it: nothing
  run.runner().StepFrame();
  EXPECT_TRUE(probe->calls.empty());
  // Gain and loss arrive within one frame and give one pause. In the next frame the repeated loss
  // adds nothing and the gain resumes, so the probe holds true, then false.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  run.runner().StepFrame();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  run.runner().StepFrame();
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
}

TEST(RenderWindow, AResizedWindowKeepsThePictureAtSixteenByNine) {
  GameRun run(true, 480, 270);
  REQUIRE_WINDOW(run);
  ASSERT_EQ(run.Run(std::string(kLevelOneSetup) + kReachTheRing), "");
  render::FrontEnd& front = run.window()->frontEnd();
  // The new size reaches the render system with the next frame, so one is stepped before the size
  // is read.
  SDL_SetWindowSize(front.sdlWindow(), 300, 300);
  run.runner().StepFrame();
  const auto& size = run.runner().engine().GetSystem<gp::RenderSystem>().size();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 300);
  EXPECT_EQ(size->height, 300);
  ASSERT_EQ(run.Run("screenshot \"" + WindowShot("square").string() + "\"\n"), "");
  std::string error;
  auto p = render::ReadPng(WindowShot("square"), error);
  ASSERT_TRUE(p) << error;
  ASSERT_EQ(p->width, 300);
  // Pixels lie row by row, four bytes each: (150, 150) starts at (150 * 300 + 150) * 4 = 180600.
  // The fixed 300 relies on the width check just above.
  auto at = [&](int x, int y) { return &p->pixels[static_cast<std::size_t>((y * 300 + x) * 4)]; };
  // A 16:9 picture 300 wide is about 169 high, which leaves bars of roughly 65 rows. Half of v.y
  // is then near row 32, the middle of the upper bar, and 299 less that is its mirror in the lower
  // one.
  const render::Viewport v = render::LetterBox(300, 300);
  // Black bars above and below, the picture between them.
  EXPECT_EQ(at(150, v.y / 2)[0] + at(150, v.y / 2)[1] + at(150, v.y / 2)[2], 0);
  EXPECT_EQ(at(150, 299 - v.y / 2)[1], 0);
  const std::uint8_t* mid = at(150, 150);
  EXPECT_GT(mid[0] + mid[1] + mid[2], 30) << "the ring shows in the middle";
}

}  // namespace
}  // namespace grapplore::test
