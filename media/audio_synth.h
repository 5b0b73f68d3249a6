#pragma once
// The game's sounds without sound files: each clip made from its name when it is first needed
// (a bell rings, hits thump, voices call, music loops), or read from `assets/sounds/<name>.wav`
// when that file is there.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

inline constexpr int kMixRate = 48000;

/// One clip's samples, mono at kMixRate.
struct Pcm {
  std::vector<float> samples;
  /// Heard from where it plays (panned and fading with distance); music and the crowd's roar
  /// are heard the same everywhere.
  bool spatial = true;
  /// The samples repeat for as long as the clip plays (a music loop shorter than its track).
  bool repeats = false;
};

/// The sound for a clip called `name` of `seconds`; the same name always makes the same sound.
Pcm SynthesizeClip(std::string_view name, float seconds);

/// Reads a WAV file into mono samples at kMixRate; false with `error` set when it cannot.
bool LoadWav(const std::filesystem::path& file, Pcm& out, std::string& error);

}  // namespace gp
