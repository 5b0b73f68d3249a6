// Pointer routing: clicks, blocking, capture, event triggers and pointer handlers.
#include <stdexcept>

#include "tests/platform/ui/ui_fixture.h"

namespace gp::test {
namespace {

using RoutingTest = UiTest;

// Implements the handler interface directly, the way an on-screen stick does.
class StickProbe : public Component, public IPointerHandler {
  GP_COMPONENT(StickProbe)

  struct Got {
    // Holds copies, and the hit object as a name, so a record can still be read after the event or
    // its object is gone.
    std::string what;
    Vec2 position, pressPosition, delta;
    std::string hit;
  };
  std::vector<Got> got;

  // The four callbacks differ only in their tag. Keeping them in one list preserves the order
  // between kinds of event, which separate counters would lose.
  void OnPointerDown(const PointerEventData& d) override { Record("down", d); }
  void OnDrag(const PointerEventData& d) override { Record("drag", d); }
  void OnPointerUp(const PointerEventData& d) override { Record("up", d); }
  void OnPointerClick(const PointerEventData& d) override { Record("click", d); }

  void Record(const char* what, const PointerEventData& d) {
    // hitObject is null when nothing lies under the pointer, and that is stored as an empty name.
    got.push_back({what, d.position, d.pressPosition, d.delta,
                   d.hitObject ? d.hitObject->name() : std::string()});
  }
  // Reduces the records to their tags, for checks that care about order and not about positions.
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    for (const auto& g : got) out.push_back(g.what);
    return out;
  }
};

TEST_F(RoutingTest, AClickNeedsDownAndUpOnTheSameInteractableButton) {
  struct Case {
    const char* name;
    // Receives the test itself, so the lambdas need no captures to drive the pointer. Both buttons
    // are passed even where a case uses one.
    std::function<void(RoutingTest&, Button& a, Button& b)> act;
    int clicksA, clicksB;
  };
  const std::vector<Case> cases = {
      {"a tap", [](RoutingTest& t, Button& a, Button&) { t.Tap(a.gameObject()); }, 1, 0},
      {"press and release within one frame",
       [](RoutingTest& t, Button& a, Button&) {
         const Vec2 p = CanvasRectOf(a.gameObject())->Center();
         // Queues both events before a frame runs. Reading only the latest pointer state each
         // frame would miss the press altogether.
         t.input_->PushPointer(PointerPhase::Down, p);
         t.input_->PushPointer(PointerPhase::Up, p);
         t.h_.StepFrames(1);
       },
       1, 0},
      {"down on A, up on B",
       [](RoutingTest& t, Button& a, Button& b) {
         t.Down(CanvasRectOf(a.gameObject())->Center());
         t.Up(CanvasRectOf(b.gameObject())->Center());
       },
       0, 0},
      {"down on A, up on empty space",
       [](RoutingTest& t, Button& a, Button&) {
         t.Down(CanvasRectOf(a.gameObject())->Center());
         t.Up({5, 5});
       },
       0, 0},
      {"down on empty space, up on A",
       [](RoutingTest& t, Button& a, Button&) {
         t.Down({5, 5});
         t.Up(CanvasRectOf(a.gameObject())->Center());
       },
       0, 0},
      {"dragged off and back before the release",
       [](RoutingTest& t, Button& a, Button& b) {
         const Vec2 p = CanvasRectOf(a.gameObject())->Center();
         t.Down(p);
         // Passing over B while A is held must neither cancel A nor press B. Only the release
         // point decides, and (30,10) from A's centre is still on A.
         t.Drag(CanvasRectOf(b.gameObject())->Center());
         t.Drag(p + Vec2{30, 10});
         t.Up(p + Vec2{30, 10});
       },
       1, 0},
      {"not interactable",
       [](RoutingTest& t, Button& a, Button&) {
         a.interactable = false;
         t.Tap(a.gameObject());
       },
       0, 0},
      {"made non-interactable while held",
       [](RoutingTest& t, Button& a, Button&) {
         t.Down(CanvasRectOf(a.gameObject())->Center());
         // The flag is read again at release, so a valid press is not enough. The next case has it
         // off at the press and on at the release, and that does not click either: both moments
         // count.
         a.interactable = false;
         t.Up(CanvasRectOf(a.gameObject())->Center());
       },
       0, 0},
      {"made interactable while held",
       [](RoutingTest& t, Button& a, Button&) {
         a.interactable = false;
         t.Down(CanvasRectOf(a.gameObject())->Center());
         a.interactable = true;
         t.Up(CanvasRectOf(a.gameObject())->Center());
       },
       0, 0},
      {"the component disabled",
       [](RoutingTest& t, Button& a, Button&) {
         a.SetEnabled(false);
         t.Tap(a.gameObject());
       },
       0, 0},
      {"a second down before the up releases the first press",
       [](RoutingTest& t, Button& a, Button& b) {
         t.Down(CanvasRectOf(a.gameObject())->Center());
         // No up arrives for A. Its press has to end here without a click, and B then gets a
         // normal press and release of its own.
         t.Down(CanvasRectOf(b.gameObject())->Center());
         t.Up(CanvasRectOf(b.gameObject())->Center());
       },
       0, 1},
      {"two taps",
       [](RoutingTest& t, Button& a, Button&) {
         t.Tap(a.gameObject());
         t.Tap(a.gameObject());
       },
       2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = AddCanvas("Root");
    Button* a = AddButton(root, "A", {-300, 0});
    Button* b = AddButton(root, "B", {300, 0});
    int clicksA = 0, clicksB = 0;
    // Captures counters that live for one pass of the loop, which is one more reason to destroy
    // the root before the pass ends.
    a->AddListener([&] { ++clicksA; });
    b->AddListener([&] { ++clicksB; });
    c.act(*this, *a, *b);
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, c.clicksB);
    // Checked after each case, including those without a click: however a press ends, neither the
    // button nor the router may go on holding it.
    EXPECT_FALSE(a->isPressed());
    EXPECT_EQ(ui_->pressedObject(), nullptr);
    engine().Destroy(root);
    h_.StepFrames(1);
  }
}

TEST_F(RoutingTest, APanelInFrontBlocksTheButtonsBehindIt) {
  Button* play = AddButton(canvas_, "Play", {0, 0});
  int clicks = 0;
  play->AddListener([&] { ++clicks; });
  GameObject* overlay = AddCanvas("Popup", 1);
  GameObject* panel = AddPanel(overlay, "Panel");
  // Placed away from the centre, so that taps on Play meet the bare panel and not this button.
  Button* close = AddButton(panel, "Close", {300, 300});
  // Hides the panel but leaves the Popup canvas active, which shows that an empty canvas in front
  // blocks nothing.
  close->AddListener([&] { panel->SetActive(false); });

  Tap(play->gameObject());
  EXPECT_EQ(clicks, 0) << "the panel swallowed the tap";
  Tap(close->gameObject());
  EXPECT_FALSE(panel->activeSelf());
  Tap(play->gameObject());
  EXPECT_EQ(clicks, 1) << "with the panel gone the button works";

  // A panel made non-blocking lets the tap through; a text-only overlay never blocks.
  panel->SetActive(true);
  panel->GetComponent<Image>()->raycastTarget = false;
  Tap(play->gameObject());
  EXPECT_EQ(clicks, 2);
}

TEST_F(RoutingTest, ANonInteractableButtonSwallowsThePressFromWhatIsBehind) {
  Button* behind = AddButton(canvas_, "Behind", {0, 0}, {400, 400});
  // Added later and centred on the same point, so it lies on top of the larger button.
  Button* front = AddButton(canvas_, "Front", {0, 0});
  front->interactable = false;
  int behindClicks = 0, frontClicks = 0;
  behind->AddListener([&] { ++behindClicks; });
  front->AddListener([&] { ++frontClicks; });
  Tap(front->gameObject());
  EXPECT_EQ(frontClicks, 0);
  // A button that ignores the press still ends the search, so the tap does not fall through to the
  // one behind.
  EXPECT_EQ(behindClicks, 0);
}

TEST_F(RoutingTest, ThePressReachesTheNearestHandlerAboveTheHitImage) {
  Button* button = AddButton(canvas_, "Button", {0, 0}, {300, 120});
  // Spans x from -130 to -70, well inside the button's -150 to 150, and has no handler of its own.
  GameObject* icon = AddRect(&button->gameObject(), "Icon", {-100, 0}, {60, 60});
  icon->AddComponent<Image>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  EXPECT_EQ(ui_->Raycast(CanvasRectOf(*icon)->Center()), icon);
  // Raycast answers with the graphic that was hit, while HandlerAt climbs from there to the first
  // object that handles pointer events. Clicks follow the second.
  EXPECT_EQ(ui_->HandlerAt(CanvasRectOf(*icon)->Center()), &button->gameObject());
  Tap(*icon);
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, ListenersAddedAtRunTimeFireAndCanBeRemoved) {
  Button* b = AddButton(canvas_, "B", {0, 0});
  std::vector<std::string> log;
  Tap(b->gameObject());  // nothing listens yet: no harm
  const auto first = b->AddListener([&] { log.push_back("first"); });
  // Registers on the event directly while the line above goes through the button. Both feed one
  // list, called in the order of adding.
  b->onClick.AddListener([&] { log.push_back("second"); });
  Tap(b->gameObject());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(b->onClick.RemoveListener(first));
  // The handle is spent after the first removal, so a second attempt reports false and leaves the
  // other listener alone.
  EXPECT_FALSE(b->onClick.RemoveListener(first));
  Tap(b->gameObject());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
  b->onClick.RemoveAllListeners();
  Tap(b->gameObject());
  // The log stays at the three entries gathered so far, so the last tap called nobody.
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(RoutingTest, AListenerAddedDuringAClickHearsOnlyTheNextOne) {
  Button* b = AddButton(canvas_, "B", {0, 0});
  int added = 0, lateCalls = 0;
  b->AddListener([&] {
    // Adds listeners on the first click only. Eight of them make it likely that the list grows its
    // storage while it is being called.
    if (added++ == 0)
      for (int i = 0; i < 8; ++i) b->AddListener([&] { ++lateCalls; });
  });
  // Gives the first click something left to call after the list has changed, so carrying on past
  // the change is exercised too.
  b->AddListener([&] {});
  Tap(b->gameObject());
  EXPECT_EQ(lateCalls, 0);
  Tap(b->gameObject());
  // The second click adds none and reaches each of the eight once.
  EXPECT_EQ(lateCalls, 8);
}

TEST_F(RoutingTest, MethodBindingsCallByNameAndSkipTheOnesThatFailToLink) {
  GameObject* controller = engine().CreateObject("Controller");
  auto* target = controller->AddComponent<Target>();
  Button* b = AddButton(canvas_, "B", {0, 0});
  b->onClick.AddMethodCall(target, "Ping");
  b->onClick.AddMethodCall(target, "Punch", 1);
  // Aims at the object instead of a component, yet the call shows up in the log of the Target
  // sitting on it.
  b->onClick.AddMethodCall(controller, "Name", std::string("Rex"));
  // Covers just the two bad bindings: one names a method that does not exist, the other passes a
  // string where an int is expected.
  SetLinkFailureFatal(false);  // a release build drops them
  b->onClick.AddMethodCall(target, "NoSuchMethod");
  b->onClick.AddMethodCall(target, "Punch", std::string("hard"));
  SetLinkFailureFatal(true);
  // Five bindings were attempted and three linked; the failed ones leave no empty entry behind.
  EXPECT_EQ(b->onClick.methodCallCount(), 3u);
  int runTime = 0;
  b->AddListener([&] { ++runTime; });
  Tap(b->gameObject());
  // Calls arrive in the order of binding, with the argument fixed when the binding was made.
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Ping", "Punch 1", "Name Rex"}));
  EXPECT_EQ(runTime, 1);
  EXPECT_TRUE(h_.log().Contains("link: Target on 'Controller' has no method 'NoSuchMethod'"));
  EXPECT_TRUE(
      h_.log().Contains("link: Target on 'Controller' method 'Punch' takes an int, not a string"));

  engine().Destroy(controller);
  h_.StepFrames(1);
  // The bindings still name the destroyed target. They have to be passed over without stopping the
  // run-time listener.
  Tap(b->gameObject());
  EXPECT_EQ(runTime, 2) << "a destroyed target is skipped";
}

TEST_F(RoutingTest, AListenerThatThrowsIsLoggedAndTheOthersStillRun) {
  Button* b = AddButton(canvas_, "B", {0, 0});
  int after = 0;
  // Registered first, so the counting listener runs only if the exception is caught around each
  // listener and not around the whole click.
  b->AddListener([] { throw std::runtime_error("boom"); });
  b->AddListener([&] { ++after; });
  Tap(b->gameObject());
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(h_.log().Contains("boom"));
}

TEST_F(RoutingTest, AListenerMayTearDownTheUiItIsPartOf) {
  struct Case {
    const char* name;
    // Runs in the middle of a click, from the button's first listener, while the router is still
    // busy with the event.
    std::function<void(GameObject* root, Button* b)> onClick;
    int othersWant;  // a second tap in the same frame, on another button of the canvas
  };
  const std::vector<Case> cases = {
      {"deactivates the canvas", [](GameObject* root, Button*) { root->SetActive(false); }, 0},
      {"disables the canvas",
       [](GameObject* root, Button*) { root->GetComponent<Canvas>()->SetEnabled(false); }, 0},
      // Destruction waits for the end of the frame, so the rest of the frame still sees it.
      {"destroys the button", [](GameObject*, Button* b) { b->engine().Destroy(&b->gameObject()); },
       1},
      {"destroys the canvas", [](GameObject* root, Button*) { root->engine().Destroy(root); }, 1},
      {"removes its own listeners", [](GameObject*, Button* b) { b->onClick.RemoveAllListeners(); },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = AddCanvas("Root");
    // A raw pointer would dangle after the case that destroys the canvas. The Ref yields null by
    // then, which the cleanup at the end relies on.
    const Ref<GameObject> rootRef(root);
    Button* b = AddButton(root, "B", {0, 0});
    Button* other = AddButton(root, "Other", {0, 300});
    int clicks = 0, later = 0, others = 0;
    // The pointers are captured by value, the counters by reference. This listener goes in before
    // the one counting `later`, so the teardown happens with a listener still to run.
    b->AddListener([&, root, b] {
      ++clicks;
      c.onClick(root, b);
    });
    b->AddListener([&] { ++later; });
    other->AddListener([&] { ++others; });
    // Both points are taken up front, because once the click has done its work there may be no
    // button left to measure.
    const Vec2 p = CanvasRectOf(b->gameObject())->Center();
    const Vec2 q = CanvasRectOf(other->gameObject())->Center();
    // Queues two complete taps for a single frame. Whether the second arrives shows what takes
    // effect at once: switching the canvas off does, destruction does not.
    for (auto [phase, at] : {std::pair{PointerPhase::Down, p},
                             {PointerPhase::Up, p},
                             {PointerPhase::Down, q},
                             {PointerPhase::Up, q}})
      input_->PushPointer(phase, at);
    h_.StepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(later, 1) << "listeners copied before the call all run";
    EXPECT_EQ(others, c.othersWant);
    // Taps a position and not the button, since in some cases the button no longer exists.
    Tap(p);
    EXPECT_EQ(clicks, 1) << "afterwards nothing is left to click";
    if (GameObject* r = rootRef.Get()) engine().Destroy(r);
    h_.StepFrames(1);
  }
}

// Facilities that count their frames; the later one is first used from a click, as a menu
// button starting the music would.
template <int kOrder>
class CountingSystem : public EngineSystem {
 public:
  explicit CountingSystem(Engine& e) : EngineSystem(e) {}
  // Each kOrder makes a separate class, so GetSystem keeps one instance per value, and the value
  // also fixes its place in the frame pass.
  int Order() const override { return kOrder; }
  void BeginFrame() override { ++frames; }
  // Counts from the system's creation, so comparing two counts shows how many frames one of them
  // missed.
  int frames = 0;
};

TEST_F(RoutingTest, AClickMayBringUpAnEngineSystemForTheFirstTime) {
  // Systems that run after the UI in the same pass, so the pass is still under way.
  auto& after1 = engine().GetSystem<CountingSystem<100>>();
  auto& after2 = engine().GetSystem<CountingSystem<200>>();
  Button* b = AddButton(canvas_, "Music", {0, 0});
  CountingSystem<50>* created = nullptr;
  // Order 50 sorts ahead of the two systems still waiting in this pass. Inserting it shifts their
  // places, so a pass that went by position could skip one or run it twice.
  b->AddListener([&] { created = &engine().GetSystem<CountingSystem<50>>(); });
  Tap(b->gameObject());
  ASSERT_NE(created, nullptr);
  // The tap itself takes two frames, so the older systems reach 2 + 2 = 4. The new one is created
  // during the tap and counts only these two.
  h_.StepFrames(2);
  EXPECT_EQ(created->frames, 2) << "it runs from the next frame on";
  EXPECT_EQ(after1.frames, 4) << "the others lose no frame";
  EXPECT_EQ(after2.frames, 4);
}

TEST_F(RoutingTest, AnInstantiatedButtonKeepsItsBindingsAimedAtTheCopy) {
  GameObject* chip = AddRect(canvas_, "Chip", {0, 0}, {200, 100});
  auto* chipTarget = chip->AddComponent<Target>();
  GameObject* remove = AddRect(chip, "Remove", {0, 0}, {50, 50});
  remove->AddComponent<Image>();
  auto* removeButton = remove->AddComponent<Button>();
  // The binding points from the child button up to a component on its parent. Both lie inside the
  // tree that is copied below, so the reference can be redirected to the copy.
  removeButton->onClick.AddMethodCall(chipTarget, "Ping");
  int runTime = 0;
  removeButton->AddListener([&] { ++runTime; });

  GameObject* copy = engine().Instantiate(*chip, std::nullopt, std::nullopt, canvas_);
  // Moves the copy clear of the original, so that the tap below can only land on the intended
  // button.
  copy->GetComponent<RectTransform>()->anchoredPosition = {0, 300};
  GameObject* copyRemove = &copy->transform().GetChild(0)->gameObject();
  ASSERT_NE(copyRemove->GetComponent<Button>(), nullptr);
  // Method bindings are copied with the button, but listeners added in code are not: their
  // captures belong to the original.
  EXPECT_EQ(copyRemove->GetComponent<Button>()->onClick.listenerCount(), 0u);
  Tap(*copyRemove);
  EXPECT_EQ(copy->GetComponent<Target>()->calls, (std::vector<std::string>{"Ping"}));
  // Without the redirection, the tap on the copy would have been logged here.
  EXPECT_TRUE(chipTarget->calls.empty());
  EXPECT_EQ(runTime, 0) << "run-time listeners stay with the original";
}

TEST_F(RoutingTest, AnEventTriggerGetsDownDragAndUpCapturedOffItsRect) {
  // A touch area on the left half, like the floating stick's.
  GameObject* area = engine().CreateObject("TouchArea", canvas_);
  // Covers x from 0 to 960 over the full height, so the later points at 1500 and 1600 are outside
  // it.
  area->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {960, 1080}, {0, 0});
  // Fully transparent, yet still a raycast target: alpha plays no part in hit-testing.
  area->AddComponent<Image>()->color = {1, 1, 1, 0};
  auto* trigger = area->AddComponent<EventTrigger>();
  // Sits beside the trigger on the same object, so the test also shows that one event reaches
  // both.
  auto* stick = area->AddComponent<StickProbe>();
  std::vector<std::pair<std::string, Vec2>> viaTrigger;
  trigger->Add(EventTriggerType::PointerDown, [&](const PointerEventData& d) {
    viaTrigger.push_back({"down", d.position});
  });
  trigger->Add(EventTriggerType::Drag, [&](const PointerEventData& d) {
    viaTrigger.push_back({"drag", d.position});
  });
  trigger->Add(EventTriggerType::PointerUp, [&](const PointerEventData& d) {
    viaTrigger.push_back({"up", d.position});
  });

  Down({200, 300});
  Drag({260, 340});
  Drag({1500, 500});  // far off the area
  Up({1600, 520});
  const std::vector<std::pair<std::string, Vec2>> want = {
      {"down", {200, 300}}, {"drag", {260, 340}}, {"drag", {1500, 500}}, {"up", {1600, 520}}};
  EXPECT_EQ(viaTrigger, want);
  // Stops the test on a wrong count, because the lines below index into the recorded events.
  ASSERT_EQ(stick->Sequence(), (std::vector<std::string>{"down", "drag", "drag", "up"}))
      << "no click: released away from the area";
  // The delta is measured from the previous event, not from the press: (260,340) - (200,300) =
  // (60,40), and the next is (1500,500) - (260,340) = (1240,160).
  EXPECT_EQ(stick->got[1].delta, Vec2(60, 40));
  EXPECT_EQ(stick->got[2].delta, Vec2(1240, 160));
  // The press position stays fixed for the whole gesture, including the release far away.
  for (const auto& g : stick->got) EXPECT_EQ(g.pressPosition, Vec2(200, 300));
  EXPECT_EQ(stick->got[0].hit, "TouchArea");
  EXPECT_EQ(stick->got[3].hit, "") << "the up reports what is under it now";

  // A drag that begins elsewhere never reaches the area.
  stick->got.clear();
  // The press starts off the area, so dragging onto it and releasing there gives the area neither
  // an up nor a click.
  Down({1500, 500});
  Drag({200, 300});
  Up({200, 300});
  EXPECT_TRUE(stick->got.empty());

  stick->got.clear();
  Tap({100, 100});
  // The up comes before the click, so a handler has already seen the release when the click
  // arrives.
  EXPECT_EQ(stick->Sequence(), (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(RoutingTest, AnEventTriggerCallsBoundMethodsWithTheirArguments) {
  GameObject* manager = engine().CreateObject("GameSettings");
  auto* target = manager->AddComponent<Target>();
  Button* punch = AddButton(canvas_, "Punch", {700, -400}, {180, 180});
  auto* trigger = punch->gameObject().AddComponent<EventTrigger>();
  // Down passes 1 and up passes 0, so the target can follow a held state. That works only if each
  // down is matched by an up.
  trigger->AddMethodCall(EventTriggerType::PointerDown, target, "Punch", 1);
  trigger->AddMethodCall(EventTriggerType::PointerUp, target, "Punch", 0);
  int clicks = 0;
  punch->AddListener([&] { ++clicks; });

  Down(punch->gameObject().GetComponent<RectTransform>()->canvasRect()->Center());
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Punch 1"}));
  // Leaves the button before the release, which must still deliver the up but no longer count as a
  // click.
  Drag({0, 0});
  Up({0, 0});
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Punch 1", "Punch 0"}))
      << "the release reaches the button it began on";
  EXPECT_EQ(clicks, 0);

  trigger->SetEnabled(false);
  Tap(punch->gameObject());
  // The count stays at the two calls from the first gesture, although the tap pressed and released
  // the same object.
  EXPECT_EQ(target->calls.size(), 2u) << "a disabled trigger routes nothing";
  EXPECT_EQ(clicks, 1) << "the button on the same object still works";
}

TEST_F(RoutingTest, AnObjectDeactivatedWhileHeldGetsNoFurtherEvents) {
  GameObject* area = AddRect(canvas_, "Area", {0, 0}, {400, 400});
  area->AddComponent<Image>();
  auto* stick = area->AddComponent<StickProbe>();
  Down(At({0, 0}));
  // Happens between down and up, so the router is holding an object that can no longer receive
  // events.
  area->SetActive(false);
  Drag(At({10, 0}));
  Up(At({10, 0}));
  // Not even an up is delivered, so a handler that keeps state while held has to reset it when it
  // is deactivated.
  EXPECT_EQ(stick->Sequence(), (std::vector<std::string>{"down"}));
  EXPECT_EQ(ui_->pressedObject(), nullptr);
  area->SetActive(true);
  Tap(At({0, 0}));
  // Reactivating does not resume the old press. The second "down" begins a complete new gesture.
  EXPECT_EQ(stick->Sequence(), (std::vector<std::string>{"down", "down", "up", "click"}));
}

TEST_F(RoutingTest, ASceneLoadDropsTheHeldPress) {
  StickProbe* stick = nullptr;
  h_.LoadScene("First", [&](Engine& e) {
    GameObject* c = e.CreateObject("Canvas");
    c->AddComponent<Canvas>();
    GameObject* area = e.CreateObject("Area", c);
    // Has no RectTransform and so fills its canvas, which puts the centre of the screen on it.
    area->AddComponent<Image>();
    stick = area->AddComponent<StickProbe>();
  });
  Down(At({0, 0}));
  // Makes sure that something is held before the next load; otherwise the null check after it
  // would pass without proving anything.
  ASSERT_NE(ui_->pressedObject(), nullptr);
  h_.LoadScene("Second", [](Engine& e) { e.CreateObject("Nothing"); });
  // No up has been sent at this point, so the load itself must have let go of the press.
  EXPECT_EQ(ui_->pressedObject(), nullptr);
  Up(At({0, 0}));  // nothing to release, nothing breaks
}

}  // namespace
}  // namespace gp::test
