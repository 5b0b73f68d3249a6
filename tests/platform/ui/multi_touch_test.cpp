// Several fingers at once: each is routed to what it went down on, as a touch screen's are.
#include <string>
#include <vector>

#include "tests/platform/ui/ui_fixture.h"

namespace gp::test {
namespace {

using MultiTouchTest = UiTest;

// Writes "what:finger" for every event it gets, with the data the finger's press carries.
class FingerLog : public Component, public IPointerHandler {
  // The component keeps each event in arrival order in one list, whichever finger sent it, so the
  // order between two fingers on the same object can be checked as well as the order within one.
  GP_COMPONENT(FingerLog)

  struct Got {
    std::string what;
    int finger;
    // Copied out of the event so that a test can check them after the frame is over.
    Vec2 position, pressPosition, delta;
  };
  std::vector<Got> got;

  void OnPointerDown(const PointerEventData& d) override { Add("down", d); }
  void OnDrag(const PointerEventData& d) override { Add("drag", d); }
  void OnPointerUp(const PointerEventData& d) override { Add("up", d); }
  void OnPointerClick(const PointerEventData& d) override { Add("click", d); }

  void Add(const char* what, const PointerEventData& d) {
    got.push_back({what, d.pointerId, d.position, d.pressPosition, d.delta});
  }
  // Leaves the positions out, so a press and a drag by finger 1 read as "down:1", "drag:1" and
  // compare directly with a table row.
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    for (const auto& g : got) out.push_back(g.what + ":" + std::to_string(g.finger));
    return out;
  }
};

// A stick area on the left, a button on the right and empty space above them, as in a match.
struct TwoThumbs {
  FingerLog* stick;
  FingerLog* punchLog;
  Button* punch;
  // Canvas points, counted from the bottom left. The empty point at y 1000 is above both the stick
  // area, which ends at 700, and the button, which ends at 450.
  Vec2 stickAt{300, 300}, punchAt{1700, 300}, empty{960, 1000};
};

TwoThumbs Lay(MultiTouchTest& t) {
  TwoThumbs s;
  GameObject* area = t.engine().CreateObject("StickArea", t.canvas_);
  // Placed from the canvas corner, the area covers x 0 to 800 and y 0 to 700, so stickAt lies well
  // inside it.
  area->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {800, 700}, {0, 0});
  area->AddComponent<Image>();
  s.stick = area->AddComponent<FingerLog>();
  // AddButton wants an offset from the canvas centre, hence the subtraction: (1700, 300) becomes
  // (740, -240). At 300 by 300 the button spans x 1550 to 1850 and y 150 to 450.
  s.punch = t.AddButton(t.canvas_, "Punch", s.punchAt - Vec2{960, 540}, {300, 300});
  // The log sits on the same object as the Button, so it shows what the object was sent while the
  // button's listener shows what it counted as a click.
  s.punchLog = s.punch->gameObject().AddComponent<FingerLog>();
  return s;
}

