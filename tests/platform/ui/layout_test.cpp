// Rectangles on the canvas and what the pointer hits.
#include <functional>
#include <optional>

#include "tests/platform/ui/ui_fixture.h"

namespace gp::test {
namespace {

using LayoutTest = UiTest;

// Takes both sides as optionals, so one helper covers a measured rect and "no rect at all". The
// tolerance absorbs float error from chained anchors, pivots and scales.
void ExpectRect(const std::optional<Rect>& got, const std::optional<Rect>& want) {
  // A failed ASSERT returns from this helper only, not from the calling test, so the case loop
  // goes on to its next entry. It also guards the reads below: past this line and the next, both
  // optionals hold a value.
  ASSERT_EQ(got.has_value(), want.has_value());
  if (!want) return;
  EXPECT_NEAR(got->x, want->x, 1e-3);
  EXPECT_NEAR(got->y, want->y, 1e-3);
  EXPECT_NEAR(got->width, want->width, 1e-3);
  EXPECT_NEAR(got->height, want->height, 1e-3);
}

TEST_F(LayoutTest, RectsFollowAnchorsPivotsNestingAndScale) {
  struct Case {
    const char* name;
    // Runs inside the loop, not while the table is being filled, so a case creates its objects
    // just before they are measured. What earlier cases built stays on the canvas, which is
    // harmless because a rect depends on ancestors and not on siblings.
    std::function<GameObject*()> build;  // returns the object to measure
    std::optional<Rect> want;
  };
  // Adds no RectTransform, so a case decides for itself whether its object has one.
  auto child = [this](GameObject* parent) { return engine().CreateObject("Child", parent); };
  const std::vector<Case> cases = {
      {"default rect transform: 100x100 at the centre",
       [&] {
         GameObject* o = child(canvas_);
         o->AddComponent<RectTransform>();
         return o;
       },
       Rect{910, 490, 100, 100}},
      {"pinned to the lower-right corner by its own corner",
       [&] {
         GameObject* o = child(canvas_);
         // The arguments are anchor, offset, size and pivot. Anchor (1,0) is the canvas point
         // (1920,0), and the offset moves it to (1900,20). The pivot puts the object's own
         // lower-right corner there, so x = 1900 - 180 = 1720. The y axis points up.
         o->AddComponent<RectTransform>()->Place({1, 0}, {-20, 20}, {180, 180}, {1, 0});
         return o;
       },
       Rect{1720, 20, 180, 180}},
      {"stretched with margins",
       [&] {
         GameObject* o = child(canvas_);
         // The margins run left, bottom, right, top: width 1920 - 10 - 30 = 1880 and height 1080 -
         // 20 - 40 = 1020. Four different values expose any mix-up in their order.
         o->AddComponent<RectTransform>()->Stretch(10, 20, 30, 40);
         return o;
       },
       Rect{10, 20, 1880, 1020}},
      {"stretched across, fixed height",
       [&] {
         GameObject* o = child(canvas_);
         auto* rt = o->AddComponent<RectTransform>();
         rt->anchorMin = {0, 0.5f};
         rt->anchorMax = {1, 0.5f};
         // sizeDelta is added to the span between the anchors. Across, the span is 1920, so -100
         // leaves 1820 with 50 free on either side. Vertically the anchors coincide, so 80 is the
         // height itself, centred on 540.
         rt->sizeDelta = {-100, 80};
         return o;
       },
       Rect{50, 500, 1820, 80}},
      {"centred in a panel that covers the top-left quarter",
       [&] {
         GameObject* panel = child(canvas_);
         auto* rt = panel->AddComponent<RectTransform>();
         // These anchors give the panel x from 0 to 960 and y from 540 to 1080. Its centre is
         // (480,810), so the 100x50 child starts at (430,785).
         rt->anchorMin = {0, 0.5f};
         rt->anchorMax = {0.5f, 1};
         rt->sizeDelta = {0, 0};
         GameObject* o = child(panel);
         o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {100, 50});
         return o;
       },
       Rect{430, 785, 100, 50}},
      {"stretched inside a pinned panel",
       [&] {
         GameObject* panel = child(canvas_);
         panel->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {400, 300}, {0, 0});
         GameObject* o = child(panel);
         o->AddComponent<RectTransform>()->Stretch(10, 10, 10, 10);
         return o;
       },
       Rect{10, 10, 380, 280}},
      {"three levels of offsets add up",
       [&] {
         GameObject* a = child(canvas_);
         a->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {800, 600}, {0, 0});
         GameObject* b = child(a);
         // The panel above has its upper-right corner at (900,700). This one hangs its own
         // upper-right corner 50 inside that, at (850,650), and so starts at (650,450). The
         // innermost offset of (10,20) then gives (660,470).
         b->AddComponent<RectTransform>()->Place({1, 1}, {-50, -50}, {200, 200}, {1, 1});
         GameObject* o = child(b);
         o->AddComponent<RectTransform>()->Place({0, 0}, {10, 20}, {30, 40}, {0, 0});
         return o;
       },
       Rect{660, 470, 30, 40}},
      {"a scaled parent scales its child about the parent's pivot",
       [&] {
         GameObject* panel = child(canvas_);
         panel->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {400, 200});
         // Scale reaches the child's offset as well as its size. The panel's pivot is at
         // (960,540), so the offset of 50 becomes 100 and the child's centre lands on x 1060. Its
         // doubled width of 200 then starts at 960.
         panel->transform().SetLocalScale({2, 2, 1});
         GameObject* o = child(panel);
         o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {50, 0}, {100, 100});
         return o;
       },
       Rect{960, 440, 200, 200}},
      {"a mirrored object keeps a positive size",
       [&] {
         GameObject* o = child(canvas_);
         o->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {50, 50}, {0, 0});
         // Mirroring about the pivot at x = 100 turns the span 100 to 150 into 50 to 100. The
         // expected rect has the smaller x as its origin, not a width of -50.
         o->transform().SetLocalScale({-1, 1, 1});
         return o;
       },
       Rect{50, 100, 50, 50}},
      {"no rect transform fills the parent",
       [&] {
         GameObject* panel = child(canvas_);
         panel->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {400, 300}, {0, 0});
         return child(panel);
       },
       Rect{0, 0, 400, 300}},
      {"inactive objects still have a rect",
       [&] {
         GameObject* o = engine().CreateObject("Hidden", canvas_, false);
         o->AddComponent<RectTransform>()->Place({0, 0}, {5, 5}, {10, 10}, {0, 0});
         return o;
       },
       Rect{5, 5, 10, 10}},
      {"a root canvas covers the reference resolution whatever its transform",
       [&] {
         GameObject* c = AddCanvas("Other");
         // Neither this placement nor the position set below may show in the result, since a root
         // canvas always measures as the full reference area.
         c->AddComponent<RectTransform>()->Place({0, 0}, {7, 7}, {10, 10});
         c->transform().SetLocalPosition({300, 300, 0});
         return c;
       },
       Rect{0, 0, 1920, 1080}},
      {"a canvas inside a canvas follows its rect transform",
       [&] {
         GameObject* o = child(canvas_);
         o->AddComponent<Canvas>();
         o->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {640, 360}, {0, 0});
         return o;
       },
       Rect{0, 0, 640, 360}},
      {"an object under a non-UI parent of a canvas is on that canvas",
       [&] {
         GameObject* holder = engine().CreateObject("Holder");
         GameObject* c = AddCanvas("Nested");
         // Having a parent does not make this a nested canvas: no canvas lies above it, so it
         // still spans 1920x1080. The child hangs from the top-left corner, at y = 1080 - 100 =
         // 980.
         c->transform().SetParent(&holder->transform());
         GameObject* o = child(c);
         o->AddComponent<RectTransform>()->Place({0, 1}, {0, 0}, {100, 100}, {0, 1});
         return o;
       },
       Rect{0, 980, 100, 100}},
      {"not on a canvas", [&] { return engine().CreateObject("Loose"); }, std::nullopt},
  };
  for (const auto& c : cases) {
    // Names the failing case in the output, which the shared helper's own line number could not
    // do.
    SCOPED_TRACE(c.name);
    GameObject* o = c.build();
    ExpectRect(CanvasRectOf(*o), c.want);
  }
}

