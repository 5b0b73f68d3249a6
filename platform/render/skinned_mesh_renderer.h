#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/renderer.h"

namespace gp {

/// Mesh data the game reads: its name and the names of its blend shapes, in order.
struct Mesh {
  std::string name;
  std::vector<std::string> blendShapeNames;

  int blendShapeCount() const { return static_cast<int>(blendShapeNames.size()); }
  /// -1 when the mesh has no blend shape of that name.
  int GetBlendShapeIndex(std::string_view shape) const;
  /// Empty (with a warning) when out of range.
  std::string GetBlendShapeName(int index) const;
};

using MeshPtr = std::shared_ptr<Mesh>;

/// A renderer for a deformable mesh: blend-shape weights per renderer, names from the shared
/// mesh. A bad index is a warning and changes nothing.
class SkinnedMeshRenderer : public Renderer {
  GP_COMPONENT(SkinnedMeshRenderer)

  MeshPtr sharedMesh;

  int blendShapeCount() const { return sharedMesh ? sharedMesh->blendShapeCount() : 0; }
  /// -1 when there is no mesh or no shape of that name.
  int GetBlendShapeIndex(std::string_view shape) const;
  /// Weights are percentages (0 = off, 100 = full) but not clamped, as artists overdrive them.
  void SetBlendShapeWeight(int index, float weight);
  /// 0 (with a warning) when out of range.
  float GetBlendShapeWeight(int index) const;

  void DumpFields(nlohmann::json& out) const override;

 private:
  bool CheckIndex(int index, const char* what) const;

  std::vector<float> weights_;
};

}  // namespace gp
