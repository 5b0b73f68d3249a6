#pragma once
#include <memory>
#include <string>

namespace gp {

/// A sound by name with its length. Clips are shared: one name, one clip (see AudioSystem).
struct AudioClip {
  std::string name;
  /// Seconds.
  float length = 0.f;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace gp