TEST_F(LayoutTest, ContainsIncludesTheEdgesAndNothingOfADegenerateRect) {
  // Spans x from 10 to 110 and y from 20 to 70, so the first two points tested are its opposite
  // corners and must both count as inside.
  const Rect r{10, 20, 100, 50};
  struct Case {
    Vec2 p;
    bool in;
  };
  // The NaN point has to be outside. Ordered comparisons with NaN are false, so a check phrased as
  // "not left of and not right of" would wrongly let it in.
  for (const Case c :
       {Case{{10, 20}, true}, Case{{110, 70}, true}, Case{{60, 45}, true}, Case{{9.99f, 45}, false},
        Case{{60, 70.01f}, false}, Case{{std::nanf(""), 45}, false}}) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(r.Contains(c.p), c.in);
  }
  // The point lies between 0 and -10, so it would be inside if the negative width were normalised
  // first. The extra parentheses keep the commas within the braces from splitting the macro
  // argument.
  EXPECT_FALSE((Rect{0, 0, -10, 10}.Contains({-5, 5})));
  EXPECT_EQ(r.Center(), Vec2(60, 45));
}

TEST_F(LayoutTest, SettingTheCanvasPositionMovesThePivotThere) {
  GameObject* panel = engine().CreateObject("Panel", canvas_);
  // The pivot defaults to the centre, here at (1920 - 300, 200) = (1620,200). The uneven scale set
  // next makes sure the conversion back to local units treats each axis separately.
  panel->AddComponent<RectTransform>()->Place({1, 0}, {-300, 200}, {400, 300});
  panel->transform().SetLocalScale({0.5f, 2.f, 1});
  GameObject* knob = engine().CreateObject("Knob", panel);
  auto* rt = knob->AddComponent<RectTransform>();
  // The anchor is (-100,75) from the panel's centre, which scales to (-50,150) and so sits at
  // (1570,350) on the canvas. Reaching the target (0,0) therefore takes an anchoredPosition of
  // (-1570 / 0.5, -350 / 2) = (-3140,-175).
  rt->Place({0.25f, 0.75f}, {0, 0}, {60, 60}, {0.5f, 0.5f});
  // The knob is not reset between targets, so the later ones also show that the result does not
  // depend on where it was before.
  for (Vec2 target : {Vec2{0, 0}, Vec2{1700, 150}, Vec2{960, 1079}}) {
    SCOPED_TRACE(testing::Message() << target.x << "," << target.y);
    ASSERT_TRUE(rt->SetCanvasPosition(target));
    EXPECT_NEAR(rt->canvasPosition()->x, target.x, 1e-2);
    EXPECT_NEAR(rt->canvasPosition()->y, target.y, 1e-2);
    // Holds only because the knob's pivot is its centre; with another pivot, the rect's centre and
    // the canvas position would differ.
    EXPECT_NEAR(CanvasRectOf(*knob)->Center().x, target.x, 1e-2);
  }
  // With a zero x scale, every local x lands on the same canvas x, so no anchoredPosition could
  // reach the target.
  panel->transform().SetLocalScale({0, 1, 1});
  // A refused call must leave the position untouched, not half updated on the axis that could
  // still be solved.
  const Vec2 before = rt->anchoredPosition;
  EXPECT_FALSE(rt->SetCanvasPosition({5, 5})) << "a flattened parent has no inverse";
  EXPECT_EQ(rt->anchoredPosition, before);
  // A root canvas ignores its own rect transform, so there is no position to set and the call
  // reports failure.
  EXPECT_FALSE(canvas_->AddComponent<RectTransform>()->SetCanvasPosition({5, 5}));
}

