/*
 * Keeps non-owning lists of objects per key. A key whose list empties is erased, which is what
 * lets Find answer null for it. To change an object's key, Remove it under the old one, then Add
 * it under the new.
 */
#include "platform/engine/object_index.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace gp {

void ObjectIndex::Add(GameObject* object, std::string_view key) {
  auto it = map_.find(key);
  if (it == map_.end()) it = map_.emplace(std::string(key), std::vector<GameObject*>{}).first;
  auto& list = it->second;
  // Fresh objects go last; one whose key changed takes its place by creation.
  const std::uint64_t index = object->creationIndex_;
  // With creation indices 2, 5 and 9 listed, 6 goes in before 9.
  auto pos =
      std::upper_bound(list.begin(), list.end(), index,
                       [](std::uint64_t i, const GameObject* o) { return i < o->creationIndex_; });
  list.insert(pos, object);
}

void ObjectIndex::Remove(GameObject* object, std::string_view key) {
  auto it = map_.find(key);
  if (it == map_.end()) return;
  std::erase(it->second, object);
  if (it->second.empty()) map_.erase(it);
}

// Reads each listed object, so it must run before destroyed ones are freed.
void ObjectIndex::SweepDestroyed(std::vector<std::string_view> keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  for (std::string_view key : keys) {
    auto it = map_.find(key);
    if (it == map_.end()) continue;
    std::erase_if(it->second, [](const GameObject* o) { return o->isDestroyed(); });
    if (it->second.empty()) map_.erase(it);
  }
}

}  // namespace gp
