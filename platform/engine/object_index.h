#pragma once
// Objects by a text key (a name, a tag), each key's objects in creation order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gp {

class GameObject;

class ObjectIndex {
 public:
  /// Adds `object` under `key`, placed among that key's objects by its creation index.
  void Add(GameObject* object, std::string_view key);
  void Remove(GameObject* object, std::string_view key);
  /// The objects under `key`, or null when none.
  const std::vector<GameObject*>* Find(std::string_view key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  /// Drops the destroyed objects under each of `keys` (each key's list is swept once).
  void SweepDestroyed(std::vector<std::string_view> keys);
  void Clear() { map_.clear(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>> map_;
};

}  // namespace gp