// ---------------------------------------------------------------- hit-testing

TEST_F(LayoutTest, TheTopmostActiveRaycastTargetIsHit) {
  struct Case {
    const char* name;
    std::function<void(GameObject* root)> build;  // under a fresh root canvas
    Vec2 point;
    const char* want;  // "" for nothing
  };
  // Adds the Image with its defaults, which make it a raycast target; cases that want something
  // else change it afterwards.
  auto image = [this](GameObject* parent, const char* name, Vec2 center, Vec2 size) {
    GameObject* o = AddRect(parent, name, center, size);
    o->AddComponent<Image>();
    return o;
  };
  const std::vector<Case> cases = {
      {"the later sibling draws on top",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         // A spans x from -100 to 100 and B from -50 to 150. The point 25 lies in both, while the
         // next case uses -90, which only A covers.
         image(r, "B", {50, 0}, {200, 200});
       },
       At({25, 0}), "B"},
      {"the earlier sibling where only it lies",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         image(r, "B", {50, 0}, {200, 200});
       },
       At({-90, 0}), "A"},
      {"a child over its parent",
       [&](GameObject* r) {
         GameObject* p = image(r, "Panel", {0, 0}, {400, 400});
         image(p, "Inner", {0, 0}, {100, 100});
       },
       At({0, 0}), "Inner"},
      {"a later sibling over an earlier sibling's child",
       [&](GameObject* r) {
         GameObject* p = image(r, "Panel", {0, 0}, {400, 400});
         image(p, "Inner", {0, 0}, {100, 100});
         // Drawing order is depth first: Panel, then Inner, then Cover. Sibling order at the upper
         // level therefore beats Inner's greater depth.
         image(r, "Cover", {0, 0}, {50, 50});
       },
       At({0, 0}), "Cover"},
      {"a child outside its parent's rect is still hit",
       [&](GameObject* r) {
         GameObject* p = image(r, "Panel", {0, 0}, {100, 100});
         // Spans x from 275 to 325 while the parent ends at 50. A search that skipped a subtree
         // once the parent's rect was missed would not find it.
         image(p, "Outside", {300, 0}, {50, 50});
       },
       At({300, 0}), "Outside"},
      {"an inactive object is passed over",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         image(r, "B", {0, 0}, {200, 200})->SetActive(false);
       },
       At({0, 0}), "A"},
      {"an object under an inactive parent is passed over",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         GameObject* p = AddRect(r, "Off", {0, 0}, {200, 200});
         // This object's own active flag stays on; only its parent is switched off, so the search
         // must respect the state of ancestors.
         image(p, "B", {0, 0}, {200, 200});
         p->SetActive(false);
       },
       At({0, 0}), "A"},
      {"a disabled image is passed over",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         image(r, "B", {0, 0}, {200, 200})->GetComponent<Image>()->SetEnabled(false);
       },
       At({0, 0}), "A"},
      {"an image that is no raycast target is passed over",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         image(r, "B", {0, 0}, {200, 200})->GetComponent<Image>()->raycastTarget = false;
       },
       At({0, 0}), "A"},
      {"a text label lets the pointer through",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         AddRect(r, "Label", {0, 0}, {200, 200})->AddComponent<Text>("Play");
       },
       At({0, 0}), "A"},
      {"a button without any graphic is hit by its rect",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         // With no graphic to hit, the button's handler makes the rect itself a target. The next
         // case shows the limit: a graphic that exists but is disabled does not fall back to the
         // rect.
         AddRect(r, "Bare", {0, 0}, {100, 100})->AddComponent<Button>();
       },
       At({0, 0}), "Bare"},
      {"a button whose only graphic is off is not",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         GameObject* b = image(r, "Off", {0, 0}, {100, 100});
         b->AddComponent<Button>();
         b->GetComponent<Image>()->SetEnabled(false);
       },
       At({0, 0}), "A"},
      {"an object without graphic or handler is no target",
       [&](GameObject* r) {
         AddRect(r, "Empty", {0, 0}, {100, 100});
       },
       At({0, 0}), ""},
      {"the right edge still counts",
       [&](GameObject* r) {
         // Spans x from -100 to 100 and is probed at exactly 100, matching the inclusive edges of
         // Rect::Contains.
         image(r, "A", {0, 0}, {200, 200});
       },
       At({100, 0}), "A"},
      {"nothing under the pointer",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
       },
       At({400, 0}), ""},
      {"a disabled nested canvas hides its tree",
       [&](GameObject* r) {
         image(r, "A", {0, 0}, {200, 200});
         GameObject* n = AddRect(r, "Sub", {0, 0}, {200, 200});
         // The nested canvas is disabled as a component while its object stays active, and that
         // alone takes the image below it out of the search.
         n->AddComponent<Canvas>()->SetEnabled(false);
         image(n, "B", {0, 0}, {200, 200});
       },
       At({0, 0}), "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = AddCanvas("Root");
    c.build(root);
    GameObject* hit = ui_->Raycast(c.point);
    // A miss is turned into an empty name, so hits and misses share one comparison and a null
    // result is never dereferenced.
    EXPECT_EQ(hit ? hit->name() : std::string(), c.want);
    engine().Destroy(root);
    // Destruction takes effect at the end of a frame. Without this step the old root would still
    // be there to catch the next case's pointer.
    h_.StepFrames(1);
  }
}

