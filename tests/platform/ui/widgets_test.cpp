// Slider, input field, image, event system selection and the dump fields.
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tests/platform/ui/ui_fixture.h"

namespace gp::test {
namespace {

using WidgetsTest = UiTest;
// NaN compares unequal to everything, itself included. A NaN that slipped into a widget's value or
// a recorded list would therefore fail the equality checks below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------- slider

TEST_F(WidgetsTest, SliderValuesAreClampedAndAnnouncedOnlyWhenTheyChange) {
  // The numbers in `sets` go through SetValue in order. `heard` is the exact sequence the listener
  // must receive, and `final` is the value left on the slider.
  struct Case {
    const char* name;
    float min, max;
    bool whole;
    float start;
    std::vector<float> sets;
    std::vector<float> heard;
    float final;
  };
  // In the whole-number row 3.4 rounds to 3, 3.6 rounds to 4 and 12 ends at the maximum of 10.
  // Each differs from the value before it, so three announcements are expected. In the row
  // starting at 1, setting 5 clamps back to 1 and nothing is announced.
  const std::vector<Case> cases = {
      {"inside the range", 0, 100, false, 0, {40, 60.5f}, {40, 60.5f}, 60.5f},
      {"above the range clamps to max", 0, 100, false, 0, {250}, {100}, 100},
      {"below the range clamps to min", 0, 100, false, 50, {-3}, {0}, 0},
      {"the same value twice is one change", 0, 1, false, 0, {0.5f, 0.5f}, {0.5f}, 0.5f},
      {"clamping to the current value is no change", 0, 1, false, 1, {5}, {}, 1},
      {"NaN is refused", 0, 1, false, 0.25f, {kNaN}, {}, 0.25f},
      {"whole numbers round", 0, 10, true, 0, {3.4f, 3.6f, 12}, {3, 4, 10}, 10},
      {"an empty range pins the value", 5, 5, false, 5, {7, 2}, {}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* s = AddRect(canvas_, "Slider", {0, 0}, {400, 40})->AddComponent<Slider>();
    // The starting state is written before the listener is attached, so setup cannot appear in
    // `heard`.
    s->minValue = c.min;
    s->maxValue = c.max;
    s->wholeNumbers = c.whole;
    s->value = c.start;
    std::vector<float> heard;
    // The lambda refers to this iteration's `heard`, while the slider stays on the canvas
    // afterwards. Nothing may change this slider's value once the iteration is over.
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    for (float v : c.sets) s->SetValue(v);
    EXPECT_EQ(heard, c.heard);
    EXPECT_FLOAT_EQ(s->value, c.final);
  }
}

TEST_F(WidgetsTest, SliderRangeChangesReclampTheValue) {
  auto* s = AddRect(canvas_, "Stamina", {0, 0}, {400, 40})->AddComponent<Slider>();
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  // The range is widened first because a new slider runs from 0 to 1, where 80 would be clamped to
  // 1.
  s->SetRange(0, 100);
  s->SetValue(80);
  s->SetRange(50, 0);  // reversed: taken in order
  EXPECT_FLOAT_EQ(s->minValue, 0);
  EXPECT_FLOAT_EQ(s->maxValue, 50);
  EXPECT_FLOAT_EQ(s->value, 50);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
  // The 10 is a valid end by itself. The maximum staying at 50 shows that one NaN end rejects the
  // pair, not just its own half.
  s->SetRange(kNaN, 10);
  EXPECT_FLOAT_EQ(s->maxValue, 50) << "a NaN range is refused";
  // 80 comes from SetValue and 50 from the reclamp when the range shrank. The first SetRange and
  // the refused one moved nothing, so they add no entry.
  EXPECT_EQ(heard, (std::vector<float>{80, 50}));
  s->SetValueWithoutNotify(10);
  EXPECT_FLOAT_EQ(s->value, 10);
  EXPECT_EQ(heard.size(), 2u);
  // Half of the range 0 to 50 is 25, which also confirms that the refused range left both ends
  // alone.
  s->SetNormalizedValue(0.5f);
  EXPECT_FLOAT_EQ(s->value, 25);
}

TEST_F(WidgetsTest, PressingAndDraggingMoveTheSliderAlongItsDirection) {
  struct Case {
    SliderDirection direction;
    Vec2 size;
    Vec2 press;  // from the slider's centre
    float want;
  };
  // The sliders keep their default range of 0 to 1. A press 100 right of centre on a width of 400
  // lies at (100 + 200) / 400 = 0.75, and the reversed direction gives 1 - 0.75 = 0.25. For the
  // vertical rows y grows upward, so -100 is a quarter of the way from the bottom.
  const std::vector<Case> cases = {
      {SliderDirection::LeftToRight, {400, 40}, {100, 0}, 0.75f},
      {SliderDirection::RightToLeft, {400, 40}, {100, 0}, 0.25f},
      {SliderDirection::BottomToTop, {40, 400}, {0, -100}, 0.25f},
      {SliderDirection::TopToBottom, {40, 400}, {0, -100}, 0.75f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    // Every case gets its own canvas, destroyed at the end of the iteration. Otherwise an earlier
    // slider at the same centre could compete for the next press.
    GameObject* root = AddCanvas("Root");
    GameObject* o = AddRect(root, "Slider", {0, 0}, c.size);
    o->AddComponent<Image>();
    auto* s = o->AddComponent<Slider>();
    s->direction = c.direction;
    Down(At(c.press));
    EXPECT_NEAR(s->value, c.want, 1e-4);
    // The point is far out on both axes, so it passes an end whichever axis the slider uses. Which
    // end depends on the direction, hence the check for either 0 or 1.
    Drag(At({-5000, -5000}));  // far off: captured, and clamped to an end
    EXPECT_TRUE(s->value == 0.f || s->value == 1.f);
    Up(At({0, 0}));
    engine().Destroy(root);
    h_.StepFrames(1);
  }
  auto* locked = AddRect(canvas_, "Locked", {0, 0}, {400, 40})->AddComponent<Slider>();
  locked->interactable = false;
  Tap(At({100, 0}));
  EXPECT_FLOAT_EQ(locked->value, 0) << "a non-interactable slider ignores the pointer";
}

TEST_F(WidgetsTest, SliderBindingsReceiveTheNewValue) {
  auto* target = engine().CreateObject("Target")->AddComponent<Target>();
  auto* s = AddRect(canvas_, "Volume", {0, 0}, {400, 40})->AddComponent<Slider>();
  s->onValueChanged.AddMethodCall(target, "Amount");
  // A fixed argument replaces the event's value: "Amount" receives 0.5, while "Punch" receives 7
  // whatever the slider says. The recorded order is the order of binding.
  s->onValueChanged.AddMethodCall(target, "Punch", 7);
  s->SetValue(0.5f);
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Amount 0.500000", "Punch 7"}));
}

// ---------------------------------------------------------------- image

TEST_F(WidgetsTest, ImageFillAmountStaysWithinZeroAndOne) {
  auto* img = AddRect(canvas_, "Health", {0, 0}, {400, 40})->AddComponent<Image>();
  EXPECT_FLOAT_EQ(img->fillAmount(), 1);
  struct Case {
    float set, want;
  };
  // The rows share one image, so their order matters. The NaN row expects 1 because the 1.7 row
  // just before it left the amount at 1.
  for (const Case c :
       {Case{0.4f, 0.4f}, Case{-0.2f, 0}, Case{1.7f, 1}, Case{kNaN, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.set);
    img->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(img->fillAmount(), c.want);
  }
  EXPECT_TRUE(h_.log().Contains("not a number"));
}

// ---------------------------------------------------------------- input field

TEST_F(WidgetsTest, InputFieldAnnouncesChangesAndKeepsItsLimit) {
  auto* field = AddRect(canvas_, "Name", {0, 0}, {400, 60})->AddComponent<InputField>();
  std::vector<std::string> changes;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->SetText("Rex");
  field->SetText("Rex");
  field->SetTextWithoutNotify("Quiet");
  EXPECT_EQ(field->text, "Quiet");
  field->characterLimit = 3;
  field->SetText("Zoë the Brute");  // "Zoë" is three characters, four bytes
  EXPECT_EQ(field->text, "Zoë");
  // Cut to three characters, this equals the text already held. The limit is applied before the
  // comparison, so no second "Zoë" is announced.
  field->SetText("Zoë!!");
  EXPECT_EQ(changes, (std::vector<std::string>{"Rex", "Zoë"}));
}

TEST_F(WidgetsTest, AnEditEndsWhenTheSelectionMovesOnOrTheFieldIsSubmitted) {
  // Focus follows the event system's selection, so one must exist before the field is tapped.
  engine().CreateObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* fieldObject = AddRect(canvas_, "Name", {0, 200}, {400, 60});
  fieldObject->AddComponent<Image>();
  auto* field = fieldObject->AddComponent<InputField>();
  auto* target = engine().CreateObject("Profile")->AddComponent<Target>();
  field->onEndEdit.AddMethodCall(target, "Name");
  std::vector<std::string> ends;
  field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  Button* ok = AddButton(canvas_, "Ok", {0, -200});

  field->SetText("Ann");
  EXPECT_TRUE(ends.empty()) << "not focused, so no edit to end";
  Tap(*fieldObject);
  EXPECT_TRUE(field->isFocused());
  field->SetText("Anna");
  // Tapping the button moves the selection away from the field. That ends the edit and hands the
  // current text to both the bound method and the listener.
  Tap(ok->gameObject());
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Anna"}));
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Name Anna"}));

  // Nothing is typed during this second edit, yet submitting it still announces an end.
  Tap(*fieldObject);
  input_->SetKey("return", true);
  h_.StepFrames(1);
  input_->SetKey("return", false);
  EXPECT_EQ(ends.size(), 2u) << "submit ends the edit";
  EXPECT_FALSE(field->isFocused());

  field->interactable = false;
  Tap(*fieldObject);
  EXPECT_FALSE(field->isFocused()) << "a locked field takes no focus";
}

TEST_F(WidgetsTest, TypedTextGoesToTheFocusedFieldOnlyAndBackspaceTakesWholeCharacters) {
  engine().CreateObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* nameObject = AddRect(canvas_, "Name", {0, 200}, {400, 60});
  nameObject->AddComponent<Image>();
  auto* name = nameObject->AddComponent<InputField>();
  GameObject* townObject = AddRect(canvas_, "Town", {0, -200}, {400, 60});
  townObject->AddComponent<Image>();
  auto* town = townObject->AddComponent<InputField>();
  std::vector<std::string> changes;
  name->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  // The text is queued and then one frame is run to deliver it. Everything passed in one call
  // therefore reaches the field in the same frame.
  auto type = [&](std::string_view text) {
    input_->PushText(text);
    h_.StepFrames(1);
  };

  type("lost");
  EXPECT_EQ(name->text, "");
  EXPECT_EQ(town->text, "") << "nothing has focus: the text goes nowhere";

  Tap(*nameObject);
  type("Zo");
  type("\xC3\xAB");  // e with a diaeresis, two bytes
  EXPECT_EQ(name->text, "Zo\xC3\xAB");
  // Edits typed between two frames apply in order, and tell the listeners once.
  changes.clear();
  // Starting from "Zoë", the e gives "Zoëe", the first backspace restores "Zoë", and the second
  // removes both bytes of the ë to leave "Zo". Adding "e!" gives "Zoe!", the one text the listener
  // hears.
  type(std::string("e") + Input::kBackspace + Input::kBackspace + "e!");
  EXPECT_EQ(name->text, "Zoe!");
  EXPECT_EQ(changes, (std::vector<std::string>{"Zoe!"}));
  // Nine backspaces meet four characters, so the last five arrive at an empty field.
  type(std::string(9, Input::kBackspace));
  EXPECT_EQ(name->text, "") << "backspace on an empty field does nothing";
  EXPECT_EQ(town->text, "");

  Tap(*townObject);
  type("Ry");
  EXPECT_EQ(town->text, "Ry");
  EXPECT_EQ(name->text, "");
  // The lock comes after Town has gained focus, so having been tapped while unlocked is not enough
  // to go on typing.
  town->interactable = false;
  type("e");
  EXPECT_EQ(town->text, "Ry") << "a locked field takes no typing";
}

TEST_F(WidgetsTest, InputFieldMethodsAreReachableByName) {
  auto* field = AddRect(canvas_, "Name", {0, 0}, {400, 60})->AddComponent<InputField>();
  std::vector<std::string> changes;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  // The call by name behaves like a direct SetText, listeners included. The argument is built as a
  // std::string because a bare literal would be passed as a character pointer.
  EXPECT_TRUE(field->CallMethod("SetText", std::string("Max")));
  EXPECT_EQ(changes, (std::vector<std::string>{"Max"}));
}

// ---------------------------------------------------------------- event system

TEST_F(WidgetsTest, TheEventSystemTracksWhatThePlayerPressed) {
  GameObject* esObject = engine().CreateObject("EventSystem");
  auto* es = esObject->AddComponent<EventSystem>();
  Button* play = AddButton(canvas_, "Play", {0, 200});
  Button* quit = AddButton(canvas_, "Quit", {0, -200});
  // This has to be set before the first frame, since that is when the initial selection is made.
  es->firstSelectedGameObject = &play->gameObject();
  EXPECT_EQ(EventSystem::current(engine()), es);
  h_.StepFrames(1);
  EXPECT_EQ(es->currentSelectedGameObject(), &play->gameObject()) << "first selected on start";
  EXPECT_TRUE(play->IsSelected());

  struct Case {
    const char* name;
    std::function<void()> act;
    GameObject* want;
  };
  // The rows run in order and build on each other: both rows that expect null start with a button
  // selected, so they prove that the selection was cleared.
  const std::vector<Case> cases = {
      {"a tap selects the button", [&] { Tap(quit->gameObject()); }, &quit->gameObject()},
      {"a tap on empty space clears it",
       [&] {
         // The buttons cover x from 860 to 1060, so a point near the canvas corner misses both.
         Tap({5, 5});
       },
       nullptr},
      {"selecting from code", [&] { play->Select(); }, &play->gameObject()},
      {"a tap on a locked button clears it",
       [&] {
         quit->interactable = false;
         Tap(quit->gameObject());
         // Unlocked again so that the last row can select this button.
         quit->interactable = true;
       },
       nullptr},
      {"a press without release already selects",
       [&] {
         // The release lands on empty space, so no full tap reaches the button. The selection
         // comes from the press, and the release elsewhere does not clear it.
         Down(CanvasRectOf(quit->gameObject())->Center());
         Up({5, 5});
       },
       &quit->gameObject()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(es->currentSelectedGameObject(), c.want);
  }
  // The last row left this button selected. Its pointer, also held in `cases`, must not be used
  // after the destruction.
  engine().Destroy(&quit->gameObject());
  h_.StepFrames(1);
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr) << "a destroyed selection reads null";

  es->SetEnabled(false);
  EXPECT_EQ(EventSystem::current(engine()), nullptr);
  // There is no expectation here: the test passes if the tap runs through while no event system is
  // current.
  Tap(play->gameObject());  // routing works without an event system
}

TEST_F(WidgetsTest, TheSubmitKeyClicksTheSelectedButton) {
  auto* es = engine().CreateObject("EventSystem")->AddComponent<EventSystem>();
  Button* play = AddButton(canvas_, "Play", {0, 0});
  int clicks = 0;
  play->AddListener([&] { ++clicks; });
  // The key is held for one frame and released for another, so the next call counts as a new press
  // and not as a key still held.
  auto press = [&] {
    input_->SetKey("return", true);
    h_.StepFrames(1);
    input_->SetKey("return", false);
    h_.StepFrames(1);
  };
  press();
  EXPECT_EQ(clicks, 0) << "nothing selected";
  es->SetSelectedGameObject(&play->gameObject());
  press();
  EXPECT_EQ(clicks, 1);
  // The button remains selected while locked, so the unchanged count shows that submit respects
  // `interactable` as well as the selection.
  play->interactable = false;
  press();
  EXPECT_EQ(clicks, 1);
}

// Deselecting the old object may try to select something else; that is refused, not recursed.
class Grabby : public Selectable {
  GP_COMPONENT(Grabby)
  GameObject* other = nullptr;
  bool throwOnSelect = false;
  // This runs while SetSelectedGameObject is still replacing the old object, which makes the call
  // a nested one. The result of `current` is used unchecked, so an enabled event system must exist
  // whenever this object loses the selection.
  void OnDeselect() override { EventSystem::current(engine())->SetSelectedGameObject(other); }
  void OnSelect() override {
    if (throwOnSelect) throw std::runtime_error("select failed");
  }
};

TEST_F(WidgetsTest, SelectingFromInsideASelectionChangeIsRefused) {
  auto* es = engine().CreateObject("EventSystem")->AddComponent<EventSystem>();
  auto* grabby = AddRect(canvas_, "Grabby", {0, 0}, {10, 10})->AddComponent<Grabby>();
  GameObject* b = AddRect(canvas_, "B", {0, 0}, {10, 10});
  GameObject* c = AddRect(canvas_, "C", {0, 0}, {10, 10});
  grabby->other = c;
  es->SetSelectedGameObject(&grabby->gameObject());
  // Leaving Grabby triggers its nested request for `c`. That request is refused and logged, and
  // the outer call finishes with `b`.
  es->SetSelectedGameObject(b);
  EXPECT_EQ(es->currentSelectedGameObject(), b);
  EXPECT_TRUE(h_.log().Contains("already changing"));
  EXPECT_FALSE(es->alreadySelecting());

  grabby->throwOnSelect = true;
  grabby->other = nullptr;
  // OnSelect throws here. The error is logged instead of reaching the test, Grabby stays selected,
  // and the changing flag is cleared so that later selections work.
  es->SetSelectedGameObject(&grabby->gameObject());
  EXPECT_TRUE(h_.log().Contains("select failed"));
  EXPECT_EQ(es->currentSelectedGameObject(), &grabby->gameObject());
  EXPECT_FALSE(es->alreadySelecting()) << "a failing callback does not wedge the selection";
  // Grabby's OnDeselect runs once more, now asking for null. `c` staying selected shows that a
  // nested clear is refused too.
  es->SetSelectedGameObject(c);
  EXPECT_EQ(es->currentSelectedGameObject(), c);
}

// ---------------------------------------------------------------- the dump

TEST_F(WidgetsTest, WidgetsShowTheirStateInTheDump) {
  // `make` builds the widget when its row is reached and returns the component to dump. `want` is
  // the complete set of fields expected from it.
  struct Case {
    const char* name;
    std::function<Component*()> make;
    nlohmann::json want;
  };
  const std::vector<Case> cases = {
      {"text",
       [&] {
         return AddRect(canvas_, "T", {0, 0}, {10, 10})->AddComponent<Text>("3:0");
       },
       {{"text", "3:0"}}},
      {"button",
       [&] {
         auto* b = AddButton(canvas_, "B", {0, 0});
         b->interactable = false;
         return b;
       },
       {{"interactable", false}}},
      {"slider",
       [&] {
         auto* s = AddRect(canvas_, "S", {0, 0}, {10, 10})->AddComponent<Slider>();
         // The range goes first: within the default 0 to 1, the value 30 would be clamped to 1.
         s->SetRange(0, 100);
         s->SetValue(30);
         return s;
       },
       {{"interactable", true}, {"value", 30.0}, {"minValue", 0.0}, {"maxValue", 100.0}}},
      {"rect transform",
       [&] {
         // The dump gives the lower corner and then the size, in canvas units. A 100 by 50
         // rectangle centred on (960, 540) starts at 960 - 50 = 910 and 540 - 25 = 515.
         return AddRect(canvas_, "R", {0, 0}, {100, 50})->GetComponent<RectTransform>();
       },
       {{"rect", {910.0, 515.0, 100.0, 50.0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json out;
    c.make()->DumpFields(out);
    // The whole object is compared, so a field added to one of these dumps fails its row until
    // `want` lists it.
    EXPECT_EQ(out, c.want) << out.dump();
  }
}

}  // namespace
}  // namespace gp::test