// Each case lays out new controls, plays its events, then compares three views of the result: the
// logs, the click count and who is still pressed.
TEST_F(MultiTouchTest, EachFingerKeepsToWhatItWentDownOn) {
  struct Event {
    int finger;
    PointerPhase phase;
    enum Where { Stick, Punch, Empty } where;
    // Rows that leave it out get true, so each of their events is handled in a frame of its own.
    bool endFrame = true;  // step a frame after it (false: the next event shares the frame)
  };
  using P = PointerPhase;
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<std::string> stick, punch;
    // Counted by the button's listener, not by the log. With two fingers on the button the log
    // holds both "click:0" and "click:1", yet the listener runs once.
    int clicks;
    bool stickHeld, punchHeld;  // at the end
  };
  // A drag belongs to the object pressed, wherever the finger is: the first case's drag to the
  // empty point still reaches the stick. A second down without an up ends the old press with
  // "up:1" but no click.
  const std::vector<Case> cases = {
      {"hold the stick and tap punch",
       {{0, P::Down, Event::Stick},
        {0, P::Drag, Event::Empty},
        {1, P::Down, Event::Punch},
        {1, P::Up, Event::Punch},
        {0, P::Drag, Event::Stick}},
       {"down:0", "drag:0", "drag:0"},
       {"down:1", "up:1", "click:1"},
       1,
       true,
       false},
      {"both fingers in one frame",
       {{0, P::Down, Event::Stick, false},
        {1, P::Down, Event::Punch, false},
        {0, P::Drag, Event::Empty, false},
        {1, P::Up, Event::Punch}},
       {"down:0", "drag:0"},
       {"down:1", "up:1", "click:1"},
       1,
       true,
       false},
      {"the stick's finger lifting leaves punch held",
       {{0, P::Down, Event::Stick}, {1, P::Down, Event::Punch}, {0, P::Up, Event::Stick}},
       {"down:0", "up:0", "click:0"},
       {"down:1"},
       0,
       false,
       true},
      {"punch's finger lifting leaves the stick held",
       {{1, P::Down, Event::Stick}, {0, P::Down, Event::Punch}, {0, P::Up, Event::Punch}},
       {"down:1"},
       {"down:0", "up:0", "click:0"},
       1,
       true,
       false},
      {"a finger sliding onto the other's control does not take it",
       {{0, P::Down, Event::Stick},
        {1, P::Down, Event::Empty},
        {1, P::Drag, Event::Punch},
        {1, P::Up, Event::Punch}},
       {"down:0"},
       {},
       0,
       true,
       false},
      {"a finger's second down releases only its own press",
       {{0, P::Down, Event::Stick}, {1, P::Down, Event::Punch}, {1, P::Down, Event::Stick}},
       {"down:0", "down:1"},
       {"down:1", "up:1"},
       0,
       true,
       false},
      {"two fingers on one button give one click",
       {{0, P::Down, Event::Punch},
        {1, P::Down, Event::Punch},
        {0, P::Up, Event::Punch},
        {1, P::Up, Event::Punch}},
       {},
       {"down:0", "down:1", "up:0", "click:0", "up:1", "click:1"},
       1,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoThumbs s = Lay(*this);
    int clicks = 0;
    s.punch->AddListener([&] { ++clicks; });
    for (const Event& e : c.events) {
      const Vec2 at = e.where == Event::Stick   ? s.stickAt
                      : e.where == Event::Punch ? s.punchAt
                                                : s.empty;
      // The event only waits in the input until a frame is stepped, which is how the second case
      // puts four events from two fingers into one frame.
      input_->PushPointer(e.phase, at, e.finger);
      if (e.endFrame) h_.StepFrames(1);
    }
    EXPECT_EQ(s.stick->Sequence(), c.stick);
    EXPECT_EQ(s.punchLog->Sequence(), c.punch);
    EXPECT_EQ(clicks, c.clicks);
    bool stickHeld = false, punchHeld = false;
    // Asks about all ids because either finger may be the holder: finger 1 holds the stick in the
    // fourth case, finger 0 in the first.
    for (int id = 0; id < Input::kMaxPointers; ++id) {
      stickHeld |= ui_->pressedObject(id) == &s.stick->gameObject();
      punchHeld |= ui_->pressedObject(id) == &s.punch->gameObject();
    }
    EXPECT_EQ(stickHeld, c.stickHeld);
    EXPECT_EQ(punchHeld, c.punchHeld);
    EXPECT_EQ(s.punch->isPressed(), c.punchHeld);
    // The input and UI system outlive the case, so every finger is lifted, over empty space,
    // before the controls go. A press left over would otherwise run into the next case.
    for (int id = 0; id < Input::kMaxPointers; ++id) input_->PushPointer(P::Up, s.empty, id);
    h_.StepFrames(1);
    engine().Destroy(&s.stick->gameObject());
    // The listener refers to this iteration's click counter, so the button must not stay on into
    // the next one. A second button at the same place would also compete for the taps.
    engine().Destroy(&s.punch->gameObject());
    h_.StepFrames(1);
  }
}

