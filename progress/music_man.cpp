#include "progress/music_man.h"

#include <cstdint>

#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"

namespace grapplore {

void MusicMan::Reflect(gp::ClassInfo& c) {
  c.Field("ID", &MusicMan::ID);
}

void MusicMan::Awake() {
  AS = GetComponent<gp::AudioSource>();
  // Drawn from the run's seed and the match's scene load, not from the engine's generator: the
  // track is the same for the same run, and choosing it moves no draw of the fight.
  const std::uint64_t seed =
      engine().Random().seed() * 0x9E3779B97F4A7C15ull + engine().sceneLoadCount();
  gp::RandomGenerator draw(seed);
  ID = draw.RangeInclusive(0, static_cast<int>(MusicList.size()) - 1);
}

void MusicMan::Start() {
  gp::AudioSource* source = AS.Get();
  const gp::AudioClipPtr track =
      ID >= 0 && static_cast<std::size_t>(ID) < MusicList.size() ? MusicList[ID] : nullptr;
  if (!source || !track) {
    spdlog::warn("MusicMan on {}: no {} to play", gameObject().Path(),
                 source ? "track" : "audio source");
    return;
  }
  source->clip = track;
  // A source the "Music" setting keeps off plays its track when the panels switch it on.
  if (source->isActiveAndEnabled()) source->Play();
}

}  // namespace grapplore
