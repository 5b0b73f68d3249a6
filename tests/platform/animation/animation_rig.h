#pragma once
// Shared pieces of the animation tests: controllers from inline JSON, a component that records
// the events it receives, and a one-object scene on a frame length that adds up exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_library.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "tests/support/headless.h"

namespace gp::test {

/// Parses `json`; a test that feeds a broken controller by mistake fails here, loudly.
inline std::shared_ptr<const AnimatorController> MakeController(std::string_view json) {
  std::vector<AssetError> errors;
  auto c = ParseControllerText(json, "inline.json", errors);
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  return c;
}

/// Records each event as "Method" or "Method:arg", in arrival order.
class EventSink : public Component {
  GP_COMPONENT(EventSink)
 public:
  std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
  std::string label;  // prefixed to entries when several sinks share a journal
  float lastFloat = 0;
  int lastInt = 0;
  std::string lastString;
  bool lastBool = false;

  static void Reflect(ClassInfo& c) {
    c.Method("Ping", &EventSink::Ping)
        .Method("Mark", &EventSink::Mark)
        .Method("TakeFloat", &EventSink::TakeFloat)
        .Method("TakeInt", &EventSink::TakeInt)
        .Method("TakeString", &EventSink::TakeString)
        .Method("TakeBool", &EventSink::TakeBool);
  }
  void Ping() { Note("Ping"); }
  void Mark(const std::string& what) { Note("Mark:" + what); }
  void TakeFloat(float v) {
    lastFloat = v;
    Note("TakeFloat");
  }
  void TakeInt(int v) {
    lastInt = v;
    Note("TakeInt");
  }
  void TakeString(const std::string& v) {
    lastString = v;
    Note("TakeString");
  }
  void TakeBool(bool v) {
    lastBool = v;
    Note("TakeBool");
  }
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(journal->begin(), journal->end(), label + entry));
  }

 private:
  void Note(const std::string& s) { journal->push_back(label + s); }
};

/// Runs `action` when an event calls "Act": lets a test change the world mid-pass.
class Actor : public Component {
  GP_COMPONENT(Actor)
 public:
  std::function<void(Actor&)> action;
  static void Reflect(ClassInfo& c) { c.Method("Act", &Actor::Act); }
  void Act() {
    if (action) action(*this);
  }
};

/// One object with an Animator (and an EventSink) in a loaded scene. The frame is 1/64 s by
/// default so that clip times add up without rounding.
class AnimRig {
 public:
  explicit AnimRig(std::shared_ptr<const AnimatorController> controller,
                   double frameSeconds = 1.0 / 64.0)
      : h(1, frameSeconds) {
    h.LoadScene("Ring", [&](Engine& e) {
      object = e.CreateObject("Fighter");
      animator = object->AddComponent<Animator>();
      animator->SetController(controller);
      sink = object->AddComponent<EventSink>();
    });
  }
  Headless h;
  GameObject* object = nullptr;
  Animator* animator = nullptr;
  EventSink* sink = nullptr;
};

}  // namespace gp::test
