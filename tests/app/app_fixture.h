#pragma once
// A tiny game for the runner: a probe component exposing a method of every argument kind, an
// object tree with a repeated name, an inactive branch, and a canvas with widgets.
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"

namespace grapplore::test {

class Probe : public gp::Component {
  GP_COMPONENT(Probe)

  int pings = 0;
  float speed = 0;
  int count = 0;
  std::string label;
  bool flag = false;
  int starts = 0;
  int updates = 0;
  int quitAtUpdate = 0;  // > 0: quits the game on that Update

  void Start() override { ++starts; }
  void Update() override {
    ++updates;
    if (quitAtUpdate > 0 && updates == quitAtUpdate) engine().Quit();
  }

  void Ping() { ++pings; }
  void SetSpeed(float v) { speed = v; }
  void SetCount(int v) { count = v; }
  void SetLabel(const std::string& v) { label = v; }
  void SetFlag(bool v) { flag = v; }
  void QuitGame() { engine().Quit(); }

  static void Reflect(gp::ClassInfo& c) {
    c.Method("Ping", &Probe::Ping)
        .Method("SetSpeed", &Probe::SetSpeed)
        .Method("SetCount", &Probe::SetCount)
        .Method("SetLabel", &Probe::SetLabel)
        .Method("SetFlag", &Probe::SetFlag)
        .Method("QuitGame", &Probe::QuitGame)
        .Field("pings", &Probe::pings)
        .Field("speed", &Probe::speed)
        .Field("count", &Probe::count)
        .Field("label", &Probe::label)
        .Field("flag", &Probe::flag);
  }
};

/// Exposes nothing and dumps nothing.
class Silent : public gp::Component {
  GP_COMPONENT(Silent)
};

inline gp::GameObject* UiObject(gp::Engine& e, const std::string& name, gp::GameObject* parent,
                                gp::Vec2 lowerLeft, gp::Vec2 size) {
  gp::GameObject* o = e.CreateObject(name, parent);
  o->AddComponent<gp::RectTransform>()->Place({0.f, 0.f}, lowerLeft, size, {0.f, 0.f});
  return o;
}

/// Scene "Arena" (build index 0):
///   Root/Arena/Fighter, Root/Arena/Referee (two probes), Root/Bench/Fighter, two
///   Root/Bench/Seat, Root/Hidden (inactive), HUD (canvas) with Play (button at 100,200 size
///   300x100, its clicks ping Root/Arena/Referee), Locked (non-interactable button), Label (text
///   "Ready"), Volume (slider), Off (text on an inactive object).
/// Scene "Menu" (build index 1): MenuProbe.
inline void RegisterTestScenes(gp::Engine& e) {
  e.RegisterScene("Arena", 0, [](gp::Engine& e) {
    gp::GameObject* root = e.CreateObject("Root");
    root->transform().SetLocalPosition({1.f, 0.f, 0.f});
    gp::GameObject* arena = e.CreateObject("Arena", root);
    arena->transform().SetLocalPosition({0.f, 2.f, 0.f});
    gp::GameObject* fighter = e.CreateObject("Fighter", arena);
    fighter->SetTag("Player");
    fighter->transform().SetLocalPosition({0.f, 0.f, -1.5f});
    fighter->AddComponent<Probe>();
    fighter->AddComponent<Silent>();
    gp::GameObject* referee = e.CreateObject("Referee", arena);
    referee->AddComponent<Probe>();
    referee->AddComponent<Probe>();
    gp::GameObject* bench = e.CreateObject("Bench", root);
    e.CreateObject("Fighter", bench)->AddComponent<Probe>();
    e.CreateObject("Seat", bench);
    e.CreateObject("Seat", bench);
    e.CreateObject("Hidden", root, false)->AddComponent<Probe>();

    gp::GameObject* hud = e.CreateObject("HUD");
    hud->AddComponent<gp::Canvas>();
    gp::GameObject* play = UiObject(e, "Play", hud, {100.f, 200.f}, {300.f, 100.f});
    auto* button = play->AddComponent<gp::Button>();
    gp::Ref<Probe> target = referee->GetComponent<Probe>();
    button->AddListener([target] {
      if (Probe* p = target.Get()) p->Ping();
    });
    gp::GameObject* locked = UiObject(e, "Locked", hud, {600.f, 200.f}, {100.f, 100.f});
    auto* lockedButton = locked->AddComponent<gp::Button>();
    lockedButton->interactable = false;
    lockedButton->AddListener([target] {
      if (Probe* p = target.Get()) p->Ping();
    });
    UiObject(e, "Label", hud, {100.f, 900.f}, {400.f, 60.f})->AddComponent<gp::Text>("Ready");
    UiObject(e, "Volume", hud, {100.f, 500.f}, {400.f, 40.f})->AddComponent<gp::Slider>();
    gp::GameObject* off = UiObject(e, "Off", hud, {0.f, 0.f}, {10.f, 10.f});
    off->AddComponent<gp::Text>("never shown");
    off->SetActive(false);
  });
  e.RegisterScene("Menu", 1,
                  [](gp::Engine& e) { e.CreateObject("MenuProbe")->AddComponent<Probe>(); });
}

/// A runner on the test scenes with an in-memory store, its dumps captured.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(RunOptions{}); }

  void Make(RunOptions options, bool withScenes = true) {
    runner_.reset();
    RunnerHooks hooks;
    if (withScenes) hooks.registerScenes = RegisterTestScenes;
    runner_ = std::make_unique<Runner>(std::move(options), std::move(hooks));
    runner_->SetOutput(out_);
  }

  Runner& runner() { return *runner_; }
  gp::Engine& engine() { return runner_->engine(); }

  /// Parses and runs `text`; the error as "LINE: message", empty when it ran clean.
  std::string Run(const std::string& text) {
    runner_->Start();
    auto parsed = ParseScript(text);
    auto error = runner_->RunScript(parsed);
    return error ? std::to_string(error->line) + ": " + error->message : std::string();
  }

  template <class T = Probe>
  T& On(const std::string& path, int index = 0) {
    gp::GameObject* o = engine().Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    auto all = o->GetComponents<T>();
    if (index >= static_cast<int>(all.size())) throw std::runtime_error("no component on " + path);
    return *all[static_cast<std::size_t>(index)];
  }

  std::ostringstream out_;
  gp::LogCapture log_;
  std::unique_ptr<Runner> runner_;
};

}  // namespace grapplore::test
