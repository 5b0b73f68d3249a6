#pragma once
// A whole run of the game on the real scenes, from the splash on: the start-up services against
// servers on 127.0.0.1 (the probes and the remote document), the ad network filling every
// request, and taps on the rectangles the screens draw.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include <generated/test_paths.h>
#include <nlohmann/json.hpp>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/input/input.h"
#include "platform/services/http.h"
#include "platform/services/network.h"
#include "platform/services/services_setup.h"
#include "platform/services/settings.h"
#include "platform/ui/rect_transform.h"
#include "scenes/scenes.h"
#include "tests/services/loopback.h"
#include "tests/support/headless.h"

namespace grapplore::test {

/// Points the start-up services of `e` at `server`: both probes answer from it, the remote
/// configuration serves whatever `remote` holds when it is asked, and the ad network fills every
/// request after half a second. `extra` is laid over the settings after that.
inline void ServeStartUpServices(gp::Engine& e, LoopbackServer& server, const std::string& remote,
                                 const nlohmann::json& extra = nlohmann::json::object()) {
  server.Answer("/generate_204", 204);
  server.server().Get("/rc.json", [&remote](const httplib::Request&, httplib::Response& res) {
    res.set_content(remote, "application/json");
  });
  e.GetSystem<gp::Network>().SetOsProbe([] { return gp::NetworkReachability::Online; });
  gp::Settings& s = e.GetSystem<gp::Settings>();
  s.LoadDefaults(std::filesystem::path(GRAPPLORE_ASSETS) / gp::Settings::kFileName);
  s.Overlay(
      nlohmann::json{{"connectivity",
                      {{"probeUrlPrimary", server.Url("/generate_204")}, {"probeUrlFallback", ""}}},
                     {"remoteConfig", {{"url", server.Url("/rc.json")}}},
                     {"ads", {{"network", {{"fillRate", 1.0}, {"latencySeconds", 0.5}}}}}});
  if (!extra.empty()) s.Overlay(extra);
  gp::ApplyServiceSettings(e);
}

struct Session {
  gp::test::Headless h;
  LoopbackServer server;
  std::string remote;

  /// `remoteDoc` is what the remote configuration serves; `extra` is laid over the settings.
  explicit Session(std::string remoteDoc = R"({"show_app_open_2nd_user": false})",
                   nlohmann::json extra = nlohmann::json::object(), std::uint64_t seed = 1)
      : h(seed), remote(std::move(remoteDoc)) {
    ServeStartUpServices(h.engine(), server, remote, extra);
    EnsureAnimationAssets(h.engine());
    RegisterScenes(h.engine());
  }

  gp::Engine& engine() { return h.engine(); }
  gp::Store& store() { return h.engine().Prefs(); }
  const std::string& scene() { return h.engine().activeSceneName(); }

  /// One frame; while a request is in flight the loopback server is given a moment of real time.
  void Frame() {
    h.StepFrames(1);
    if (h.engine().GetSystem<gp::Http>().inFlight() > 0) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
      while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
  }
  bool Until(const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds / h.frameSeconds());
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Run(double seconds) {
    Until([] { return false; }, seconds);
  }

  /// The real start-up: the splash, the services, the notice agreed to on a first start.
  bool StartToMainMenu() {
    h.engine().LoadScene(0);
    h.StepFrames(2);
    return Until(
        [&] {
          if (gp::GameObject* agree = h.engine().Find("PrivacyPolicy/ConsentCanvas/"
                                                      "PrivacyNotice/Agree");
              agree && agree->activeInHierarchy())
            Tap(*agree);
          return scene() == scene_names::MainMenu;
        },
        40);
  }

  /// A tap at the centre of the widget's rectangle, routed by the event system.
  void Tap(gp::GameObject& o) {
    auto rect = gp::CanvasRectOf(o);
    ASSERT_TRUE(rect) << o.Path() << " is not on a canvas";
    auto& input = h.engine().GetSystem<gp::Input>();
    input.PushPointer(gp::PointerPhase::Down, rect->Center());
    Frame();
    input.PushPointer(gp::PointerPhase::Up, rect->Center());
    Frame();
  }
  /// Taps the active widget at `path`; false, with a failure, when there is none.
  bool Tap(std::string_view path) {
    gp::GameObject* o = h.engine().Find(path);
    if (!o || !o->activeInHierarchy()) {
      ADD_FAILURE() << "no active widget at " << path;
      return false;
    }
    Tap(*o);
    return true;
  }
  void Load(std::string_view name) {
    h.engine().LoadScene(name);
    h.StepFrames(2);
  }
};

}  // namespace grapplore::test
