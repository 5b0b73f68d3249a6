/*
 * Declares a store held wholly in memory, with direct access to its values for code that builds on
 * it.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/store/store.h"

namespace gp {

// The SQLite store reads through one of these, so both backends share one set of semantics.
class MemoryStore final : public Store {
 public:
  using Value = std::variant<int, std::string>;

  int GetInt(std::string_view key, int fallback = 0) override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view fallback = "") override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // Nothing to do: there is no file behind this store.
  void Save() override {}
  std::vector<Entry> Entries() override;

  // Null when the key is absent. The pointer leads into the map and dies with the entry.
  const Value* Find(std::string_view key) const;
  const std::map<std::string, Value, std::less<>>& Values() const { return values_; }

 private:
  template <typename T>
  void put(std::string_view key, T&& value);

  // std::less<> allows lookups by string_view without building a string.
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace gp
