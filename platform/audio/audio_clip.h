#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace gp {

/// Which of the player's two switches a sound answers to: music or the sound effects. A bus
/// that is off is not heard at all, whatever its sources do.
enum class AudioBus : std::uint8_t { Effects, Music };
inline constexpr int kAudioBuses = 2;
std::string_view AudioBusName(AudioBus bus);

/// A sound by name with its length. Clips are shared: one name, one clip (see AudioSystem).
struct AudioClip {
  std::string name;
  /// Seconds.
  float length = 0.f;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace gp
