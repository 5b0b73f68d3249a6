/*
 * Checks that linking a widget event or a delayed call to a reflected method by name is verified
 * when the link is made, not when it fires. A table of bad links runs twice, each case on a
 * freshly built scene: once with link failures fatal, where the bind must end the process with the
 * exact message, and once with them logged, where it must leave nothing bound or scheduled. Good
 * links are then fired through the widgets to show which method gets which converted argument. The
 * fatal setting is shared by the whole process and Headless turns it on, so a test that wants
 * logging turns it off after building its scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/links.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

/// What a scene binds its on-screen controls to.
class Controls : public Component {
  GP_COMPONENT(Controls)

  std::vector<std::string> calls;
  // Records the argument as it arrives after conversion, so the list shows call order and
  // conversion together: a bound 2.f appears here as "PunchFunc 2".
  void PunchFunc(int v) { calls.push_back("PunchFunc " + std::to_string(v)); }
  void Ping() { calls.push_back("Ping"); }
  void Name(const std::string& v) { calls.push_back("Name " + v); }

  // Links find methods by these strings, and the parameter types registered here decide which
  // arguments fit.
  static void Reflect(ClassInfo& c) {
    c.Method("PunchFunc", &Controls::PunchFunc)
        .Method("Ping", &Controls::Ping)
        .Method("Name", &Controls::Name);
  }
};

/// A component that exposes nothing, sharing an object with Controls.
class Plain : public Component {
  GP_COMPONENT(Plain)
};

/// A scene with the controls on "Settings/Pad" and one widget of each kind on "Hud".
struct LinkScene {
  Headless h;
  GameObject* pad = nullptr;
  Controls* controls = nullptr;
  Button* button = nullptr;
  EventTrigger* trigger = nullptr;
  Slider* slider = nullptr;
  InputField* field = nullptr;

  // LoadScene has run the build callback by the time it returns, so the pointers are set when the
  // constructor ends. They point into the engine held by h and are valid only as long as it is.
  LinkScene() {
    h.LoadScene("Links", [&](Engine& e) {
      pad = e.CreateObject("Pad", e.CreateObject("Settings"));
      // Plain comes before Controls, so a link made through the object has to look past a
      // component that lacks the method.
      pad->AddComponent<Plain>();
      controls = pad->AddComponent<Controls>();
      GameObject* hud = e.CreateObject("Hud");
      button = hud->AddComponent<Button>();
      trigger = hud->AddComponent<EventTrigger>();
      slider = hud->AddComponent<Slider>();
      field = hud->AddComponent<InputField>();
    });
  }
  /// Fires every widget once.
  void FireAll() {
    button->Press();
    trigger->OnPointerDown(PointerEventData{});
    // Moves to the far end so that the value really changes: 0 goes to 1, and another call goes
    // back to 0.
    slider->SetValue(slider->value > 0.5f ? 0.f : 1.f);
    field->SetText(field->text + "x");
  }
  std::size_t bindingCount() const {
    std::size_t n = button->onClick.methodCallCount() + slider->onValueChanged.methodCallCount() +
                    field->onValueChanged.methodCallCount();
    // The bad links use only PointerDown and PointerUp; counting the other two as well would catch
    // an entry filed under the wrong event.
    for (auto t : {EventTriggerType::PointerDown, EventTriggerType::Drag,
                   EventTriggerType::PointerUp, EventTriggerType::PointerClick})
      n += trigger->Get(t).methodCallCount();
    return n;
  }
};

// One link that must fail. The bind function gets its scene as an argument because the table
// outlives each scene and serves two tests.
struct BadLink {
  const char* label;
  std::function<void(LinkScene&)> bind;
  const char* message;  // the error line, exactly
};

// The expected text depends on how the target was given. An unknown name reports the component if
// one was given, or the whole object otherwise; a type mismatch names the exposing component
// either way.
const std::vector<BadLink>& BadLinks() {
  static const std::vector<BadLink> cases = {
      {"a delayed call", [](LinkScene& s) { s.controls->Invoke("PunchFnc", 0.5f); },
       "link: Controls on 'Settings/Pad' has no method 'PunchFnc'"},
      {"a real-time delayed call",
       [](LinkScene& s) { s.controls->InvokeRealtime("PunchFnc", 1.f); },
       "link: Controls on 'Settings/Pad' has no method 'PunchFnc'"},
      {"a repeating delayed call",
       [](LinkScene& s) { s.controls->InvokeRepeating("PunchFnc", 0.f, 0.25f); },
       "link: Controls on 'Settings/Pad' has no method 'PunchFnc'"},
      {"a click bound to a component",
       [](LinkScene& s) { s.button->onClick.AddMethodCall(s.controls, "PunchFnc", 1); },
       "link: Controls on 'Settings/Pad' has no method 'PunchFnc'"},
      {"a click bound to an object",
       [](LinkScene& s) { s.button->onClick.AddMethodCall(s.pad, "PunchFnc"); },
       "link: no component of 'Settings/Pad' has a method 'PunchFnc'"},
      {"an event trigger entry bound to a component",
       [](LinkScene& s) {
         s.trigger->AddMethodCall(EventTriggerType::PointerDown, s.controls, "PunchFnc", 1);
       },
       "link: Controls on 'Settings/Pad' has no method 'PunchFnc'"},
      {"an event trigger entry bound to an object",
       [](LinkScene& s) {
         s.trigger->AddMethodCall(EventTriggerType::PointerUp, s.pad, "PunchFnc", 0);
       },
       "link: no component of 'Settings/Pad' has a method 'PunchFnc'"},
      {"a text bound to an int method",
       [](LinkScene& s) {
         s.button->onClick.AddMethodCall(s.controls, "PunchFunc", std::string("hard"));
       },
       "link: Controls on 'Settings/Pad' method 'PunchFunc' takes an int, not a string"},
      {"a text bound to an int method through the object",
       [](LinkScene& s) {
         s.trigger->AddMethodCall(EventTriggerType::PointerDown, s.pad, "PunchFunc",
                                  std::string("hard"));
       },
       "link: Controls on 'Settings/Pad' method 'PunchFunc' takes an int, not a string"},
      {"a field's text reaching an int method",
       [](LinkScene& s) { s.field->onValueChanged.AddMethodCall(s.controls, "PunchFunc"); },
       "link: Controls on 'Settings/Pad' method 'PunchFunc' takes an int, not a string"},
      {"a slider's value reaching a text method",
       [](LinkScene& s) { s.slider->onValueChanged.AddMethodCall(s.controls, "Name"); },
       "link: Controls on 'Settings/Pad' method 'Name' takes a string, not a float"},
      {"a click bound to no component",
       [](LinkScene& s) {
         // The cast gives the null a component type, since a bare nullptr would not say whether a
         // component or an object is meant.
         s.button->onClick.AddMethodCall(static_cast<Component*>(nullptr), "Ping");
       },
       "link: no target for method 'Ping'"},
  };
  return cases;
}

// EXPECT_DEATH reads its text as a regular expression, so special characters need a backslash to
// be matched literally; a plain dot, for instance, would match any character.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(ch) != std::string_view::npos) out += '\\';
    out += ch;
  }
  return out;
}

TEST(LinksDeathTest, AFailedLinkDiesWithTheMessageWhenFatal) {
  // In this style the child process starts the test binary anew and runs up to the death
  // statement, instead of continuing from a fork of a process that may hold threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const BadLink& c : BadLinks()) {
    SCOPED_TRACE(c.label);
    LinkScene s;
    ASSERT_TRUE(LinkFailureFatal()) << "the test fixture makes links fatal";
    EXPECT_DEATH(c.bind(s), Escaped(c.message));
  }
}

TEST(Links, AFailedLinkLogsOneErrorAndBindsNothingWhenNotFatal) {
  for (const BadLink& c : BadLinks()) {
    SCOPED_TRACE(c.label);
    LinkScene s;
    // Must follow the scene's construction, which sets the flag to fatal. The fixture puts the
    // earlier value back when s is destroyed at the end of each round.
    SetLinkFailureFatal(false);
    // Drops whatever was logged while the scene was built, so the single line expected below can
    // only come from the bind.
    s.h.log().Clear();
    c.bind(s);
    const auto lines = s.h.log().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
    EXPECT_EQ(lines[0].text, c.message);
    EXPECT_FALSE(s.controls->IsInvoking()) << "nothing is scheduled";
    EXPECT_EQ(s.h.engine().invokes().pendingCount(), 0u);
    EXPECT_EQ(s.bindingCount(), 0u) << "no binding is added";
    s.FireAll();
    s.h.StepSeconds(1.0);
    EXPECT_TRUE(s.controls->calls.empty()) << "firing the widgets reaches nothing";
  }
}

TEST(Links, GoodLinksOfEachKindReachTheirMethods) {
  LinkScene s;
  s.controls->Invoke("Ping", 0.1f);
  s.button->onClick.AddMethodCall(s.controls, "PunchFunc", 1);
  // Only the second component of the object exposes it; that is enough.
  s.trigger->AddMethodCall(EventTriggerType::PointerDown, s.pad, "PunchFunc", 2.f);
  s.slider->onValueChanged.AddMethodCall(s.controls, "PunchFunc");  // a float rounds to an int
  s.field->onValueChanged.AddMethodCall(s.pad, "Name");
  s.field->onValueChanged.AddMethodCall(s.controls, "Ping");  // the text is dropped
  s.FireAll();
  s.h.StepSeconds(0.2);
  // The first five entries follow FireAll: the click, the trigger, the slider arriving at 1, then
  // the field's two bindings in the order they were added. The last Ping is the 0.1 s Invoke,
  // which comes due during the 0.2 s of stepping.
  EXPECT_EQ(s.controls->calls, (std::vector<std::string>{"PunchFunc 1", "PunchFunc 2",
                                                         "PunchFunc 1", "Name x", "Ping", "Ping"}));
  EXPECT_EQ(s.h.log().Count("link:"), 0);
}

TEST(Links, TheHeadlessFixtureMakesLinksFatalAndRestoresTheSetting) {
  // Starts from false so that a restored setting can be told from one simply left fatal.
  SetLinkFailureFatal(false);
  {
    Headless h;
    EXPECT_TRUE(LinkFailureFatal());
  }
  EXPECT_FALSE(LinkFailureFatal());
  SetLinkFailureFatal(true);
}

TEST(Links, BindTimeArgumentChecksAgreeWithTheConversionAtCallTime) {
  // Each sample serves as source and as target, which gives 25 pairs. If the check by kind and the
  // real conversion disagreed on one, a link could be accepted and then fail when fired.
  const std::vector<std::pair<ArgKind, Arg>> samples = {{ArgKind::None, Arg{}},
                                                        {ArgKind::Float, Arg(2.5f)},
                                                        {ArgKind::Int, Arg(3)},
                                                        {ArgKind::String, Arg(std::string("x"))},
                                                        {ArgKind::Bool, Arg(true)}};
  for (const auto& [have, sample] : samples) {
    EXPECT_EQ(KindOf(sample), have);
    for (const auto& [want, unused] : samples) {
      Arg out;
      EXPECT_EQ(ArgFits(have, want), ConvertArg(sample, want, out))
          << ArgKindName(have) << " to " << ArgKindName(want);
    }
  }
}

}  // namespace
}  // namespace gp::test
