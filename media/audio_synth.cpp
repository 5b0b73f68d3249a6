/*
 * Makes a clip's samples either from its name or from a WAV file read and converted through SDL.
 * For a name, SynthesizeClip hashes it into a noise seed, sizes a zeroed buffer, and lets the
 * words found in the name choose a generator that writes into that buffer. Normalize runs last, so
 * the generators can pile up partials and layers without minding the level. The noise, filters and
 * phases live inside one call, so nothing carries over from one clip to the next.
 */
#include "media/audio_synth.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gp {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(kMixRate);

// FNV-1a over the bytes. The cast to unsigned char stops bytes above 127 from sign-extending, so a
// name hashes the same whether or not char is signed.
std::uint32_t Hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Noise that is the same for the same seed, so a clip sounds the same on every run.
class Noise {
 public:
  // The xorshift below would stay at zero forever once its state is zero, so a zero seed becomes
  // 1.
  explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1u) {}
  float operator()() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // Dividing by 2^31 maps the state to 0..2 and the subtraction centres it on zero: a state of
    // 2^31 gives 0.
    return static_cast<float>(s_) / 2147483648.f - 1.f;
  }

 private:
  std::uint32_t s_;
};

// A two-pole band-pass (the usual biquad), for formants and coloured noise.
class BandPass {
 public:
  BandPass(float freq, float q) { Tune(freq, q); }
  // Sets the coefficients and leaves the sample history alone, so a filter can be retuned while it
  // runs, as Whoosh does for each sample. The gain at the centre frequency is 1, and a higher q
  // narrows the band; q must not be zero.
  void Tune(float freq, float q) {
    const float w = 2.f * kPi * freq / kRate;
    const float alpha = std::sin(w) / (2.f * q);
    const float a0 = 1.f + alpha;
    b0_ = alpha / a0;
    a1_ = -2.f * std::cos(w) / a0;
    a2_ = (1.f - alpha) / a0;
  }
  float operator()(float x) {
    // This band-pass has no x1 term and its x2 coefficient is minus the first one, which is why
    // b0_ serves twice.
    const float y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float b0_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A case-sensitive substring search, so a short word also matches inside a longer one: "pick" is
// found in "pickup".
bool Has(std::string_view name, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (name.find(w) != std::string_view::npos) return true;
  return false;
}

// At least one frame, so a buffer sized with this is never empty. The result must fit an int,
// which is why SynthesizeClip checks and caps the length first.
int Frames(float seconds) {
  return std::max(1, static_cast<int>(seconds * kRate));
}

void Normalize(std::vector<float>& s, float peak) {
  float top = 0.f;
  for (float v : s) top = std::max(top, std::abs(v));
  // A silent buffer is left as it is, since scaling it would divide by zero.
  if (top > 1e-6f)
    for (float& v : s) v *= peak / top;
}

// Partials of a struck bell, each dying away at its own rate.
void Ding(std::vector<float>& out, int at, float base) {
  // Each row holds a multiple of the base frequency, a level and a decay rate per second; the
  // higher partials die sooner.
  static constexpr float kPartials[][3] = {{1.f, 1.f, 1.6f},
                                           {2.f, 0.6f, 2.2f},
                                           {2.76f, 0.45f, 3.5f},
                                           {5.4f, 0.25f, 6.f},
                                           {8.93f, 0.12f, 9.f}};
  // Rings on to the end of the buffer and adds to what is there, so a later strike overlaps the
  // tail of an earlier one. A start beyond the end adds nothing.
  for (int i = at; i < static_cast<int>(out.size()); ++i) {
    const float t = static_cast<float>(i - at) / kRate;
    float v = 0.f;
    for (const auto& p : kPartials)
      v += p[1] * std::exp(-p[2] * t) * std::sin(2.f * kPi * base * p[0] * t);
    out[i] += v;
  }
}

void Bell(std::vector<float>& out, float seconds) {
  // One strike for each 0.6 s, between one and four: 2 s gives three, starting about 0, 0.32 and
  // 0.64 s in.
  const int rings = std::clamp(static_cast<int>(seconds / 0.6f), 1, 4);
  for (int r = 0; r < rings; ++r) Ding(out, Frames(0.32f * r), 820.f);
}

// A body blow: a falling thump under a short crack of noise.
void Thump(std::vector<float>& out, Noise& n, float from, float to, float decay, float crack) {
  float phase = 0.f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float f = to + (from - to) * std::exp(-t * 18.f);
    // The pitch changes on the way, so the phase is summed step by step; multiplying the current
    // frequency by the time would bend the pitch wrongly.
    phase += 2.f * kPi * f / kRate;
    out[i] += std::exp(-t / decay) * std::sin(phase) + crack * std::exp(-t * 60.f) * n();
  }
}

void Whoosh(std::vector<float>& out, Noise& n) {
  BandPass bp(400.f, 1.2f);
  const float len = static_cast<float>(out.size()) / kRate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float x = t / len;
    // The centre climbs from 300 to 2500 Hz over the clip. The squared sine below starts and ends
    // at zero, so the sweep has no click at either edge.
    bp.Tune(300.f + 2200.f * x, 1.5f);
    out[i] += std::sin(kPi * x) * std::sin(kPi * x) * bp(n());
  }
}

