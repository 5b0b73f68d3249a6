#pragma once
// The game's animation controllers by name. Load a directory of JSON files at start; a bad file
// is reported (file, place, field) and skipped, the good ones load regardless. Controllers are
// immutable once loaded and shared by every animator that plays them.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/controller.h"
#include "platform/engine/engine.h"

namespace gp {

class AnimationLibrary : public EngineSystem {
 public:
  explicit AnimationLibrary(Engine& engine) : EngineSystem(engine) {}

  /// Loads every `*.json` in `directory`, in file-name order; returns how many loaded.
  int LoadDirectory(const std::filesystem::path& directory);
  /// Loads one file; false (with errors recorded and logged) when it is unusable.
  bool LoadFile(const std::filesystem::path& file);
  /// Loads JSON text, reporting problems against `source`.
  bool LoadText(std::string_view text, std::string_view source);
  /// Adds a controller built elsewhere; refused when its name is taken.
  bool Add(std::shared_ptr<const AnimatorController> controller, std::string_view source);

  /// The controller so named, or null.
  std::shared_ptr<const AnimatorController> Find(std::string_view name) const;
  std::vector<std::string> names() const;
  std::size_t size() const { return controllers_.size(); }
  /// Every problem found so far, in the order found.
  const std::vector<AssetError>& errors() const { return errors_; }

 private:
  void Record(std::vector<AssetError> found);

  struct Entry {
    std::shared_ptr<const AnimatorController> controller;
    std::string source;
  };
  std::map<std::string, Entry, std::less<>> controllers_;
  std::vector<AssetError> errors_;
};

}  // namespace gp