TEST_F(LayoutTest, CanvasesStackByModeThenSortingOrderThenCreation) {
  struct Layer {
    const char* name;
    int order;
    RenderMode mode;
  };
  struct Case {
    const char* name;
    std::vector<Layer> canvases;  // in creation order; each gets a full-screen image
    const char* want;
  };
  const auto overlay = RenderMode::ScreenSpaceOverlay, camera = RenderMode::ScreenSpaceCamera;
  const std::vector<Case> cases = {
      {"higher sorting order wins even when created first",
       {{"High", 5, overlay}, {"Low", 0, overlay}},
       "High"},
      {"on a tie the later canvas wins", {{"First", 1, overlay}, {"Second", 1, overlay}}, "Second"},
      {"an overlay lies above a camera canvas of higher order",
       {{"Overlay", 0, overlay}, {"Camera", 10, camera}},
       "Overlay"},
      {"camera canvases sort among themselves", {{"C10", 10, camera}, {"C2", 2, camera}}, "C10"},
      {"negative orders sort below zero", {{"Zero", 0, overlay}, {"Minus", -1, overlay}}, "Zero"},
  };
  // Takes the fixture's own canvas out of the stacking, so that only the canvases a case creates
  // compete.
  canvas_->SetActive(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GameObject*> made;
    for (const Layer& s : c.canvases) {
      GameObject* root = AddCanvas(s.name, s.order, s.mode);
      // The panel's name carries its canvas's name, so the object that was hit tells which canvas
      // won.
      AddPanel(root, std::string(s.name) + "Panel");
      made.push_back(root);
    }
    GameObject* hit = ui_->Raycast(At({0, 0}));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), std::string(c.want) + "Panel");
    for (GameObject* m : made) engine().Destroy(m);
    h_.StepFrames(1);
  }
}

