/*
 * Checks that opening a panel calls the methods bound to it, at once or after a delay in real
 * time. Each test builds a scene with a recording component and a closed panel, binds method names
 * to the panel, then toggles the panel and compares the recorded calls. Binding comes before
 * opening, and a name the component does not reflect is either fatal or logged and left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/links.h"
#include "platform/engine/log.h"
#include "progress/panel_open_calls.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

/// Stands in for the panels' component: notes what the panel calls on opening.
class Panels : public gp::Component {
  GP_COMPONENT(Panels)

 public:
  std::vector<std::string> calls;
  void PopUpSound() { calls.push_back("PopUpSound"); }
  void Waiting() { calls.push_back("Waiting"); }

  static void Reflect(gp::ClassInfo& c) {
    c.Method("PopUpSound", &Panels::PopUpSound).Method("Waiting", &Panels::Waiting);
  }
};

struct PanelScene {
  gp::test::Headless h;
  Panels* panels = nullptr;
  gp::GameObject* panel = nullptr;
  PanelOpenCalls* onOpen = nullptr;

  // The panel is created inactive, so a test can bind its calls before the first opening.
  PanelScene() {
    h.LoadScene("Panels", [&](gp::Engine& e) {
      panels = e.CreateObject("UI")->AddComponent<Panels>();
      panel = e.CreateObject("FailPanel", nullptr, false);
      onOpen = panel->AddComponent<PanelOpenCalls>();
    });
  }
};

TEST(PanelOpenCalls, CallsItsMethodsEachTimeThePanelOpensTheDelayedOnesInRealTime) {
  PanelScene s;
  s.onOpen->Bind(s.panels, {{"PopUpSound", 0.f}, {"Waiting", 1.f}});
  s.h.engine().Time().SetTimeScale(0.f);  // the panels open while the game is held
  s.panel->SetActive(true);
  EXPECT_EQ(s.panels->calls, (std::vector<std::string>{"PopUpSound"}));
  // Just past the one-second delay; the time scale is still 0, so game time could not have
  // released the call.
  s.h.StepSeconds(1.1);
  EXPECT_EQ(s.panels->calls, (std::vector<std::string>{"PopUpSound", "Waiting"}));

  // Closed before its delay has passed, the panel drops the waiting call.
  s.panel->SetActive(false);
  s.panel->SetActive(true);
  s.panel->SetActive(false);
  s.h.StepSeconds(1.5);
  // Two calls from the first opening plus the immediate PopUpSound of the second.
  EXPECT_EQ(s.panels->calls.size(), 3u);
}

TEST(PanelOpenCallsDeathTest, AMisspeltMethodFailsWhenBoundNamingTheComponent) {
  // This style runs the test binary afresh for the dying child instead of continuing from a plain
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PanelScene s;
  EXPECT_DEATH(s.onOpen->Bind(s.panels, {{"PopUpSound", 0.f}, {"Wating", 1.f}}),
               "Panels on 'UI' has no method 'Wating'");
}

TEST(PanelOpenCalls, AMisspeltMethodIsLeftOutWhenLinksAreNotFatal) {
  PanelScene s;
  // Set before Bind, since the names are looked up there.
  gp::SetLinkFailureFatal(false);
  s.onOpen->Bind(s.panels, {{"PopUpSound", 0.f}, {"Wating", 0.f}});
  EXPECT_EQ(s.h.log().Count("has no method 'Wating'", spdlog::level::err), 1);
  ASSERT_EQ(s.onOpen->calls.size(), 1u);
  s.panel->SetActive(true);
  EXPECT_EQ(s.panels->calls, (std::vector<std::string>{"PopUpSound"}));
}

}  // namespace
}  // namespace grapplore
