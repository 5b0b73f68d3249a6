/*
 * Keeps a renderer's material slots and makes private copies on demand. slots_ and own_ run in
 * parallel, one flag per slot, so whatever changes one must change the other. The non-const
 * getters go through Own, which copies a shared material the first time; the shared setters clear
 * the flag again.
 */
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace gp {

// own_ is copied before the body runs, which reads it to choose between cloning and sharing. A
// cloned material keeps its name, so " (Instance)" is not added twice.
Renderer::Renderer(const Renderer& other) : Component(other), own_(other.own_) {
  slots_.reserve(other.slots_.size());
  for (std::size_t i = 0; i < other.slots_.size(); ++i) {
    const MaterialPtr& m = other.slots_[i];
    slots_.push_back(own_[i] && m ? std::make_shared<Material>(*m) : m);
  }
}

// The index is not checked here; callers must pass a valid one. An empty slot stays unowned. The
// returned pointer belongs to the slot, so replacing the slot's material can leave it dangling.
Material* Renderer::Own(std::size_t index) {
  MaterialPtr& slot = slots_[index];
  if (!slot) return nullptr;
  if (!own_[index]) {
    slot = std::make_shared<Material>(*slot);
    slot->name += " (Instance)";
    own_[index] = true;
  }
  return slot.get();
}

Material* Renderer::material() {
  if (slots_.empty()) {
    spdlog::warn("Renderer on {} has no material", gameObject().Path());
    return nullptr;
  }
  return Own(0);
}

Material* Renderer::GetMaterial(int index) {
  if (index < 0 || index >= materialCount()) {
    spdlog::warn("Renderer on {}: material index {} is out of range ({} materials)",
                 gameObject().Path(), index, materialCount());
    return nullptr;
  }
  return Own(static_cast<std::size_t>(index));
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  out.reserve(slots_.size());
  // Empty slots give null entries, so positions in the result match slot indexes.
  for (std::size_t i = 0; i < slots_.size(); ++i) out.push_back(Own(i));
  return out;
}

Material* Renderer::sharedMaterial() const {
  return slots_.empty() ? nullptr : slots_[0].get();
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
  if (slots_.empty()) {
    AddMaterial(std::move(m));
    return;
  }
  slots_[0] = std::move(m);
  // Without this, the next material() call would take the new shared material for a private copy,
  // and edits would reach every renderer using it.
  own_[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> list) {
  slots_ = std::move(list);
  own_.assign(slots_.size(), false);
}

void Renderer::AddMaterial(MaterialPtr m) {
  slots_.push_back(std::move(m));
  own_.push_back(false);
}

bool Renderer::HasOwnMaterial(int index) const {
  // The range test comes first, so a bad index answers false without touching own_.
  return index >= 0 && index < materialCount() && own_[static_cast<std::size_t>(index)];
}

void Renderer::DumpRenderer(nlohmann::json& out) const {
  out["enabled"] = enabled();
  auto& list = out["materials"] = nlohmann::json::array();
  for (const MaterialPtr& m : slots_) {
    if (!m) {
      // A null holds the place of an empty slot, keeping list positions equal to slot indexes.
      list.push_back(nullptr);
      continue;
    }
    nlohmann::json item;
    item["name"] = m->name;
    ClassInfo::DumpValue(m->mainTextureOffset, item["mainTextureOffset"]);
    item["color"] = nlohmann::json::array({m->color.r, m->color.g, m->color.b, m->color.a});
    list.push_back(std::move(item));
  }
}

void Renderer::DumpFields(nlohmann::json& out) const {
  // Discards whatever out held; DumpRenderer itself only sets its two keys.
  out = nlohmann::json::object();
  DumpRenderer(out);
}

}  // namespace gp
