// The audio callback's work: one 10 ms buffer (480 stereo frames at 48 kHz) mixed from a match's
// worth of voices (the music, the crowd and effects going off), which must stay far below the
// buffer's own 10 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "media/audio_mixer.h"
#include "media/audio_synth.h"

namespace {

void BM_MixTenMillisecondBuffer(benchmark::State& state) {
  const int effects = static_cast<int>(state.range(0));
  static const gp::Pcm music = gp::SynthesizeClip("match_music", 150.f);
  static const gp::Pcm crowd = gp::SynthesizeClip("crowd_roar", 30.f);
  static const std::vector<gp::Pcm> hits = [] {
    std::vector<gp::Pcm> v;
    for (const char* n :
         {"hit_low_1", "block_1", "hard_hit_boom", "throw", "pain_cry", "starting_bell"})
      v.push_back(gp::SynthesizeClip(n, 2.f));
    return v;
  }();
  gp::Mixer mixer;
  gp::VoiceId id = 1;
  mixer.Play(id++, &music, 0.8f, {0, 0, 0}, true, 150.f);
  mixer.Play(id++, &crowd, 0.6f, {0, 0, 0}, true, 30.f);
  // Effects long enough to sound for the whole run, spread round the ring.
  for (int i = 0; i < effects; ++i)
    mixer.Play(id++, &hits[i % hits.size()], 1.f,
               {static_cast<float>(i % 5) - 2.f, 1.f, static_cast<float>(i / 5) - 2.f}, true, 1e6f);
  mixer.SetListener({{0.f, 2.6f, -6.5f}, {1.f, 0.f, 0.f}});
  std::vector<float> out(480 * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), 480);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.playing();
}
BENCHMARK(BM_MixTenMillisecondBuffer)->Arg(6)->Arg(22)->Arg(62)->Unit(benchmark::kMicrosecond);

}  // namespace
