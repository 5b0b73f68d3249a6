/*
 * Checks that an exception thrown by game code is logged with its source and does not stop the
 * rest of the frame. A Thrower and a Witness sit on the same object and write their callbacks to
 * one shared list of notes, stamped with the frame number. A table of cases makes one call fail in
 * each way the engine can enter game code here, from lifecycle callbacks to UI listeners and
 * main-thread tasks. One test runs them all and looks for the error line, the failed call's note
 * and a later call's note in the same frame. Separate tests cover coroutines and repeating delayed
 * calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/animation/animation_library.h"
#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

using Notes = std::vector<std::string>;

/// Notes every callback it gets as "<Type>.<callback>@<frame>"; throws from the one named in
/// `throwIn`, the first time only unless `always`.
class Callbacks : public Component {
 public:
  // Shared with the Scene and the other component, so the list stays valid for callbacks that come
  // while objects are being torn down.
  std::shared_ptr<Notes> notes;
  std::string throwIn;
  bool always = false;

  // The note is written before the throw, so a failed call still leaves its frame number behind.
  // With throwIn "Update", the first Update in frame 1 would note "Thrower.Update@1" and then
  // throw.
  void Hit(const char* callback) {
    notes->push_back(std::string(TypeName()) + "." + callback + "@" +
                     std::to_string(engine().Time().frameCount()));
    if (throwIn != callback) return;
    // Cleared before throwing, since nothing after the throw would run. Later frames then go
    // through without errors, which keeps the expected log count at one for callbacks that come
    // every frame.
    if (!always) throwIn.clear();
    throw std::runtime_error(std::string("thrown from ") + callback);
  }
  void Awake() override { Hit("Awake"); }
  void OnEnable() override { Hit("OnEnable"); }
  void Start() override { Hit("Start"); }
  void FixedUpdate() override { Hit("FixedUpdate"); }
  void Update() override { Hit("Update"); }
  void LateUpdate() override { Hit("LateUpdate"); }
  void OnDisable() override { Hit("OnDisable"); }
  void OnDestroy() override { Hit("OnDestroy"); }
  void OnTriggerEnter(Collider&) override { Hit("OnTriggerEnter"); }
  void OnTriggerStay(Collider&) override { Hit("OnTriggerStay"); }
  void OnTriggerExit(Collider&) override { Hit("OnTriggerExit"); }
  void OnCollisionEnter(Collision&) override { Hit("OnCollisionEnter"); }
  void OnAnimatorIK(int) override { Hit("OnAnimatorIK"); }
  void OnApplicationPause(bool) override { Hit("OnApplicationPause"); }
  void Boom() { Hit("Boom"); }
  // Throwing at the first Hit leaves "coroutine again" unreached, so that second note tells a
  // coroutine that went on from one that was ended.
  Coroutine Sequence() {
    co_await NextFrame();
    Hit("coroutine");
    co_await NextFrame();
    Hit("coroutine again");
  }

 protected:
  Callbacks(std::shared_ptr<Notes> n, std::string t) : notes(std::move(n)), throwIn(std::move(t)) {}
};

class Thrower : public Callbacks {
  GP_COMPONENT(Thrower)
  Thrower(std::shared_ptr<Notes> n, std::string t) : Callbacks(std::move(n), std::move(t)) {}
  // Boom is not an engine callback; registering it under its name lets delayed calls, animation
  // events and bound clicks reach it. Witness does the same so that it can receive the same call.
  static void Reflect(ClassInfo& c) { c.Method("Boom", &Thrower::Boom); }
};

class Witness : public Callbacks {
  GP_COMPONENT(Witness)
  explicit Witness(std::shared_ptr<Notes> n) : Callbacks(std::move(n), "") {}
  static void Reflect(ClassInfo& c) { c.Method("Boom", &Witness::Boom); }
};

/// "Ring/Corner" holds a Thrower and then a Witness; a second object may take part.
struct Scene {
  Headless h{1, 1.0 / 50.0};  // one physics step a frame
  std::shared_ptr<Notes> notes = std::make_shared<Notes>();
  GameObject* corner = nullptr;
  // These raw pointers do not own anything and dangle once the corner is destroyed, as the
  // OnDestroy case does. Code running after a case has to check a Ref first.
  Thrower* thrower = nullptr;
  Witness* witness = nullptr;
  GameObject* other = nullptr;

  void Note(const std::string& what) {
    notes->push_back(what + "@" + std::to_string(h.engine().Time().frameCount()));
  }
  /// The frame of the first note `what`, or -1.
  long FrameOf(const std::string& what) const {
    for (const auto& n : *notes)
      if (n.rfind(what + "@", 0) == 0) return std::stol(n.substr(what.size() + 1));
    return -1;
  }
};

// The extra text is pasted between two JSON members, so it must be empty or end with a comma. The
// single looping state sends Boom at 0.1 into its clip, and a parse error fails the running test
// instead of passing unnoticed.
std::shared_ptr<const AnimatorController> Controller(const std::string& extra) {
  std::vector<AssetError> errors;
  auto c = ParseControllerText(
      R"({"name": "corner", )" + extra +
          R"( "defaultState": "S", "states": [{"name": "S", "clip": {"length": 1, "loop": true},
           "events": [{"time": 0.1, "method": "Boom"}]}]})",
      "corner.json", errors);
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  return c;
}

// One way for game code to throw. The test runs build while the scene is loading and act
// afterwards, then compares the log and the notes with the three expected strings.
struct Case {
  std::string label;
  std::string throwIn;  // what the Thrower throws from
  std::string logged;   // the error line names the component, the object and the callback
  std::string threw;    // the note of the failed call
  std::string wentOn;   // the note of a call that must still happen in that same frame
  std::function<void(Scene&, Engine&)> build;  // extra scene set-up
  std::function<void(Scene&)> act;             // after the load; makes the callback happen
};

const auto kNothing = [](Scene&, Engine&) {};

std::vector<Case> Cases() {
  // Builds a case for a callback that both components receive, so one name yields every expected
  // string. For "Update" the log line is "exception in Thrower.Update on 'Ring/Corner': thrown
  // from Update" and the notes are "Thrower.Update" and "Witness.Update".
  auto simple = [](const std::string& callback, std::function<void(Scene&)> act) {
    return Case{callback,
                callback,
                "exception in Thrower." + callback + " on 'Ring/Corner': thrown from " + callback,
                "Thrower." + callback,
                "Witness." + callback,
                kNothing,
                std::move(act)};
  };
  // Zero frames is a valid choice: Awake and OnEnable have already come during the load, so those
  // cases have nothing left to trigger.
  auto frames = [](int n) { return [n](Scene& s) { s.h.StepFrames(n); }; };
  std::vector<Case> cases = {
      simple("Awake", frames(0)),
      simple("OnEnable", frames(0)),
      simple("Start", frames(1)),
      simple("FixedUpdate", frames(1)),
      simple("Update", frames(1)),
      simple("LateUpdate", frames(1)),
      simple("OnDisable", [](Scene& s) { s.corner->SetActive(false); }),
      simple("OnDestroy",
             [](Scene& s) {
               // Destruction is only queued by this call, so a frame has to run before the
               // callbacks arrive.
               s.h.engine().Destroy(s.corner);
               s.h.StepFrames(1);
             }),
      simple("OnApplicationPause",
             [](Scene& s) {
               s.h.StepFrames(1);
               s.h.engine().SetApplicationPaused(true);
             }),
  };

  // Contacts: a fighter walks into and through the corner's trigger, or into its post.
  auto walkIn = [](bool trigger) {
    // The flag is captured by value because the returned function is called long after walkIn has
    // returned.
    return [trigger](Scene& s, Engine& e) {
      auto* box = s.corner->AddComponent<BoxCollider>();
      box->SetSize(Vec3(1.f));
      box->SetIsTrigger(trigger);
      s.other = e.CreateObject("Fighter");
      s.other->transform().SetPosition({-1.5f, 0.f, 0.f});
      s.other->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
    };
  };
  auto walk = [](Scene& s) {
    // Forty steps of 0.1 add 4 to x, so with nothing pushing back the fighter goes from -1.5 to
    // 2.5. One walk through the trigger therefore covers enter, stay and exit.
    for (int i = 0; i < 40; ++i) {
      s.other->transform().SetPosition(s.other->transform().position() + Vec3(0.1f, 0.f, 0.f));
      // A frame runs after each small move, so physics sees the fighter inside the box instead of
      // a single jump across it.
      s.h.StepFrames(1);
    }
  };
  for (const char* contact : {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}) {
    Case c = simple(contact, walk);
    c.build = walkIn(true);
    cases.push_back(c);
  }
  Case collision = simple("OnCollisionEnter", walk);
  collision.build = walkIn(false);
  cases.push_back(collision);

  // The animator pass: the IK callback, and an animation event sent by name to the object.
  Case ik = simple("OnAnimatorIK", frames(2));
  ik.build = [](Scene& s, Engine&) {
    s.corner->AddComponent<Animator>()->SetController(Controller(R"("ikPass": true,)"));
  };
  cases.push_back(ik);
  Case event = simple("Boom", frames(10));
  // Several cases throw from Boom. Only the label is changed, as the test trace uses it to tell
  // them apart; the expected log line and notes stay as simple() built them.
  event.label = "an animation event";
  event.build = [](Scene& s, Engine&) {
    s.corner->AddComponent<Animator>()->SetController(Controller(""));
  };
  cases.push_back(event);

  Case delayed = simple("Boom", [](Scene& s) {
    // The Thrower's call is scheduled first with the same delay, so the Witness's call falls due
    // in the same frame.
    s.thrower->Invoke("Boom", 0.1f);
    s.witness->Invoke("Boom", 0.1f);
    s.h.StepSeconds(0.2);
  });
  delayed.label = "a delayed call";
  cases.push_back(delayed);

  Case coroutine = simple("coroutine", [](Scene& s) {
    s.thrower->StartCoroutine(s.thrower->Sequence());
    s.witness->StartCoroutine(s.witness->Sequence());
    s.h.StepFrames(3);
  });
  cases.push_back(coroutine);

  // UI listeners: the widget on "Ring/Corner" is the owner; a listener after the thrower runs.
  auto widget = [](const std::string& label, const std::string& event,
                   std::function<void(Scene&)> listen, std::function<void(Scene&)> fire) {
    // Unlike in simple(), the label is also part of the expected log line, because the error names
    // the widget and its event. throwIn is empty: the listener throws, not the Thrower.
    return Case{label,
                "",
                "exception in " + label + " on 'Ring/Corner': thrown from " + event,
                "listener " + event,
                "second listener " + event,
                kNothing,
                [listen, fire](Scene& s) {
                  s.h.StepFrames(1);
                  // Listeners are added and fired with no frame in between, so both notes carry
                  // the same frame number.
                  listen(s);
                  fire(s);
                }};
  };
  auto pair = [](Scene& s, const std::string& event) {
    // Both functions copy the event name, since the string passed in may be a temporary, but hold
    // the scene by reference. They note and throw in the same order as Hit(). The throwing one
    // must be added first, or the second note would prove nothing.
    return std::make_pair(
        [&s, event] {
          s.Note("listener " + event);
          throw std::runtime_error("thrown from " + event);
        },
        [&s, event] { s.Note("second listener " + event); });
  };
  cases.push_back(widget(
      "Button.onClick", "onClick",
      [pair](Scene& s) {
        auto* b = s.corner->AddComponent<Button>();
        auto [bad, good] = pair(s, "onClick");
        b->AddListener(bad);
        b->AddListener(good);
      },
      [](Scene& s) { s.corner->GetComponent<Button>()->Press(); }));
  cases.push_back(widget(
      "EventTrigger.PointerDown", "PointerDown",
      [pair](Scene& s) {
        auto* t = s.corner->AddComponent<EventTrigger>();
        auto [bad, good] = pair(s, "PointerDown");
        // The wrappers only adapt the argument-free pair to the signature this event calls, here
        // and for the slider and input field below.
        t->Add(EventTriggerType::PointerDown, [bad](const PointerEventData&) { bad(); });
        t->Add(EventTriggerType::PointerDown, [good](const PointerEventData&) { good(); });
      },
      [](Scene& s) { s.corner->GetComponent<EventTrigger>()->OnPointerDown({}); }));
  cases.push_back(widget(
      "Slider.onValueChanged", "onValueChanged",
      [pair](Scene& s) {
        auto* sl = s.corner->AddComponent<Slider>();
        auto [bad, good] = pair(s, "onValueChanged");
        sl->onValueChanged.AddListener([bad](float) { bad(); });
        sl->onValueChanged.AddListener([good](float) { good(); });
      },
      [](Scene& s) { s.corner->GetComponent<Slider>()->SetValue(1.f); }));
  cases.push_back(widget(
      "InputField.onEndEdit", "onEndEdit",
      [pair](Scene& s) {
        auto* f = s.corner->AddComponent<InputField>();
        auto [bad, good] = pair(s, "onEndEdit");
        f->onEndEdit.AddListener([bad](const std::string&) { bad(); });
        f->onEndEdit.AddListener([good](const std::string&) { good(); });
      },
      [](Scene& s) {
        auto* f = s.corner->GetComponent<InputField>();
        f->OnSelect();
        f->OnSubmit();
      }));
  // A click bound by name: the bound method throws, the next binding still runs.
  Case bound = simple("Boom", [](Scene& s) {
    s.h.StepFrames(1);
    auto* b = s.corner->AddComponent<Button>();
    // The error is expected under the bound component, "Thrower.Boom", and not under the button
    // that was pressed.
    b->onClick.AddMethodCall(s.thrower, "Boom");
    b->onClick.AddMethodCall(s.witness, "Boom");
    b->Press();
  });
  bound.label = "a click bound by name";
  cases.push_back(bound);

  cases.push_back(Case{"a main-thread task", "",
                       "exception in a main-thread task: thrown from task", "task", "second task",
                       kNothing, [](Scene& s) {
                         // A task belongs to no object, so its expected log line has no object
                         // path.
                         s.h.engine().MainThread().Post([&s] {
                           s.Note("task");
                           throw std::runtime_error("thrown from task");
                         });
                         s.h.engine().MainThread().Post([&s] { s.Note("second task"); });
                         s.h.StepFrames(1);
                       }});
  return cases;
}

TEST(Exceptions, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.label);
    // A new scene for each case gives it an empty log and empty notes, without which the count of
    // exactly one error would not hold.
    Scene s;
    s.h.LoadScene("Ring", [&](Engine& e) {
      // The inner call creates the parent first, which yields the path 'Ring/Corner' that the log
      // lines are compared with.
      s.corner = e.CreateObject("Corner", e.CreateObject("Ring"));
      s.thrower = s.corner->AddComponent<Thrower>(s.notes, c.throwIn);
      s.witness = s.corner->AddComponent<Witness>(s.notes);
      c.build(s, e);
    });
    const Ref<GameObject> corner(s.corner);
    c.act(s);
    EXPECT_EQ(s.h.log().Count(c.logged, spdlog::level::err), 1)
        << "in the log:\n"
        << [&] {
             // Collects the whole log for the failure message; the streamed part is evaluated only
             // when the check fails.
             std::string all;
             for (const auto& l : s.h.log().Lines()) all += l.text + "\n";
             return all;
           }();
    const long threw = s.FrameOf(c.threw);
    // Needed beside the next check: if neither call had happened, both frames would be -1 and
    // would compare equal.
    EXPECT_GE(threw, 0) << c.threw << " did not happen";
    EXPECT_EQ(s.FrameOf(c.wentOn), threw) << c.wentOn << " must follow in the same frame";
    // And the frames after it still run everyone.
    const long before = static_cast<long>(s.notes->size());
    s.h.StepFrames(1);
    // The OnDestroy case leaves no object and the OnDisable case an inactive one, so new notes are
    // expected only from a corner that is still active.
    if (corner && corner->activeInHierarchy()) {
      EXPECT_GT(static_cast<long>(s.notes->size()), before);
    }
  }
}

TEST(Exceptions, ACoroutineThatThrowsIsFinishedAndTheOthersGoOn) {
  Scene s;
  s.h.LoadScene("Ring", [&](Engine& e) {
    s.corner = e.CreateObject("Corner", e.CreateObject("Ring"));
    s.thrower = s.corner->AddComponent<Thrower>(s.notes, "coroutine");
    s.witness = s.corner->AddComponent<Witness>(s.notes);
  });
  const CoroutineId bad = s.thrower->StartCoroutine(s.thrower->Sequence());
  const CoroutineId good = s.witness->StartCoroutine(s.witness->Sequence());
  // Both coroutines resume from their first wait in this frame. The Thrower's throws and is
  // dropped, while the Witness's goes on to its second wait and still counts as running.
  s.h.StepFrames(1);
  EXPECT_FALSE(s.h.engine().coroutines().IsRunning(bad));
  EXPECT_TRUE(s.h.engine().coroutines().IsRunning(good));
  s.h.StepFrames(2);
  EXPECT_GE(s.FrameOf("Witness.coroutine again"), 0);
  EXPECT_EQ(s.FrameOf("Thrower.coroutine again"), -1) << "a coroutine that threw never resumes";
  EXPECT_EQ(s.h.engine().coroutines().runningCount(), 0u);
}

TEST(Exceptions, AWaitConditionThatThrowsEndsItsCoroutine) {
  Scene s;
  s.h.LoadScene("Ring", [&](Engine& e) {
    s.corner = e.CreateObject("Corner", e.CreateObject("Ring"));
    s.thrower = s.corner->AddComponent<Thrower>(s.notes, "");
    s.witness = s.corner->AddComponent<Witness>(s.notes);
  });
  // The scene comes in as a parameter because parameters are copied into the coroutine frame,
  // whereas captures stay in the lambda object. The return type must be spelled out, as a
  // coroutine's cannot be deduced.
  auto waits = [](Scene* scene) -> Coroutine {
    co_await WaitUntil([]() -> bool { throw std::runtime_error("no answer"); });
    scene->Note("after the wait");
  };
  // Starting it on the Thrower makes that component the owner, which is the name the log line
  // below expects.
  const CoroutineId id = s.thrower->StartCoroutine(waits(&s));
  s.witness->StartCoroutine(s.witness->Sequence());
  s.h.StepFrames(3);
  EXPECT_FALSE(s.h.engine().coroutines().IsRunning(id));
  EXPECT_EQ(s.FrameOf("after the wait"), -1);
  EXPECT_GE(s.FrameOf("Witness.coroutine again"), 0);
  EXPECT_EQ(s.h.log().Count("exception in Thrower.coroutine wait on 'Ring/Corner': no answer",
                            spdlog::level::err),
            1);
}

TEST(Exceptions, ARepeatingDelayedCallThatThrowsStaysScheduled) {
  Scene s;
  s.h.LoadScene("Ring", [&](Engine& e) {
    s.corner = e.CreateObject("Corner", e.CreateObject("Ring"));
    s.thrower = s.corner->AddComponent<Thrower>(s.notes, "Boom");
    // Without this the first throw would clear throwIn, and the later calls would succeed and log
    // nothing.
    s.thrower->always = true;
  });
  s.thrower->InvokeRepeating("Boom", 0.1f, 0.1f);
  s.h.StepSeconds(0.35);
  EXPECT_TRUE(s.thrower->IsInvoking("Boom"));
  // Calls fall due at 0.1, 0.2 and 0.3 within 0.35 s, and each throws, so three errors show that a
  // throw does not unschedule the repeat.
  EXPECT_EQ(s.h.log().Count("exception in Thrower.Boom", spdlog::level::err), 3);
  s.thrower->CancelInvoke("Boom");
  s.h.StepSeconds(0.3);
  EXPECT_EQ(s.h.log().Count("exception in Thrower.Boom", spdlog::level::err), 3);
}

}  // namespace
}  // namespace gp::test
