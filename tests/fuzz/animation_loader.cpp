// The animation-asset loader on arbitrary text: a bad controller is an error naming the place,
// never a crash; a controller it accepts can be played.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "platform/animation/animation_library.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gp::fuzz::QuietLog();
  gp::Engine engine;
  auto& library = engine.GetSystem<gp::AnimationLibrary>();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!library.LoadText(text, "fuzz.json")) return 0;
  // Whatever loaded must also run: every controller on an animator for a few frames.
  for (const auto& name : library.names()) {
    gp::GameObject* o = engine.CreateObject("Actor");
    auto* animator = o->AddComponent<gp::Animator>();
    animator->SetController(library.Find(name));
  }
  for (int i = 0; i < 5; ++i) engine.Frame(0.25);
  return 0;
}
