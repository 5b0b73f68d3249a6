/*
 * Keeps integers and texts in one sorted map in memory. Both setters go through put, and the reads
 * of single keys go through Find, so a key holds one value of one kind at a time.
 */
#include "platform/store/memory_store.h"

#include <utility>

namespace gp {

const MemoryStore::Value* MemoryStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

template <typename T>
void MemoryStore::put(std::string_view key, T&& value) {
  // lower_bound finds either the key or the place where it belongs. That place serves as the
  // insertion hint, and the key is copied into a string only when it is new.
  auto it = values_.lower_bound(key);
  if (it != values_.end() && it->first == key) {
    it->second = std::forward<T>(value);
  } else {
    values_.emplace_hint(it, std::string(key), std::forward<T>(value));
  }
}

int MemoryStore::GetInt(std::string_view key, int fallback) {
  const Value* value = Find(key);
  // A value of the other kind reads as missing: after SetString("a", "5"), GetInt("a", 1) returns
  // 1.
  const int* held = value ? std::get_if<int>(value) : nullptr;
  return held ? *held : fallback;
}

void MemoryStore::SetInt(std::string_view key, int value) {
  put(key, value);
}

std::string MemoryStore::GetString(std::string_view key, std::string_view fallback) {
  const Value* value = Find(key);
  const std::string* held = value ? std::get_if<std::string>(value) : nullptr;
  return held ? *held : std::string(fallback);
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
  put(key, std::string(value));
}

bool MemoryStore::HasKey(std::string_view key) {
  return Find(key) != nullptr;
}

void MemoryStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryStore::DeleteAll() {
  values_.clear();
}

// Entries come out in key order, each with exactly one of its two values set.
std::vector<Store::Entry> MemoryStore::Entries() {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    Entry entry{key, std::nullopt, std::nullopt};
    if (const int* number = std::get_if<int>(&value)) {
      entry.intValue = *number;
    } else {
      entry.textValue = std::get<std::string>(value);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::unique_ptr<Store> MakeMemoryStore() {
  return std::make_unique<MemoryStore>();
}

}  // namespace gp
