/*
 * Checks when animation events reach methods on the object that plays the clip, and in what order.
 * Small JSON controllers place events on a clip's timeline, an EventSink on the same object
 * records the calls in a journal, and the tests step a fixed number of frames and compare. Later
 * tests let event handlers change the scene while animators are still being played, and pin down
 * the order among animators and against a spawned object's Start. Journals are shared pointers, so
 * they can outlive their sink or serve several components.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/log.h"
#include "tests/platform/animation/animation_rig.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;

// Event times are in seconds from the start of the clip. The extra states are pasted into the
// states array right after S, so a non-empty string has to begin with a comma. The controller's
// name is clip, which the missing-receiver warning quotes.
std::string OneState(float length, bool loop, const std::string& events,
                     const std::string& extraStates = "") {
  return R"({"name": "clip", "defaultState": "S", "states": [{"name": "S", "clip": {"length": )" +
         std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
         R"(}, "events": [)" + events + "]}" + extraStates + "]}";
}

// A frame covers a span of clip time and fires the events in it, end point included: 32 frames of
// 1/64 s land exactly on 0.5 and fire it, 31 do not. A looped event at 0 fires on entry and as
// each wrap is reached; over 3 s that is at 0, 1, 2 and 3 s, four in all.
TEST(AnimationEvents, FireOncePerPassOfTheClip) {
  struct Case {
    std::string label;
    float length;
    bool loop;
    float eventTime;
    double frameSeconds;
    int frames;
    int expected;
  };
  // In the short-loop rows the event falls at 0.1, 0.35, 0.6 and 0.85 s. Three frames of 1/3 s
  // cross all four, while the first frame ends at 0.333 s and has crossed one.
  const std::vector<Case> cases = {
      {"a one-shot fires its event once however long it holds", 1.f, false, 0.5f, 1.0 / 64, 192, 1},
      {"a loop fires on every pass", 1.f, true, 0.5f, 1.0 / 64, 192, 3},
      {"not before the clip reaches it", 1.f, true, 0.5f, 1.0 / 64, 31, 0},
      {"exactly when the clip reaches it", 1.f, true, 0.5f, 1.0 / 64, 32, 1},
      {"an event at 0 fires on entry and at each wrap", 1.f, true, 0.f, 1.0 / 64, 192, 4},
      {"an event at the very end fires once per pass, not again at the wrap", 1.f, true, 1.f,
       1.0 / 64, 192, 3},
      {"an event at 0 of a one-shot fires on entry only", 1.f, false, 0.f, 1.0 / 64, 192, 1},
      {"an event at the end of a one-shot fires when it ends", 1.f, false, 1.f, 1.0 / 64, 64, 1},
      {"a long frame that jumps over an event still fires it", 1.f, false, 0.2f, 1.0 / 3, 1, 1},
      {"long frames over a short loop fire each pass crossed", 0.25f, true, 0.1f, 1.0 / 3, 3, 4},
      {"the first long frame crosses one pass", 0.25f, true, 0.1f, 1.0 / 3, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    AnimRig rig(MakeController(OneState(
                    c.length, c.loop,
                    R"({"time": )" + std::to_string(c.eventTime) + R"(, "method": "Ping"})")),
                c.frameSeconds);
    rig.h.StepFrames(c.frames);
    EXPECT_EQ(rig.sink->Count("Ping"), c.expected);
  }
}

// One frame of 1/3 s crosses all three events. They arrive by time, not as listed, and the two at
// 0.3 keep their listed order, so sorting must be stable.
TEST(AnimationEvents, EventsOfOneFrameArriveInClipOrder) {
  AnimRig rig(MakeController(OneState(1.f, false, R"(
      {"time": 0.3, "method": "Mark", "string": "late"},
      {"time": 0.1, "method": "Mark", "string": "early"},
      {"time": 0.3, "method": "Mark", "string": "late too"})")),
              1.0 / 3);
  rig.h.StepFrames(1);
  EXPECT_THAT(*rig.sink->journal, ElementsAre("Mark:early", "Mark:late", "Mark:late too"));
}

TEST(AnimationEvents, ArgumentsOfEachKindReachTheMethod) {
  struct Case {
    // The event's JSON without its time, which the loop puts in front.
    std::string event;
    std::string entry;
    std::function<void(const EventSink&)> check;
  };
  // The TakeFloat row that supplies an int shows a conversion: 2 arrives as 2.f.
  const std::vector<Case> cases = {
      {R"("method": "TakeFloat", "float": 8.5)", "TakeFloat",
       [](const EventSink& s) { EXPECT_FLOAT_EQ(s.lastFloat, 8.5f); }},
      {R"("method": "TakeInt", "int": 3)", "TakeInt",
       [](const EventSink& s) { EXPECT_EQ(s.lastInt, 3); }},
      {R"("method": "TakeString", "string": "LeftHand")", "TakeString",
       [](const EventSink& s) { EXPECT_EQ(s.lastString, "LeftHand"); }},
      {R"("method": "TakeBool", "bool": true)", "TakeBool",
       [](const EventSink& s) { EXPECT_TRUE(s.lastBool); }},
      {R"("method": "TakeFloat", "int": 2)", "TakeFloat",
       [](const EventSink& s) { EXPECT_FLOAT_EQ(s.lastFloat, 2.f); }},
      {R"("method": "Ping")", "Ping", [](const EventSink&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    AnimRig rig(MakeController(OneState(1.f, false, R"({"time": 0.25, )" + c.event + "}")));
    // 20 frames reach 0.3125 s, past the event at 0.25 s.
    rig.h.StepFrames(20);
    EXPECT_EQ(rig.sink->Count(c.entry), 1);
    c.check(*rig.sink);
  }
}

// Four passes on two animators raise Nobody eight times, yet one line is logged, because the
// warning is remembered by controller and method, not by animator. Ping comes later in the same
// pass and must still arrive.
TEST(AnimationEvents, AnEventNobodyTakesWarnsOncePerControllerAndMethod) {
  Headless h(1, 1.0 / 64);
  auto clip = MakeController(OneState(0.25f, true, R"({"time": 0.1, "method": "Nobody"},
                                                        {"time": 0.2, "method": "Ping"})"));
  EventSink* sinks[2] = {};
  h.LoadScene("S", [&](Engine& e) {
    for (auto*& s : sinks) {
      GameObject* o = e.CreateObject("Crowd");
      o->AddComponent<Animator>()->SetController(clip);
      s = o->AddComponent<EventSink>();
    }
  });
  h.StepFrames(64);  // four passes on two animators
  EXPECT_EQ(h.log().Count("Animation event 'Nobody' of controller 'clip' has no receiver",
                          spdlog::level::warn),
            1);
  EXPECT_EQ(sinks[0]->Count("Ping"), 4);
  EXPECT_EQ(sinks[1]->Count("Ping"), 4);
}

TEST(AnimationEvents, ADisabledOrFrozenAnimatorFiresNone) {
  const std::vector<std::pair<std::string, std::function<void(AnimRig&)>>> holds = {
      {"disabled", [](AnimRig& r) { r.animator->SetEnabled(false); }},
      {"inactive object", [](AnimRig& r) { r.object->SetActive(false); }},
      {"speed 0", [](AnimRig& r) { r.animator->SetSpeed(0.f); }},
      {"time scale 0", [](AnimRig& r) { r.h.engine().Time().SetTimeScale(0.f); }},
  };
  for (const auto& [label, hold] : holds) {
    SCOPED_TRACE(label);
    AnimRig rig(MakeController(OneState(0.5f, true, R"({"time": 0, "method": "Ping"},
                                                        {"time": 0.25, "method": "Ping"})")));
    // Applied before the first frame, so even the event at 0 has had no chance to fire. Without
    // the hold, 64 frames would cover two passes of the 0.5 s loop.
    hold(rig);
    rig.h.StepFrames(64);
    EXPECT_EQ(rig.sink->Count("Ping"), 0);
  }
}

TEST(AnimationEvents, TheOutgoingStateKeepsFiringUntilItsBlendEnds) {
  // The blend back to Idle runs from 0.4 s to 0.4625 s of the jab: its impact at 0.45 s still
  // lands, its end marker at 0.5 s is never reached.
  AnimRig rig(MakeController(R"({"name": "blend", "defaultState": "Jab", "states": [
      {"name": "Jab", "clip": {"length": 0.5},
       "events": [{"time": 0.45, "method": "Mark", "string": "impact"},
                  {"time": 0.5, "method": "Mark", "string": "jab end"}],
       "transitions": [{"to": "Idle", "exitTime": 0.8, "duration": 0.0625}]},
      {"name": "Idle", "clip": {"length": 1, "loop": true},
       "events": [{"time": 0, "method": "Mark", "string": "idle"}]}]})"));
  // Idle enters at about 0.4 s, so its 1 s loop does not wrap within the 1 s stepped and its event
  // at 0 appears once. It precedes the impact because it fires as the blend begins.
  rig.h.StepFrames(64);
  EXPECT_THAT(*rig.sink->journal, ElementsAre("Mark:idle", "Mark:impact"));
}

TEST(AnimationEvents, ActionsTakenByHandlersMidPassAreSafe) {
  // Two fighters; the first one's "Act" event (at 0.25 s, before its "Mark") does something to
  // the world. Then both clips carry on, or not.
  const std::string fighter = OneState(1.f, true, R"(
      {"time": 0.25, "method": "Act"}, {"time": 0.25, "method": "Mark", "string": "after"})",
                                       R"(, {"name": "Other", "clip": {"length": 1},
      "events": [{"time": 0, "method": "Mark", "string": "other"}]})");
  struct Case {
    std::string label;
    std::function<void(Actor&, GameObject& second)> act;
    std::vector<std::string> firstJournal;
    int secondMarks;  // "after" events the second fighter got by 0.5 s
  };
  // Switching the animator off or sending it elsewhere takes effect at once and drops the
  // remaining events, whereas Destroy leaves the current pass to finish, so Mark still arrives.
  // The second fighter, played later in the same pass, shows the same split: deactivated it gets 0
  // marks, destroyed it still gets 1.
  const std::vector<Case> cases = {
      {"nothing", [](Actor&, GameObject&) {}, {"Mark:after"}, 1},
      {"deactivates its own object",
       [](Actor& a, GameObject&) { a.gameObject().SetActive(false); },
       {},
       1},
      {"destroys its own object",
       [](Actor& a, GameObject&) { a.engine().Destroy(&a.gameObject()); },
       {"Mark:after"},
       1},
      {"disables its animator",
       [](Actor& a, GameObject&) { a.GetComponent<Animator>()->SetEnabled(false); },
       {},
       1},
      {"destroys its animator",
       [](Actor& a, GameObject&) { a.engine().Destroy(a.GetComponent<Animator>()); },
       {"Mark:after"},
       1},
      {"jumps to another state",
       [](Actor& a, GameObject&) { a.GetComponent<Animator>()->Play("Other"); },
       {"Mark:other"},
       1},
      {"swaps the controller",
       [](Actor& a, GameObject&) {
         // The controller is swapped out while one of its own events is being delivered. The new
         // state's event at 0 fires, and the old Mark is dropped.
         a.GetComponent<Animator>()->SetController(MakeController(
             OneState(1.f, false, R"({"time": 0, "method": "Mark", "string": "new"})")));
       },
       {"Mark:new"},
       1},
      {"deactivates the next fighter",
       [](Actor&, GameObject& second) { second.SetActive(false); },
       {"Mark:after"},
       0},
      {"destroys the next fighter",
       [](Actor& a, GameObject& second) { a.engine().Destroy(&second); },
       {"Mark:after"},
       1},
      {"spawns a fighter that plays from the next frame",
       [](Actor& a, GameObject&) {
         GameObject* o = a.engine().CreateObject("Spawned");
         // Shares the first fighter's controller but gets no Actor, so its own Act event spawns
         // nothing further.
         o->AddComponent<Animator>()->SetController(a.GetComponent<Animator>()->controller());
       },
       {"Mark:after"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Headless h(1, 1.0 / 64);
    auto controller = MakeController(fighter);
    EventSink* sinks[2] = {};
    GameObject* objects[2] = {};
    h.LoadScene("S", [&](Engine& e) {
      for (int i = 0; i < 2; ++i) {
        objects[i] = e.CreateObject("Fighter" + std::to_string(i));
        objects[i]->AddComponent<Animator>()->SetController(controller);
        sinks[i] = objects[i]->AddComponent<EventSink>();
      }
      // Only the first fighter can act. The row's action is copied into the handler, while objects
      // is read by reference when the event arrives, by which time both entries are filled.
      objects[0]->AddComponent<Actor>()->action = [&, act = c.act](Actor& a) {
        act(a, *objects[1]);
      };
    });
    // Kept apart from the sinks, which some cases destroy.
    auto firstJournal = sinks[0]->journal, secondJournal = sinks[1]->journal;
    h.StepFrames(16);  // the frame that reaches 0.25 s
    h.StepFrames(16);
    EXPECT_EQ(*firstJournal, c.firstJournal);
    EXPECT_EQ(std::count(secondJournal->begin(), secondJournal->end(), "Mark:after"),
              c.secondMarks);
    // Empty for the rows that spawn nothing, so the time check applies to the spawning row alone.
    const auto spawned = h.engine().FindActive("Spawned");
    if (!spawned.empty()) {
      // Enabled at 0.25 s mid-pass, it played 16 frames from the next one, 0.25 s in all.
      EXPECT_FLOAT_EQ(
          spawned[0]->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime,
          0.25f);
    }
  }
}

TEST(AnimationEvents, AnimatorsPlayInCreationOrderWhateverTheirEnableOrder) {
  Headless h(1, 1.0 / 64);
  auto beat = MakeController(OneState(1.f, true, R"({"time": 0, "method": "Ping"})"));
  auto journal = std::make_shared<std::vector<std::string>>();
  GameObject* early = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    // Created first but inactive, so Late is enabled before it; if play order followed enabling,
    // Late would lead.
    early = e.CreateObject("Early", nullptr, /*active=*/false);
    GameObject* late = e.CreateObject("Late");
    for (GameObject* o : {early, late}) {
      o->AddComponent<Animator>()->SetController(beat);
      auto* s = o->AddComponent<EventSink>();
      // One journal for both sinks makes their interleaving visible, and the label tells the
      // entries apart.
      s->journal = journal;
      s->label = o->name() + ".";
    }
  });
  early->SetActive(true);  // enabled after Late, created before it
  // 64 frames are one pass of 1 s: the event at 0 fires on entry and again at the wrap, hence two
  // rounds.
  h.StepFrames(64);
  EXPECT_THAT(*journal, ElementsAre("Early.Ping", "Late.Ping", "Early.Ping", "Late.Ping"));
}

