/*
 * Keeps blend-shape weights per renderer, while the names and the number of shapes come from the
 * shared mesh. Reading and writing a weight pass the same index check first. The weight list grows
 * only on a write, so it may be shorter than the mesh's list of shapes, and both the getter and
 * the dump read the gap as 0.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace gp {

int Mesh::GetBlendShapeIndex(std::string_view shape) const {
  for (std::size_t i = 0; i < blendShapeNames.size(); ++i)
    if (blendShapeNames[i] == shape) return static_cast<int>(i);
  return -1;
}

std::string Mesh::GetBlendShapeName(int index) const {
  if (index < 0 || index >= blendShapeCount()) {
    spdlog::warn("Mesh {}: blend shape index {} is out of range ({} blend shapes)", name, index,
                 blendShapeCount());
    return {};
  }
  return blendShapeNames[static_cast<std::size_t>(index)];
}

// A failed lookup can go straight into the weight calls: CheckIndex turns -1 down with a warning.
int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view shape) const {
  return sharedMesh ? sharedMesh->GetBlendShapeIndex(shape) : -1;
}

// Without a mesh the count is 0, so every index fails here. `what` names the calling operation in
// the log.
bool SkinnedMeshRenderer::CheckIndex(int index, const char* what) const {
  if (index >= 0 && index < blendShapeCount()) return true;
  spdlog::warn("SkinnedMeshRenderer on {}: {} index {} is out of range ({} blend shapes)",
               gameObject().Path(), what, index, blendShapeCount());
  return false;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (!CheckIndex(index, "SetBlendShapeWeight")) return;
  if (!std::isfinite(weight)) {
    spdlog::warn("SkinnedMeshRenderer on {}: blend shape weight {} is not a number; ignored",
                 gameObject().Path(), weight);
    return;
  }
  // The mesh may have gained shapes since the last write; missing weights read as 0.
  if (weights_.size() < static_cast<std::size_t>(blendShapeCount()))
    weights_.resize(static_cast<std::size_t>(blendShapeCount()), 0.f);
  weights_[static_cast<std::size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (!CheckIndex(index, "GetBlendShapeWeight")) return 0.f;
  const auto i = static_cast<std::size_t>(index);
  return i < weights_.size() ? weights_[i] : 0.f;
}

void SkinnedMeshRenderer::DumpFields(nlohmann::json& out) const {
  out = nlohmann::json::object();
  DumpRenderer(out);
  out["mesh"] = sharedMesh ? nlohmann::json(sharedMesh->name) : nlohmann::json(nullptr);
  auto& shapes = out["blendShapes"] = nlohmann::json::object();
  // Goes by the mesh's count, not the weights', so shapes never written show up as 0. With no mesh
  // the loop does not run, which keeps sharedMesh from being dereferenced.
  for (int i = 0; i < blendShapeCount(); ++i) {
    const auto idx = static_cast<std::size_t>(i);
    ClassInfo::DumpValue(idx < weights_.size() ? weights_[idx] : 0.f,
                         shapes[sharedMesh->blendShapeNames[idx]]);
  }
}

}  // namespace gp
