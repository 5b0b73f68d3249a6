#pragma once
// A canvas on a headless engine, with helpers to lay out widgets and to tap like a player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "tests/support/headless.h"

namespace gp::test {

/// Records the methods a scene binds by name.
class Target : public Component {
  GP_COMPONENT(Target)

  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Punch(int v) { calls.push_back("Punch " + std::to_string(v)); }
  void Amount(float v) { calls.push_back("Amount " + std::to_string(v)); }
  void Name(const std::string& v) { calls.push_back("Name " + v); }

  static void Reflect(ClassInfo& c) {
    c.Method("Ping", &Target::Ping)
        .Method("Punch", &Target::Punch)
        .Method("Amount", &Target::Amount)
        .Method("Name", &Target::Name);
  }
};

class UiTest : public ::testing::Test {
 public:
  UiTest() {
    ui_ = &engine().GetSystem<UISystem>();
    input_ = &engine().GetSystem<Input>();
    canvas_ = AddCanvas("Canvas");
  }

  Engine& engine() { return h_.engine(); }

  GameObject* AddCanvas(const std::string& name, int sortingOrder = 0,
                        RenderMode mode = RenderMode::ScreenSpaceOverlay) {
    GameObject* o = engine().CreateObject(name);
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    c->renderMode = mode;
    return o;
  }
  /// An object pinned at `center` (relative to its parent's centre) with `size`.
  GameObject* AddRect(GameObject* parent, const std::string& name, Vec2 center, Vec2 size) {
    GameObject* o = engine().CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, center, size);
    return o;
  }
  /// A full-size blocking panel.
  GameObject* AddPanel(GameObject* parent, const std::string& name) {
    GameObject* o = engine().CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    o->AddComponent<Image>();
    return o;
  }
  /// A button with an image, counting its clicks in `clicks[name]`-style counters.
  Button* AddButton(GameObject* parent, const std::string& name, Vec2 center,
                    Vec2 size = {200.f, 100.f}) {
    GameObject* o = AddRect(parent, name, center, size);
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
  }
  /// Canvas point of a centre offset (the canvas centre is 960, 540).
  static Vec2 At(Vec2 fromCenter) { return Vec2{960.f, 540.f} + fromCenter; }

  void Down(Vec2 p) { Feed(PointerPhase::Down, p); }
  void Drag(Vec2 p) { Feed(PointerPhase::Drag, p); }
  void Up(Vec2 p) { Feed(PointerPhase::Up, p); }
  void Feed(PointerPhase phase, Vec2 p) {
    input_->PushPointer(phase, p);
    h_.StepFrames(1);
  }
  void Tap(Vec2 p) {
    Down(p);
    Up(p);
  }
  void Tap(const GameObject& o) { Tap(CanvasRectOf(o).value().Center()); }

  Headless h_;
  UISystem* ui_;
  Input* input_;
  GameObject* canvas_;
};

}  // namespace gp::test
