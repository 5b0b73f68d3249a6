// Typing into the profile's name field through the window, as SDL hands a person's keys to it:
// a click focuses the field, text events add to it, backspace takes back whole characters, the
// field's limit holds, and the name the player confirms is the one the menu shows and keeps.
#include <SDL.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "app/dump.h"
#include "platform/engine/engine.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "progress/avatar.h"
#include "render/front_end.h"
#include "render/letterbox.h"
#include "tests/render/window_fixture.h"

namespace grapplore::test {
namespace {

constexpr const char* kNameInput = "MenuCanvas/ProfilePanel/NameInput";

void PushClick(GameRun& run, const char* path) {
  gp::Engine& e = run.runner().engine();
  gp::GameObject* o = e.Find(path);
  ASSERT_NE(o, nullptr) << path;
  const gp::FrameSize win = run.window()->frontEnd().windowSize();
  const gp::Vec2 at = render::CanvasToWindow(gp::CanvasRectOf(*o)->Center(), win.width, win.height);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = static_cast<Sint32>(at.x);
    ev.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&ev);
    run.runner().StepFrame();
  }
}

// What the keyboard's text gives SDL: one event per piece of text, as an input method sends it.
void PushText(GameRun& run, const std::string& text) {
  SDL_Event ev{};
  ev.type = SDL_TEXTINPUT;
  std::strncpy(ev.text.text, text.c_str(), sizeof ev.text.text - 1);
  SDL_PushEvent(&ev);
  run.runner().StepFrame();
}

void PushBackspace(GameRun& run, int times) {
  for (int i = 0; i < times; ++i)
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event ev{};
      ev.type = type;
      ev.key.keysym.sym = SDLK_BACKSPACE;
      ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      SDL_PushEvent(&ev);
      run.runner().StepFrame();
    }
}

// The field's text as the dump reports it.
std::string DumpedField(gp::Engine& e) {
  const auto dump = Snapshot(e);
  for (const auto& o : dump["objects"])
    if (o["path"] == kNameInput) return o["components"]["InputField"]["text"].get<std::string>();
  ADD_FAILURE() << "no " << kNameInput << " in the dump";
  return {};
}

TEST(RenderTextInput, TheProfileNameIsTypedThroughTheWindow) {
  GameRun run(true, 640, 360);
  if (!run.ok()) GTEST_SKIP() << "no offscreen OpenGL 3.3 here";
  ASSERT_EQ(run.Run(R"(
scene "MainMenu"
seconds 1
click "MenuCanvas/Profile"
seconds 1
)"),
            "");
  gp::Engine& e = run.runner().engine();
  auto* field = e.Find(kNameInput)->GetComponent<gp::InputField>();
  ASSERT_NE(field, nullptr);
  // The offered name is only a placeholder: the field starts empty.
  EXPECT_EQ(DumpedField(e), "");
  EXPECT_EQ(field->placeholder, Avatar::kDefaultName);

  // Keys before the field has focus go nowhere.
  PushText(run, "x");
  EXPECT_EQ(field->text, "");

  PushClick(run, kNameInput);
  ASSERT_TRUE(field->isFocused());
  PushBackspace(run, static_cast<int>(Avatar::kDefaultName.size()));
  EXPECT_EQ(DumpedField(e), "");
  PushBackspace(run, 1);  // an empty field stays empty
  EXPECT_EQ(DumpedField(e), "");

  for (const char* piece : {"R", "o", "c", "k", "y"}) PushText(run, piece);
  EXPECT_EQ(DumpedField(e), "Rocky");
  PushBackspace(run, 1);
  EXPECT_EQ(DumpedField(e), "Rock");

  // A character of two bytes goes in and comes out whole.
  PushText(run, "\xC3\xA9");  // e with an acute accent
  EXPECT_EQ(DumpedField(e), "Rock\xC3\xA9");
  PushBackspace(run, 1);
  EXPECT_EQ(DumpedField(e), "Rock");

  // The field's limit: the rest of a long paste is dropped, by characters.
  PushText(run, " the Very Long Name");
  EXPECT_EQ(DumpedField(e), std::string("Rock the Very Lo").substr(0, Avatar::kNameLimit));
  PushBackspace(run, 12);
  EXPECT_EQ(DumpedField(e), "Rock");

  const auto shot = OutputDir() / "typed_name-shot.png";
  ASSERT_EQ(run.Run("screenshot \"" + shot.string() + "\"\n"), "");
  EXPECT_TRUE(MatchesGolden("typed_name", shot));

  // Confirmed, the name is the player's: stored, and on the menu's badge.
  PushClick(run, "MenuCanvas/ProfilePanel/Continue");
  run.runner().StepFrames(2);
  const auto dump = Snapshot(e);
  EXPECT_EQ(dump["store"]["name"], "Rock");
  EXPECT_EQ(dump["texts"]["MenuCanvas/Profile/Name"], "Rock");
}

}  // namespace
}  // namespace grapplore::test
