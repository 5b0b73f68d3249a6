#pragma once
// Where the game's data lives (animation controllers, settings, texts). The program sets it once,
// before the first scene is built; scene builders read their files below it.
#include <filesystem>

#include "platform/engine/engine.h"

namespace gp {

class AssetRoot : public EngineSystem {
 public:
  /// The build's own assets directory: where a run looks unless told otherwise.
  static std::filesystem::path BuildDefault();

  explicit AssetRoot(Engine& engine) : EngineSystem(engine), dir_(BuildDefault()) {}

  const std::filesystem::path& dir() const { return dir_; }
  void SetDir(std::filesystem::path dir) { dir_ = std::move(dir); }

 private:
  std::filesystem::path dir_;
};

}  // namespace gp
