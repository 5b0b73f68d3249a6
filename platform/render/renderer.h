#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace gp {

/// Surface settings that game code animates (a scrolling texture, a tint). Shared between
/// renderers until one asks for its own copy.
struct Material {
  std::string name;
  Vec2 mainTextureOffset{0.f};
  Vec2 mainTextureScale{1.f};
  /// RGBA, each 0..1.
  Vec4 color{1.f};
};

using MaterialPtr = std::shared_ptr<Material>;

/// Draws its object with a list of materials. A material slot holds a shared material until the
/// renderer's own copy is asked for (`material()`, `materials()`, `GetMaterial(i)`); from then on
/// edits touch this renderer only.
class Renderer : public Component {
  GP_COMPONENT(Renderer)

  Renderer() = default;
  /// A copied renderer owns copies of the original's own materials and shares the shared ones.
  Renderer(const Renderer& other);

  /// The first material as this renderer's own copy; null (with a warning) when it has none.
  Material* material();
  /// The material in slot `index` as this renderer's own copy; null with a warning when out of
  /// range.
  Material* GetMaterial(int index);
  /// Every slot as this renderer's own copy.
  std::vector<Material*> materials();

  /// The first slot as it is, shared or own; null when there are no materials.
  Material* sharedMaterial() const;
  void SetSharedMaterial(MaterialPtr m);
  const std::vector<MaterialPtr>& sharedMaterials() const { return slots_; }
  void SetSharedMaterials(std::vector<MaterialPtr> list);
  void AddMaterial(MaterialPtr m);
  int materialCount() const { return static_cast<int>(slots_.size()); }
  /// Whether slot `index` is this renderer's own copy.
  bool HasOwnMaterial(int index) const;

  void DumpFields(nlohmann::json& out) const override;

 protected:
  void DumpRenderer(nlohmann::json& out) const;

 private:
  Material* Own(std::size_t index);

  std::vector<MaterialPtr> slots_;
  std::vector<bool> own_;
};

}  // namespace gp
