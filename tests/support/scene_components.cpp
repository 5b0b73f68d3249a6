// Prints, for every scene of the catalogue, the component types its builder places: one line
// "<scene>\t<type>" per scene and type, sorted by type within each scene, scenes in build-index
// order. Each scene is built in an engine of its own, so nothing carried over from an earlier
// scene is counted twice, and every component added while the builder runs counts, on objects
// active or not (the match's hidden "Gameplay" root and its panels among them). What the
// scene's objects add to themselves later, once they wake or start, is not the scene's placing.
// tools/components.py turns the list into docs/components.md.
#include <cstdio>
#include <set>
#include <string>
#include <unordered_set>

#include <spdlog/spdlog.h>

#include "scenes/scenes.h"
#include "tests/support/headless.h"

namespace {

std::set<std::string> PlacedBy(const grapplore::SceneBuilderEntry& scene) {
  std::set<std::string> types;
  gp::test::Headless h;
  h.LoadScene(
      std::string(scene.name),
      [&](gp::Engine& e) {
        const auto& all = e.allComponents();
        const std::unordered_set<const gp::Component*> before(all.begin(), all.end());
        scene.build(e);
        for (const gp::Component* c : e.allComponents())
          if (!before.contains(c)) types.emplace(c->TypeName());
      },
      scene.buildIndex);
  // A build that logs an error left something out: its list would not be the scene's.
  for (const gp::LogLine& line : h.log().Lines())
    if (line.level >= spdlog::level::err) {
      std::fprintf(stderr, "scene \"%.*s\": %s\n", static_cast<int>(scene.name.size()),
                   scene.name.data(), line.text.c_str());
      types.clear();
    }
  return types;
}

}  // namespace

int main() {
  // The builds' own lines say nothing about what they place; their errors still show.
  spdlog::set_level(spdlog::level::err);
  for (const grapplore::SceneBuilderEntry& scene : grapplore::kSceneBuilders) {
    const std::set<std::string> types = PlacedBy(scene);
    if (types.empty()) {
      std::fprintf(stderr, "scene \"%.*s\" placed no component, or its build logged an error\n",
                   static_cast<int>(scene.name.size()), scene.name.data());
      return 1;
    }
    for (const std::string& type : types)
      std::printf("%.*s\t%s\n", static_cast<int>(scene.name.size()), scene.name.data(),
                  type.c_str());
  }
  return 0;
}