// A shouted syllable: a buzzing voice through two vowel formants, pitch gliding.
void Syllable(std::vector<float>& out, int at, float seconds, float pitchFrom, float pitchTo,
              float f1, float f2, Noise& n) {
  BandPass a(f1, 6.f), b(f2, 8.f);
  float phase = 0.f;
  const int frames = Frames(seconds);
  // A syllable that runs past the buffer is cut off there.
  for (int i = 0; i < frames && at + i < static_cast<int>(out.size()); ++i) {
    const float x = static_cast<float>(i) / frames;
    const float f =
        pitchFrom + (pitchTo - pitchFrom) * x + 4.f * std::sin(2.f * kPi * 5.5f * x * seconds);
    phase += f / kRate;
    // Kept within 0..1, so that the next line can turn it straight into a sawtooth from -1 to 1.
    phase -= std::floor(phase);
    const float buzz = 2.f * phase - 1.f + 0.05f * n();
    // Fades in over the first twelfth and out over the last sixth: at x = 0.95 the envelope is
    // 0.3.
    const float env = std::min(1.f, x * 12.f) * std::min(1.f, (1.f - x) * 6.f);
    out[at + i] += env * (a(buzz) + 0.6f * b(buzz));
  }
}

void Voice(std::string_view name, std::vector<float>& out, Noise& n, float seconds) {
  if (Has(name, {"pain", "cry", "grunt"})) {
    Syllable(out, 0, std::min(seconds, 0.7f), 330.f, 170.f, 750.f, 1150.f, n);
    return;
  }
  // A called phrase: rising for a win, falling for a loss, two hard syllables for "fight".
  const bool win = Has(name, {"win"}), lose = Has(name, {"lose", "loose"});
  const int syllables = win || lose ? 3 : 2;
  // The extra half leaves room for the gaps of 0.08 s. With three syllables, 2 s would give 0.57
  // and is capped at 0.4, so they start about 0, 0.48 and 0.96 s in.
  const float each = std::min(0.4f, seconds / (syllables + 0.5f));
  for (int s = 0; s < syllables; ++s) {
    const float base = win ? 150.f + 30.f * s : lose ? 190.f - 25.f * s : 170.f;
    Syllable(out, Frames((each + 0.08f) * s), each, base * 1.15f, base, s % 2 ? 500.f : 720.f,
             s % 2 ? 1800.f : 1100.f, n);
  }
}

void Beep(std::vector<float>& out, float freq, float seconds) {
  const int frames = std::min(static_cast<int>(out.size()), Frames(seconds));
  for (int i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // A 5 ms attack avoids a click at the start, and the exponential then fades the tone.
    const float env = std::min(1.f, t * 200.f) * std::exp(-t * 8.f);
    out[i] += env * (std::sin(2.f * kPi * freq * t) + 0.3f * std::sin(4.f * kPi * freq * t));
  }
}

