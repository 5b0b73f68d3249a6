/*
 * Checks a camera's default values and dump, and how the main camera is chosen from a scene. The
 * choice is table-driven: each case's builder fills a fresh scene and returns the name of the
 * object that should win. The test then compares that name with what Camera::main finds, an empty
 * name standing for no camera at all.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/camera.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

TEST(Camera, DefaultsAndDump) {
  Headless h;
  Camera* c = nullptr;
  h.LoadScene("S", [&](Engine& e) { c = e.CreateObject("Cam")->AddComponent<Camera>(); });
  EXPECT_FLOAT_EQ(c->fieldOfView, 60.f);
  EXPECT_FLOAT_EQ(c->nearClipPlane, 0.3f);
  EXPECT_FLOAT_EQ(c->farClipPlane, 1000.f);
  EXPECT_FLOAT_EQ(c->aspect, 16.f / 9.f);
  // Moved off the default of 60 so the dump has to show the live value.
  c->fieldOfView = 40.f;
  nlohmann::json out;
  c->DumpFields(out);
  EXPECT_FLOAT_EQ(out["fieldOfView"].get<float>(), 40.f);
}

TEST(Camera, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  struct Case {
    const char* name;
    // Builds cameras; returns the expected main camera's object name ("" for none).
    std::function<std::string(Engine&)> build;
  };
  // The active flag goes in at creation, so an inactive object never has an active moment. The
  // camera is returned so that a case can disable it.
  auto cam = [](Engine& e, const char* name, const char* tag, bool active = true) {
    GameObject* o = e.CreateObject(name, nullptr, active);
    o->SetTag(tag);
    return o->AddComponent<Camera>();
  };
  // In the "skipped" cases the unfit candidate is created first, so a search that simply took the
  // first tagged object would answer "Asleep", "Off" or "Holder" and fail.
  const std::vector<Case> cases = {
      {"no cameras", [](Engine&) { return std::string(); }},
      {"untagged only",
       [&](Engine& e) {
         cam(e, "A", "Untagged");
         return std::string();
       }},
      {"first of two in creation order",
       [&](Engine& e) {
         cam(e, "Untagged", "Untagged");
         cam(e, "First", "MainCamera");
         cam(e, "Second", "MainCamera");
         return std::string("First");
       }},
      {"inactive object skipped",
       [&](Engine& e) {
         cam(e, "Asleep", "MainCamera", false);
         cam(e, "Awake", "MainCamera");
         return std::string("Awake");
       }},
      {"disabled camera skipped",
       [&](Engine& e) {
         cam(e, "Off", "MainCamera")->SetEnabled(false);
         cam(e, "On", "MainCamera");
         return std::string("On");
       }},
      {"tag without a camera skipped",
       [&](Engine& e) {
         // The search has to go on past a tagged object with no camera, not stop there with null.
         e.CreateObject("Holder")->SetTag("MainCamera");
         cam(e, "Real", "MainCamera");
         return std::string("Real");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    std::string expected;
    // The builder runs inside LoadScene, so the expected name is known only once this returns.
    h.LoadScene("S", [&](Engine& e) { expected = c.build(e); });
    Camera* main = Camera::main(h.engine());
    if (expected.empty()) {
      EXPECT_EQ(main, nullptr);
    } else {
      // An assertion, since the next line dereferences the pointer; a failure here ends the whole
      // test, later cases included.
      ASSERT_NE(main, nullptr) << "expected " << expected;
      EXPECT_EQ(main->name(), expected);
    }
  }
}

}  // namespace
}  // namespace gp::test