// Notes its Start in a journal, to place it among the events.
class StartNote : public Component {
  GP_COMPONENT(StartNote)
 public:
  // Has to be set before Start runs, which uses it unchecked.
  std::shared_ptr<std::vector<std::string>> journal;
  void Start() override { journal->push_back("Start"); }
};

// Spawns a fighter from its first Update.
class Spawner : public Component {
  GP_COMPONENT(Spawner)
 public:
  std::shared_ptr<const AnimatorController> controller;
  std::shared_ptr<std::vector<std::string>> journal;
  bool done = false;
  void Update() override {
    // Update runs again on the second frame, and without this flag it would spawn another object.
    if (done) return;
    done = true;
    // Start has not run yet when these lines return, so the journals are in place before anything
    // writes to them.
    GameObject* o = engine().CreateObject("Spawned");
    o->AddComponent<Animator>()->SetController(controller);
    o->AddComponent<EventSink>()->journal = journal;
    o->AddComponent<StartNote>()->journal = journal;
  }
};

TEST(AnimationEvents, AnAnimatorSpawnedInAnUpdatePlaysOnlyAfterItsObjectHasStarted) {
  Headless h(1, 1.0 / 64);
  auto journal = std::make_shared<std::vector<std::string>>();
  h.LoadScene("S", [&](Engine& e) {
    auto* s = e.CreateObject("Spawner")->AddComponent<Spawner>();
    s->controller = MakeController(OneState(1.f, true, R"({"time": 0, "method": "Ping"})"));
    s->journal = journal;
  });
  // The spawning frame must log nothing: an animator that played at once would deliver Ping before
  // Start. On the next frame Start comes first, then the event at 0.
  h.StepFrames(1);
  EXPECT_TRUE(journal->empty());
  h.StepFrames(1);
  EXPECT_THAT(*journal, ElementsAre("Start", "Ping"));
}

}  // namespace
}  // namespace gp::test