void Pop(std::vector<float>& out) {
  float phase = 0.f;
  const int frames = std::min(static_cast<int>(out.size()), Frames(0.14f));
  for (int i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / kRate;
    phase += 2.f * kPi * (500.f + 5000.f * t) / kRate;
    out[i] += std::exp(-t * 25.f) * std::sin(phase);
  }
}

// Four bars on a loop: kick, snare and hats, a bass line and a plucked arpeggio.
void Music(std::vector<float>& out, bool menu, Noise& n) {
  const float bpm = menu ? 96.f : 128.f;
  const float beat = 60.f / bpm;
  static constexpr float kRoots[4] = {0.f, -4.f, 3.f, -2.f};  // semitones: i - VI - III - VII
  const float key = menu ? 220.f : 164.81f;
  BandPass hat(8000.f, 2.f);
  const int frames = static_cast<int>(out.size());
  for (int i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float inBeat = std::fmod(t, beat);
    const int beatNo = static_cast<int>(t / beat);
    const int bar = (beatNo / 4) % 4;
    // Semitones become a frequency ratio: -4 gives 2^(-4/12), about 0.794, so a key of 220 Hz
    // drops to about 175 Hz.
    const float root = key * std::exp2(kRoots[bar] / 12.f);
    float v = 0.f;
    if (!menu || beatNo % 2 == 0)  // kick on every beat (every other one in the menu)
      v += 0.9f * std::exp(-inBeat * 14.f) *
           std::sin(2.f * kPi * (50.f + 90.f * std::exp(-inBeat * 30.f)) * inBeat);
    if (beatNo % 2 == 1) v += 0.35f * std::exp(-inBeat * 22.f) * n();  // snare
    const float half = std::fmod(t, beat / 2.f);
    v += 0.12f * std::exp(-half * 60.f) * hat(n());
    v += 0.35f * std::sin(2.f * kPi * root / 2.f * t) * (0.6f + 0.4f * std::exp(-inBeat * 4.f));
    static constexpr float kArp[4] = {0.f, 3.f, 7.f, 12.f};
    const float sixteenth = beat / 4.f;
    // Four sixteenths to a beat, so the arpeggio runs through its four notes once in each beat.
    const int step = static_cast<int>(t / sixteenth) % 4;
    const float inStep = std::fmod(t, sixteenth);
    const float note = root * std::exp2(kArp[step] / 12.f);
    v += 0.22f * std::exp(-inStep * 9.f) *
         (std::sin(2.f * kPi * note * t) + 0.3f * std::sin(4.f * kPi * note * t));
    out[i] = v;
  }
}

void Crowd(std::vector<float>& out, Noise& n, std::uint32_t seed) {
  BandPass low(500.f, 0.7f), mid(1400.f, 1.f);
  // The seed picks one of seven swell rates from 0.3 to 0.6 Hz, so crowd clips with different
  // names can surge differently.
  const float wobble = 0.3f + static_cast<float>(seed % 7) * 0.05f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float swell = 0.7f + 0.3f * std::sin(2.f * kPi * wobble * t);
    out[i] = swell * (low(n()) + 0.5f * mid(n()));
  }
}

void Chime(std::vector<float>& out, std::uint32_t seed) {
  const float base = 400.f + static_cast<float>(seed % 600);
  Beep(out, base, 0.25f);
  // Beep writes from the first sample, so the second note, a fifth higher, is made in its own
  // buffer and mixed in 0.09 s later.
  std::vector<float> second(out.size(), 0.f);
  Beep(second, base * 1.5f, 0.25f);
  const int delay = Frames(0.09f);
  for (int i = delay; i < static_cast<int>(out.size()); ++i) out[i] += 0.7f * second[i - delay];
}

}  // namespace

