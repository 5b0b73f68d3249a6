// The touch controls' two companions: the menu refocus and the effects preview.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "match/controller_refocus.h"
#include "match/game_manager.h"
#include "platform/engine/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "tests/support/headless.h"

namespace grapplore::test {
namespace {

// Each case gets a fresh headless engine and runs in two phases: one frame to settle start-up,
// then the case's own selection and menu state, followed by three frames whose log and final
// selection are judged. The closed menu also has nothing selected, so it shows that an empty
// selection alone is not enough to trigger a reselection.
TEST(ControllerRefocus, ReselectsTheFirstControlWhenNothingIsSelected) {
  struct Case {
    const char* name;
    bool menuActive;
    bool otherSelected;
    bool reselects;
  };
  const std::vector<Case> cases = {
      {"menu open, nothing selected", true, false, true},
      {"menu open, something selected", true, true, false},
      {"menu closed", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gp::test::Headless h;
    gp::Engine& e = h.engine();
    gp::GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<gp::Canvas>();
    gp::GameObject* menu = e.CreateObject("Menu", canvas);
    gp::GameObject* first = e.CreateObject("Play", menu);
    first->AddComponent<gp::Button>();
    gp::GameObject* other = e.CreateObject("Quit", menu);
    other->AddComponent<gp::Button>();
    auto* events = e.CreateObject("EventSystem")->AddComponent<gp::EventSystem>();
    events->firstSelectedGameObject = first;
    e.CreateObject("Refocus")->AddComponent<ControllerRefocus>()->Menu = menu;
    // This frame runs with the menu open and nothing selected, so it can produce a reselection of
    // its own. That is why the log is cleared only once the case's state has been set.
    h.StepFrames(1);

    events->SetSelectedGameObject(c.otherSelected ? other : nullptr);
    menu->SetActive(c.menuActive);
    h.log().Clear();
    h.StepFrames(3);
    // Three frames pass but one message is expected: the first reselection fills the selection, so
    // the later frames find nothing left to do.
    EXPECT_EQ(h.log().Count("Reselecting first input", spdlog::level::info), c.reselects ? 1 : 0);
    gp::GameObject* want = c.reselects ? first : (c.otherSelected ? other : nullptr);
    EXPECT_EQ(events->currentSelectedGameObject(), want);
  }
}

// The event system here has no firstSelectedGameObject, so there is no target even though the menu
// is open and the selection empty. Five frames must pass without a message, where a missing check
// could log on each of them.
TEST(ControllerRefocus, NoFirstControlMeansNothingToSayOrDo) {
  gp::test::Headless h;
  gp::GameObject* menu = h.engine().CreateObject("Menu");
  auto* events = h.engine().CreateObject("EventSystem")->AddComponent<gp::EventSystem>();
  h.engine().CreateObject("Refocus")->AddComponent<ControllerRefocus>()->Menu = menu;
  h.StepFrames(5);
  EXPECT_EQ(h.log().Count("Reselecting first input"), 0);
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

/// Stands in for the preview's arrows, which play a little animation on "Go".
class ArrowProbe : public gp::Component {
  GP_COMPONENT(ArrowProbe)
 public:
  int goes = 0;
  void Go() { ++goes; }
  static void Reflect(gp::ClassInfo& c) { c.Method("Go", &ArrowProbe::Go); }
};

// The camera sits at z -10 and the clickable boxes at z 0, with a wide background box at z 5 to
// catch clicks that miss them. All of it is built before the first frame, so a test can still
// change the preview's fields before it starts.
class EffectsPreviewTest : public ::testing::Test {
 protected:
  static constexpr float kNear = 0.3f;
  static constexpr float kFov = 60.f;

  EffectsPreviewTest() {
    for (const char* name : {"FxA", "FxB", "FxC"}) {
      gp::GameObject* t = e().CreateObject(name);
      t->SetActive(false);
      templates_.push_back(t);
    }
    left_ = Target("UI-arrow-left", {-0.2f, 0.f, 0.f}, {0.05f, 0.05f, 0.05f});
    left_->AddComponent<ArrowProbe>();
    right_ = Target("UI-arrow-right", {0.2f, 0.f, 0.f}, {0.05f, 0.05f, 0.05f});
    right_->AddComponent<ArrowProbe>();
    // This box covers y 0.09 to 0.15, while the arrows reach only from -0.05 to 0.05, so a click
    // can hit one of them without touching another.
    instructions_ = Target("Instructions", {0.f, 0.12f, 0.f}, {0.05f, 0.03f, 0.05f});
    Target("BG", {0.f, 0.f, 5.f}, {10.f, 10.f, 0.05f});

    gp::GameObject* cam = e().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0.f, 0.f, -10.f});
    auto* camera = cam->AddComponent<gp::Camera>();
    camera->fieldOfView = kFov;
    camera->nearClipPlane = kNear;

    label_ = e().CreateObject("Label")->AddComponent<gp::Text>();
    preview_ = e().CreateObject("Preview")->AddComponent<GameManager>();
    preview_->text_fx_name = label_;
    for (gp::GameObject* t : templates_) preview_->fx.push_back(t);
  }

  gp::Engine& e() { return h_.engine(); }
  gp::Input& input() { return e().GetSystem<gp::Input>(); }

  gp::GameObject* Target(const char* name, gp::Vec3 at, gp::Vec3 half) {
    gp::GameObject* o = e().CreateObject(name);
    o->transform().SetPosition(at);
    // The collider takes full edge lengths, so the half extents are doubled: 0.05 gives a box 0.1
    // wide, and the right arrow spans x 0.15 to 0.25.
    o->AddComponent<gp::BoxCollider>()->SetSize(half * 2.f);
    return o;
  }

  // Where to touch so that the ray leaves the camera's near plane at (x, y).
  static gp::Vec2 PointerOver(float x, float y) {
    // With a 60 degree field of view and a near plane at 0.3, half the height is about 0.173 and
    // half the width about 0.308. For x 0.2 that gives (0.65 + 1) * 0.5 * 1920, about pixel 1584.
    // The tests use the same x and y for targets at z 0, so they count on the ray running straight
    // along z. The 16:9 ratio must match the 1920 by 1080 screen.
    const float halfHeight = std::tan(glm::radians(kFov) * 0.5f) * kNear;
    const float halfWidth = halfHeight * (16.f / 9.f);
    return {(x / halfWidth + 1.f) * 0.5f * 1920.f, (y / halfHeight + 1.f) * 0.5f * 1080.f};
  }

  // The release gets a frame of its own, so a later press of the same key is seen as a new press
  // and not as one long hold.
  void Press(const char* key) {
    input().SetKey(key, true);
    h_.StepFrames(1);
    input().SetKey(key, false);
    h_.StepFrames(1);
  }
  void Click(gp::Vec2 at) {
    input().PushPointer(gp::PointerPhase::Down, at);
    h_.StepFrames(1);
    input().PushPointer(gp::PointerPhase::Up, at);
    h_.StepFrames(1);
  }
  // Copies carry the same name as their template, so the three templates are ruled out by pointer
  // and only spawned objects are counted.
  int Copies(const std::string& name) {
    int n = 0;
    for (gp::GameObject* o : e().AllObjects())
      if (o->name() == name && o != templates_[0] && o != templates_[1] && o != templates_[2]) ++n;
    return n;
  }

  gp::test::Headless h_;
  std::vector<gp::GameObject*> templates_;
  gp::GameObject *left_ = nullptr, *right_ = nullptr, *instructions_ = nullptr;
  gp::Text* label_ = nullptr;
  GameManager* preview_ = nullptr;
};

// From index 0, "z" steps back past the start to 2, "left" goes to 1, "x" to 2, "right" wraps
// forward to 0 and "x" goes to 1. The label shows the index plus one.
TEST_F(EffectsPreviewTest, KeysStepThroughTheEffectsAndWrapBothWays) {
  h_.StepFrames(1);
  EXPECT_EQ(label_->text, "[1] FxA");
  struct Step {
    const char* key;
    int index;
    const char* label;
  };
  const std::vector<Step> steps = {
      {"z", 2, "[3] FxC"},     {"left", 1, "[2] FxB"}, {"x", 2, "[3] FxC"},
      {"right", 0, "[1] FxA"}, {"x", 1, "[2] FxB"},
  };
  int lefts = 0, rights = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    Press(s.key);
    EXPECT_EQ(preview_->index_fx, s.index);
    EXPECT_EQ(label_->text, s.label);
    const bool back = std::string(s.key) == "z" || std::string(s.key) == "left";
    (back ? lefts : rights) += 1;
    // Both running totals are checked after each key, so an arrow that also played on the opposite
    // step would be caught.
    EXPECT_EQ(left_->GetComponent<ArrowProbe>()->goes, lefts);
    EXPECT_EQ(right_->GetComponent<ArrowProbe>()->goes, rights);
  }
}

TEST_F(EffectsPreviewTest, SpaceSpawnsTheCurrentEffectAtTheOrigin) {
  h_.StepFrames(1);
  Press("x");
  Press("space");
  ASSERT_EQ(Copies("FxB"), 1);
  for (gp::GameObject* o : e().AllObjects()) {
    if (o->name() == "FxB" && o != templates_[1]) {
      EXPECT_EQ(o->transform().position(), gp::Vec3{0.f});
    }
  }
  EXPECT_EQ(Copies("FxA"), 0);
}

// One click on the right arrow moves from 0 to 1; two on the left go through 0 and wrap to 2,
// which makes FxC the effect spawned next.
TEST_F(EffectsPreviewTest, ClicksActOnWhatLiesUnderThePointer) {
  h_.StepFrames(1);
  Click(PointerOver(0.2f, 0.f));
  EXPECT_EQ(preview_->index_fx, 1);
  EXPECT_EQ(right_->GetComponent<ArrowProbe>()->goes, 1);
  Click(PointerOver(-0.2f, 0.f));
  Click(PointerOver(-0.2f, 0.f));
  EXPECT_EQ(preview_->index_fx, 2);
  EXPECT_EQ(label_->text, "[3] FxC");
  EXPECT_EQ(left_->GetComponent<ArrowProbe>()->goes, 2);

  // This point lies outside both arrows and the instructions, so only the background is hit. The
  // copy takes x and y from the click but z 0, not the background's depth.
  Click(PointerOver(0.1f, -0.1f));
  ASSERT_EQ(Copies("FxC"), 1);
  for (gp::GameObject* o : e().AllObjects()) {
    if (o->name() == "FxC" && o != templates_[2]) {
      EXPECT_NEAR(o->transform().position().x, 0.1f, 1e-4f);
      EXPECT_NEAR(o->transform().position().y, -0.1f, 1e-4f);
      EXPECT_EQ(o->transform().position().z, 0.f);
    }
  }

  // The click destroys the object, so the check goes through a Ref, which then tests false; the
  // raw instructions_ pointer would dangle.
  gp::Ref<gp::GameObject> instructions = instructions_;
  Click(PointerOver(0.f, 0.12f));
  EXPECT_FALSE(instructions);
  EXPECT_EQ(preview_->index_fx, 2);
}

// With three effects the valid indexes are 0 to 2. The 7 is stored before the first frame, so it
// is start-up that has to correct it.
TEST_F(EffectsPreviewTest, AStoredIndexOutOfRangeFallsBackToTheFirstEffect) {
  preview_->index_fx = 7;
  h_.StepFrames(1);
  EXPECT_EQ(preview_->index_fx, 0);
  EXPECT_EQ(label_->text, "[1] FxA");
}

// Neither effects nor a name label are set, so the keys must cope with both being absent. Stepping
// through an empty list must leave the index at 0.
TEST(EffectsPreview, NoTemplatesSpawnsNothingAndSaysSo) {
  gp::test::Headless h;
  auto* preview = h.engine().CreateObject("Preview")->AddComponent<GameManager>();
  h.StepFrames(1);
  // Counted after the first frame, so objects made at start-up are not mistaken for spawned ones.
  const std::size_t before = h.engine().objectCount();
  auto& input = h.engine().GetSystem<gp::Input>();
  for (const char* key : {"space", "x", "z"}) {
    input.SetKey(key, true);
    h.StepFrames(1);
    input.SetKey(key, false);
    h.StepFrames(1);
  }
  EXPECT_EQ(h.engine().objectCount(), before);
  EXPECT_EQ(preview->index_fx, 0);
  // Three different keys are pressed, yet just one warning may appear.
  EXPECT_EQ(h.log().Count("No effect template", spdlog::level::warn), 1);
}

}  // namespace
}  // namespace grapplore::test
