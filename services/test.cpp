/*
 * Collects the object names and their indented blend shape names into one string, so the whole
 * list comes out as a single log entry.
 */
#include "services/test.h"

#include "platform/engine/log.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace grapplore {

void Test::Start() {
  spdlog::warn("hello");
  std::string text;
  for (gp::SkinnedMeshRenderer* r :
       gameObject().GetComponentsInChildren<gp::SkinnedMeshRenderer>(true)) {
    text += r->gameObject().name() + "\n";
    for (int i = 0; i < r->blendShapeCount(); ++i)
      text += "    " + r->sharedMesh->GetBlendShapeName(i) + "\n";
  }
  spdlog::warn("{}", text);
}

}  // namespace grapplore
