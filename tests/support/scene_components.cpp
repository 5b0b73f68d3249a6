// Prints, for every scene of the catalogue, the component types its builder places: one line
// "<scene>\t<type>" per scene and type, sorted by type within each scene, scenes in build-index
// order. Each scene is built in an engine of its own, so nothing carried over from an earlier
// scene is counted twice, and every component added while the builder runs counts, on objects
// active or not (the match's hidden "Gameplay" root and its panels among them). What the
// scene's objects add to themselves later, once they wake or start, is not the scene's placing.
// tools/components.py turns the list into docs/components.md.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include <spdlog/spdlog.h>

#include "scenes/scenes.h"
#include "tests/support/headless.h"

namespace {

std::string Demangled(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 ? name.get() : type.name();
}

// The type names of what `scene` places; empty, with the reason on stderr, when the list could
// not be the scene's.
std::set<std::string> PlacedBy(const grapplore::SceneBuilderEntry& scene) {
  std::set<std::string> types;
  bool faulty = false;
  gp::test::Headless h;
  h.LoadScene(
      std::string(scene.name),
      [&](gp::Engine& e) {
        const auto& all = e.allComponents();
        const std::unordered_set<const gp::Component*> before(all.begin(), all.end());
        scene.build(e);
        for (const gp::Component* c : e.allComponents()) {
          if (before.contains(c)) continue;
          // A class without its own GP_COMPONENT answers with its base's name, and the sources
          // would not list it: it would hide behind the base.
          if (typeid(*c) != c->FrameCallbacksClass()) {
            std::fprintf(stderr, "scene \"%.*s\" places %s, which has no GP_COMPONENT of its own\n",
                         static_cast<int>(scene.name.size()), scene.name.data(),
                         Demangled(typeid(*c)).c_str());
            faulty = true;
          }
          types.emplace(c->TypeName());
        }
      },
      scene.buildIndex);
  // A build that logs an error left something out: its list would not be the scene's.
  for (const gp::LogLine& line : h.log().Lines())
    if (line.level >= spdlog::level::err) {
      std::fprintf(stderr, "scene \"%.*s\": %s\n", static_cast<int>(scene.name.size()),
                   scene.name.data(), line.text.c_str());
      faulty = true;
    }
  if (faulty) types.clear();
  return types;
}

}  // namespace

int main() {
  // The builds' own lines say nothing about what they place; their errors still show.
  spdlog::set_level(spdlog::level::err);
  for (const grapplore::SceneBuilderEntry& scene : grapplore::kSceneBuilders) {
    const std::set<std::string> types = PlacedBy(scene);
    if (types.empty()) {
      std::fprintf(stderr,
                   "scene \"%.*s\" placed no component, or what it placed cannot be listed\n",
                   static_cast<int>(scene.name.size()), scene.name.data());
      return 1;
    }
    for (const std::string& type : types)
      std::printf("%.*s\t%s\n", static_cast<int>(scene.name.size()), scene.name.data(),
                  type.c_str());
  }
  return 0;
}