TEST_F(LayoutTest, InactiveOrDisabledCanvasesCatchNothing) {
  GameObject* below = AddCanvas("Below", 0);
  AddPanel(below, "BelowPanel");
  GameObject* above = AddCanvas("Above", 1);
  AddPanel(above, "AbovePanel");
  EXPECT_EQ(ui_->Raycast(At({0, 0}))->name(), "AbovePanel");
  // Disabling the component and deactivating the object are separate switches. The canvas is
  // enabled again before the second is tried, so each is shown to be enough alone.
  above->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(ui_->Raycast(At({0, 0}))->name(), "BelowPanel");
  above->GetComponent<Canvas>()->SetEnabled(true);
  above->SetActive(false);
  EXPECT_EQ(ui_->Raycast(At({0, 0}))->name(), "BelowPanel");
  below->SetActive(false);
  EXPECT_EQ(ui_->Raycast(At({0, 0})), nullptr);

  // A canvas built inactive joins when activated; a copy wakes later and so lies on top.
  GameObject* late = engine().CreateObject("Late", nullptr, false);
  late->AddComponent<Canvas>();
  AddPanel(late, "LatePanel");
  EXPECT_EQ(ui_->Raycast(At({0, 0})), nullptr);
  late->SetActive(true);
  // The other canvases are still inactive, so a hit can only come from this one. The check comes
  // first because the next line dereferences the result.
  ASSERT_NE(ui_->Raycast(At({0, 0})), nullptr);
  EXPECT_EQ(ui_->Raycast(At({0, 0}))->name(), "LatePanel");
  GameObject* copy = engine().Instantiate(*late);
  GameObject* hit = ui_->Raycast(At({0, 0}));
  ASSERT_NE(hit, nullptr);
  // The panels of the original and the copy share a name, so only the address of the parent tells
  // which was hit.
  EXPECT_EQ(&hit->transform().parent()->gameObject(), copy);
  engine().Destroy(copy);
  h_.StepFrames(1);
  // Once the copy is gone the original must be reachable again.
  EXPECT_EQ(&ui_->Raycast(At({0, 0}))->transform().parent()->gameObject(), late);
}

}  // namespace
}  // namespace gp::test
