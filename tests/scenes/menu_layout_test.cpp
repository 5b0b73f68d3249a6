// Every menu screen laid out so that a person could use it: each button at least 120 px on its
// short side, every widget on the 1920x1080 canvas, labels big enough to read and inside their
// button, and nothing overlapping on the screen or on any of its panels, in each state the
// screen can show. The paths the autopilot and the scripts use name one object each.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "progress/panel_open_calls.h"
#include "tests/support/canvas_layout.h"
#include "tests/support/menu_flow.h"

namespace grapplore::test {
namespace {

constexpr float kMinButtonSide = 120.f;
constexpr int kMinFont = 32;

bool Inside(const gp::Rect& in, const gp::Rect& out) {
  return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f &&
         in.x + in.width <= out.x + out.width + 0.5f &&
         in.y + in.height <= out.y + out.height + 0.5f;
}

std::string Describe(const gp::Rect& r) {
  return "[" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " +
         std::to_string(int(r.width)) + "x" + std::to_string(int(r.height)) + "]";
}

struct Item {
  gp::GameObject* object;
  gp::Rect rect;
  gp::GameObject* button;  // the button a label belongs to, or null
};

/// The shown widgets of one layer: under `root`, leaving out what sits on panels of its own.
void Collect(gp::GameObject* o, gp::GameObject* root, gp::GameObject* button,
             std::vector<Item>& buttons, std::vector<Item>& labels) {
  if (!o->activeInHierarchy()) return;
  if (o != root && o->GetComponent<PanelOpenCalls>()) return;
  auto rect = gp::CanvasRectOf(*o);
  // A selectable that takes no input (a bar that only shows a value) is a picture here.
  if (auto* s = o->GetComponent<gp::Selectable>();
      s && s->enabled() && rect && (s->interactable || o->GetComponent<gp::Button>())) {
    buttons.push_back({o, *rect, nullptr});
    button = o;
  }
  if (auto* t = o->GetComponent<gp::Text>(); t && t->enabled() && rect && !t->text.empty())
    labels.push_back({o, *rect, button});
  for (int i = 0; i < o->transform().childCount(); ++i)
    Collect(&o->transform().GetChild(i)->gameObject(), root, button, buttons, labels);
}

void CheckLayer(gp::GameObject* root, const std::string& state) {
  SCOPED_TRACE(state + ": " + root->Path());
  std::vector<Item> buttons, labels;
  Collect(root, root, nullptr, buttons, labels);
  ASSERT_FALSE(buttons.empty()) << "nothing to tap";
  const gp::Rect canvas = gp::Canvas::referenceRect();
  for (const Item& b : buttons) {
    EXPECT_GE(std::min(b.rect.width, b.rect.height), kMinButtonSide)
        << b.object->Path() << " " << Describe(b.rect);
    EXPECT_TRUE(Inside(b.rect, canvas)) << b.object->Path() << " " << Describe(b.rect);
  }
  for (std::size_t i = 0; i < buttons.size(); ++i)
    for (std::size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(Overlap(buttons[i].rect, buttons[j].rect))
          << buttons[i].object->Path() << " " << Describe(buttons[i].rect) << " and "
          << buttons[j].object->Path() << " " << Describe(buttons[j].rect);
  for (const Item& l : labels) {
    EXPECT_GE(l.object->GetComponent<gp::Text>()->fontSize, kMinFont) << l.object->Path();
    EXPECT_TRUE(Inside(l.rect, canvas)) << l.object->Path() << " " << Describe(l.rect);
    if (l.button) {
      EXPECT_TRUE(Inside(l.rect, *gp::CanvasRectOf(*l.button))) << l.object->Path();
      continue;
    }
    for (const Item& b : buttons)
      EXPECT_FALSE(Overlap(l.rect, b.rect)) << l.object->Path() << " under " << b.object->Path();
  }
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      if (!labels[i].button && !labels[j].button) {
        EXPECT_FALSE(Overlap(labels[i].rect, labels[j].rect))
            << labels[i].object->Path() << " and " << labels[j].object->Path();
      }
}

/// The screen as it shows, then each of its panels opened over it in turn.
void CheckScreen(MenuFlow& f, std::string_view canvasPath, const std::string& state) {
  gp::GameObject* canvas = f.engine().Find(canvasPath);
  ASSERT_NE(canvas, nullptr) << canvasPath;
  CheckLayer(canvas, state);
  std::vector<gp::GameObject*> panels;
  for (gp::GameObject* o : f.engine().AllObjects())
    if (o->GetComponent<PanelOpenCalls>()) panels.push_back(o);
  for (gp::GameObject* panel : panels) {
    gp::GameObject& p = *panel;
    const bool was = p.activeSelf();
    p.SetActive(true);
    f.h.StepFrames(1);
    CheckLayer(&p, state);
    // Later siblings take the touches: an open panel comes after everything it covers.
    gp::Transform* parent = p.transform().parent();
    ASSERT_NE(parent, nullptr);
    bool after = false;
    for (int i = 0; i < parent->childCount(); ++i) {
      gp::GameObject& sibling = parent->GetChild(i)->gameObject();
      if (&sibling == &p) {
        after = true;
        continue;
      }
      if (after && sibling.activeSelf() && !sibling.GetComponent<PanelOpenCalls>())
        ADD_FAILURE() << sibling.Path() << " lies above the open " << p.Path();
    }
    p.SetActive(was);
    f.h.StepFrames(1);
  }
}

TEST(MenuLayout, EveryMenuScreenIsUsableInEachOfItsStates) {
  {
    MenuFlow f;
    f.Load(scene_names::MainMenu);
    CheckScreen(f, "MenuCanvas", "music on");
    keys::Music.Set(f.store(), "Off");
    keys::Sound.Set(f.store(), "Off");
    f.h.StepFrames(1);
    CheckScreen(f, "MenuCanvas", "music off");
  }
  {
    MenuFlow f;
    f.Load(scene_names::MainMenu);
    f.Load(scene_names::CharacterSelection);
    CheckScreen(f, "CharacterCanvas", "wrestler 0");
    ASSERT_TRUE(f.Tap(menu_paths::kPortraits[3]));
    ASSERT_TRUE(f.Shown(menu_paths::kCharacterBuy));
    CheckScreen(f, "CharacterCanvas", "a locked wrestler");
  }
  for (int unlocked : {1, 25}) {
    MenuFlow f;
    keys::E_UnlockLevel.Set(f.store(), unlocked);
    f.Load(scene_names::LevelSelection);
    ASSERT_TRUE(f.Tap(menu_paths::LevelButtonPath(1)));
    ASSERT_TRUE(f.Shown(menu_paths::kLevelPlay));
    CheckScreen(f, "LevelCanvas", std::to_string(unlocked) + " levels unlocked");
  }
  {
    MenuFlow f;
    f.Load(scene_names::ModesSelection);
    CheckScreen(f, "ModesCanvas", "first visit");
  }
}

TEST(MenuLayout, EachMenuPathNamesExactlyOneObjectOfItsScene) {
  struct Case {
    std::string_view scene;
    std::vector<std::string> paths;
  };
  auto list = [](auto& array) { return std::vector<std::string>(array.begin(), array.end()); };
  std::vector<Case> cases = {
      {scene_names::MainMenu, list(menu_paths::kMainMenu)},
      {scene_names::CharacterSelection, list(menu_paths::kCharacterSelection)},
      {scene_names::LevelSelection, list(menu_paths::kLevelSelection)},
      {scene_names::ModesSelection, list(menu_paths::kModesSelection)},
  };
  for (int n = 1; n <= values::LadderLevels; ++n)
    cases[2].paths.push_back(menu_paths::LevelButtonPath(n));
  for (const Case& c : cases) {
    MenuFlow f;
    f.Load(c.scene);
    ASSERT_EQ(f.scene(), c.scene);
    const auto objects = f.engine().AllObjects();
    for (const std::string& path : c.paths) {
      const auto named = std::count_if(objects.begin(), objects.end(),
                                       [&](const gp::GameObject* o) { return o->Path() == path; });
      EXPECT_EQ(named, 1) << "\"" << path << "\" in " << c.scene;
    }
  }
}

}  // namespace
}  // namespace grapplore::test