// The two fingers' events are interleaved within a single frame, so a "last position" shared
// between fingers would give wrong deltas.
TEST_F(MultiTouchTest, EachFingersPressCarriesItsOwnPositions) {
  TwoThumbs s = Lay(*this);
  input_->PushPointer(PointerPhase::Down, {300, 300}, 0);
  input_->PushPointer(PointerPhase::Down, {1700, 300}, 3);
  input_->PushPointer(PointerPhase::Drag, {1720, 330}, 3);
  // From finger 0's own press at (300, 300) this is a delta of (40, 10). Measured from finger 3's
  // last place, (1720, 330), it would be (-1380, -20).
  input_->PushPointer(PointerPhase::Drag, {340, 310}, 0);
  input_->PushPointer(PointerPhase::Drag, {1730, 350}, 3);
  h_.StepFrames(1);
  ASSERT_EQ(s.stick->got.size(), 2u);
  EXPECT_EQ(s.stick->got[1].delta, Vec2(40, 10)) << "measured from finger 0's last place";
  EXPECT_EQ(s.stick->got[1].pressPosition, Vec2(300, 300));
  ASSERT_EQ(s.punchLog->got.size(), 3u);
  // Counted from the previous drag at (1720, 330), not from the press, which would give (30, 50).
  EXPECT_EQ(s.punchLog->got[2].delta, Vec2(10, 20));
  EXPECT_EQ(s.punchLog->got[2].pressPosition, Vec2(1700, 300));
}

TEST_F(MultiTouchTest, TwoSlidersDragAtOnce) {
  auto slider = [&](const char* name, float y) {
    // The offset y of 200 puts the top bar at canvas y 740, and -200 puts the bottom one at 340,
    // the heights the fingers use below.
    GameObject* o = AddRect(canvas_, name, {0, y}, {1000, 100});
    o->AddComponent<Image>();
    return o->AddComponent<Slider>();
  };
  Slider* top = slider("Top", 200);
  Slider* bottom = slider("Bottom", -200);
  // The bars run from x 460 to 1460; the fingers cross over on the way.
  input_->PushPointer(PointerPhase::Down, {460, 740}, 0);
  input_->PushPointer(PointerPhase::Down, {1460, 340}, 1);
  h_.StepFrames(1);
  for (int step = 1; step <= 4; ++step) {
    input_->PushPointer(PointerPhase::Drag, {460.f + 250.f * step, 740}, 0);
    input_->PushPointer(PointerPhase::Drag, {1460.f - 250.f * step, 340}, 1);
    h_.StepFrames(1);
    // The value is the finger's share of the bar: after step 1 finger 0 is at x 710, and (710 -
    // 460) / 1000 is 0.25. Both fingers are at x 960 in step 2.
    EXPECT_FLOAT_EQ(top->value, 0.25f * step);
    EXPECT_FLOAT_EQ(bottom->value, 1.f - 0.25f * step);
  }
  input_->PushPointer(PointerPhase::Up, {1460, 740}, 0);
  // Sent in the same frame as the other finger's release, and still moves its own slider: (960 -
  // 460) / 1000 is 0.5.
  input_->PushPointer(PointerPhase::Drag, {960, 340}, 1);
  h_.StepFrames(1);
  EXPECT_FLOAT_EQ(top->value, 1.f);
  EXPECT_FLOAT_EQ(bottom->value, 0.5f) << "the other finger still drags";
}

TEST_F(MultiTouchTest, ASceneLoadDropsEveryFingersPress) {
  h_.LoadScene("Fingers", [](Engine& e) {
    GameObject* c = e.CreateObject("Canvas");
    c->AddComponent<Canvas>();
    GameObject* area = e.CreateObject("Area", c);
    area->AddComponent<Image>();
    area->AddComponent<Button>();
  });
  input_->PushPointer(PointerPhase::Down, At({0, 0}), 0);
  input_->PushPointer(PointerPhase::Down, At({100, 0}), 7);
  h_.StepFrames(1);
  // Without a press here, the null checks after the load would pass for nothing.
  ASSERT_NE(ui_->pressedObject(7), nullptr);
  h_.LoadScene("Next", [](Engine& e) { e.CreateObject("Nothing"); });
  EXPECT_EQ(ui_->pressedObject(0), nullptr);
  EXPECT_EQ(ui_->pressedObject(7), nullptr);
  EXPECT_EQ(ui_->pressedObject(Input::kMaxPointers), nullptr) << "an id out of range holds nothing";
}

}  // namespace
}  // namespace gp::test
