#pragma once
// The game's scenes on a headless engine, tapped through as a person would: a scene loaded and
// run to its first frame, a tap on a widget by path (press, a frame, release, a frame).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "scenes/scenes.h"
#include "tests/support/headless.h"

namespace grapplore::test {

class MenuFlow {
 public:
  explicit MenuFlow(std::uint64_t seed = 1) : h(seed) {
    EnsureAnimationAssets(h.engine());
    RegisterScenes(h.engine());
  }

  /// Loads `scene` and runs until its first frame has run.
  void Load(std::string_view scene) {
    h.engine().LoadScene(scene);
    h.StepFrames(2);
  }

  /// Taps the active widget at `path`; false (with a test failure) when there is none, so a
  /// misnamed or hidden button never passes for a tap that did nothing.
  bool Tap(std::string_view path) {
    gp::GameObject* o = h.engine().Find(path);
    if (!o || !o->activeInHierarchy()) {
      ADD_FAILURE() << "no active widget at " << path;
      return false;
    }
    auto rect = gp::CanvasRectOf(*o);
    if (!rect) {
      ADD_FAILURE() << path << " is not on a canvas";
      return false;
    }
    auto& input = h.engine().GetSystem<gp::Input>();
    input.PushPointer(gp::PointerPhase::Down, rect->Center());
    h.StepFrames(1);
    input.PushPointer(gp::PointerPhase::Up, rect->Center());
    h.StepFrames(1);
    return true;
  }

  /// Taps, then runs two more frames so a scene load the tap asked for has run its first frame.
  bool TapAndSettle(std::string_view path) {
    const bool tapped = Tap(path);
    h.StepFrames(2);
    return tapped;
  }

  bool Shown(std::string_view path) {
    gp::GameObject* o = h.engine().Find(path);
    return o && o->activeInHierarchy();
  }

  gp::Store& store() { return h.engine().Prefs(); }
  const std::string& scene() { return h.engine().activeSceneName(); }
  gp::Engine& engine() { return h.engine(); }

  gp::test::Headless h;
};

}  // namespace grapplore::test
