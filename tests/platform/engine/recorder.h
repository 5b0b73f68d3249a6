#pragma once
// A component that writes every callback it gets into a shared journal, so tests can compare
// the engine's call order against the expected sequence.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace gp::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
  GP_COMPONENT(Recorder)

  Recorder() = default;
  // Journal and label arrive with the constructor so that even Awake is recorded.
  Recorder(std::shared_ptr<Journal> j, std::string l)
      : journal(std::move(j)), label(std::move(l)) {}

  std::shared_ptr<Journal> journal;
  std::string label = "r";
  bool recordFrames = false;  // Update/FixedUpdate/LateUpdate are noisy; off unless asked
  int calls = 0;
  int updates = 0;
  float lastArgFloat = 0;
  int lastArgInt = 0;
  std::string lastArgString;
  bool lastArgBool = false;
  Ref<GameObject> partner;  // for instantiate remapping

  static void Reflect(ClassInfo& c) {
    c.Method("Ping", &Recorder::Ping)
        .Method("TakeFloat", &Recorder::TakeFloat)
        .Method("TakeInt", &Recorder::TakeInt)
        .Method("TakeString", &Recorder::TakeString)
        .Method("TakeBool", &Recorder::TakeBool)
        .Field("calls", &Recorder::calls)
        .Field("label", &Recorder::label);
  }

  void Ping() {
    ++calls;
    Note("Ping");
  }
  void TakeFloat(float v) {
    lastArgFloat = v;
    Note("TakeFloat");
  }
  void TakeInt(int v) {
    lastArgInt = v;
    Note("TakeInt");
  }
  void TakeString(const std::string& v) {
    lastArgString = v;
    Note("TakeString");
  }
  void TakeBool(bool v) {
    lastArgBool = v;
    Note("TakeBool");
  }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (recordFrames) Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    if (recordFrames) Note("Update");
  }
  void LateUpdate() override {
    if (recordFrames) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void RemapReferences(const ObjectMap& map) override { map.Remap(partner); }

  void Note(const std::string& what) {
    if (journal) journal->push_back(label + "." + what);
  }
};

}  // namespace gp::test
