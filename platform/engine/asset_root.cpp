/*
 * Supplies the default assets directory from a path generated at build time.
 */
#include "platform/engine/asset_root.h"

#include <generated/build_paths.h>

namespace gp {

std::filesystem::path AssetRoot::BuildDefault() {
  return GRAPPLORE_ASSETS_DIR;
}

}  // namespace gp