Pcm SynthesizeClip(std::string_view name, float seconds) {
  // NaN, infinite, zero and negative lengths become half a second here, before a length is cast to
  // a frame count.
  if (!std::isfinite(seconds) || seconds <= 0.f) seconds = 0.5f;
  const std::uint32_t seed = Hash(name);
  Noise n(seed);
  Pcm pcm;
  if (Has(name, {"music"})) {
    pcm.spatial = false;
    pcm.repeats = true;
    // The caps are exactly sixteen beats, 10 s at 96 bpm and 7.5 s at 128, so a full-length loop
    // comes round on a bar line. A shorter clip repeats from wherever it was cut.
    pcm.samples.assign(Frames(std::min(seconds, Has(name, {"menu"}) ? 10.f : 7.5f)), 0.f);
    Music(pcm.samples, Has(name, {"menu"}), n);
    Normalize(pcm.samples, 0.32f);
    return pcm;
  }
  if (Has(name, {"crowd", "cheer", "applause"})) {
    pcm.spatial = false;
    pcm.repeats = true;
    pcm.samples.assign(Frames(std::min(seconds, 4.f)), 0.f);
    Crowd(pcm.samples, n, seed);
    Normalize(pcm.samples, 0.2f);
    return pcm;
  }
  pcm.samples.assign(Frames(std::min(seconds, 4.f)), 0.f);
  std::vector<float>& s = pcm.samples;
  // The first match wins, so the order of the branches matters: a name with both "fall" and "hit"
  // gets the heavier ground thump, and one with "hit" and "voice" gets a blow.
  if (Has(name, {"bell"})) {
    Bell(s, seconds);
  } else if (Has(name, {"count"})) {
    const char last = name.empty() ? '1' : name.back();
    // The last character sets the pitch: '1' gives 770 Hz, '2' 880 and '3' 990. A name ending in
    // "count" gives 660, because 't' - '0' is 68, a multiple of 4.
    Beep(s, 660.f + 110.f * static_cast<float>((last - '0') % 4), 0.3f);
  } else if (Has(name, {"pop", "click", "button"})) {
    Pop(s);
  } else if (Has(name, {"boom"})) {
    Thump(s, n, 90.f, 38.f, 0.35f, 0.6f);
  } else if (Has(name, {"block"})) {
    Thump(s, n, 420.f, 300.f, 0.03f, 0.8f);
  } else if (Has(name, {"ground", "slam", "thud", "fall", "table", "stair", "chair"})) {
    Thump(s, n, 110.f, 45.f, 0.18f, 0.9f);
  } else if (Has(name, {"hit", "punch", "kick", "hammer", "slap"})) {
    Thump(s, n, 160.f, 70.f, 0.07f, 0.7f);
  } else if (Has(name, {"throw", "swish", "swash", "whoosh", "swing", "getup", "pick"})) {
    Whoosh(s, n);
  } else if (Has(name, {"voice", "pain", "cry", "grunt", "taunt"})) {
    Voice(name, s, n, seconds);
  } else {
    Chime(s, seed);
  }
  Normalize(s, 0.6f);
  return pcm;
}

bool LoadWav(const std::filesystem::path& file, Pcm& out, std::string& error) {
  SDL_AudioSpec fileFormat;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &fileFormat, &data, &bytes)) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq, AUDIO_F32SYS,
                        1, kMixRate) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(data);
    return false;
  }
  // SDL converts in place and may need len_mult times the source size on the way, so the buffer is
  // made that large before the bytes are copied in.
  std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * std::max(1, cvt.len_mult));
  std::copy(data, data + bytes, buffer.begin());
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return false;
  }
  // len_cvt is filled in by the conversion, so when none was needed the source length counts.
  // `out` is written only here, after the last step that can fail, and its flags are left as the
  // caller set them.
  const int converted = cvt.needed ? cvt.len_cvt : static_cast<int>(bytes);
  const float* f = reinterpret_cast<const float*>(buffer.data());
  out.samples.assign(f, f + converted / static_cast<int>(sizeof(float)));
  return true;
}

}  // namespace gp
