// The window's sound: where a sound is heard from, the mixer's voices and commands, the clips
// made from their names, and a match heard through SDL's disk driver.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/scene_paths.h"
#include "media/audio_mixer.h"
#include "media/audio_synth.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/pre_fight.h"
#include "tests/support/test_ring.h"

namespace grapplore {
namespace {

using gp::Listener;
using gp::Mixer;
using gp::Pcm;

// A constant signal lets a test read the gain straight off any output sample: 0.5 played at volume
// 0.5 must give 0.25.
Pcm Constant(float value, int frames, bool spatial = false, bool repeats = false) {
  Pcm p;
  p.samples.assign(frames, value);
  p.spatial = spatial;
  p.repeats = repeats;
  return p;
}

// The output is interleaved stereo, with frame i at index 2i for the left ear and 2i + 1 for the
// right. The -9 filling lies far outside the signal, so samples Mix fails to write, silent ones
// included, stand out.
std::vector<float> MixOf(Mixer& m, int frames) {
  std::vector<float> out(frames * 2, -9.f);
  m.Mix(out.data(), frames);
  return out;
}

// The bounds count samples, not frames, so frame 480 of a stereo buffer starts at 960. The end is
// cut to the vector's size, and an empty range gives 0.
float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float p = 0.f;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

TEST(SpatialGains, ASoundIsPannedToItsSideAndFadesWithDistance) {
  // The second vector points to the listener's right, which is why +x is the right ear here and
  // the left one once it is reversed below.
  const Listener ear{{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}};
  struct Case {
    const char* name;
    gp::Vec3 at;
    bool spatial;
    float left, right;  // expected, within 0.02
  };
  // Panning keeps the sum of the squared gains: 1 and 1 straight ahead, 0 and the root of 2 at one
  // side, 2 in both cases. Distance then scales both ears, down to a floor of 0.2.
  const float r2 = std::sqrt(2.f);
  for (const Case& c : std::vector<Case>{
           {"ahead, near", {0.f, 0.f, 1.f}, true, 1.f, 1.f},
           {"hard right", {1.5f, 0.f, 0.f}, true, 0.f, r2},
           {"hard left", {-1.5f, 0.f, 0.f}, true, r2, 0.f},
           {"ahead, 12 m", {0.f, 0.f, 12.f}, true, 1.f / 2.2f, 1.f / 2.2f},
           {"very far stays audible", {0.f, 0.f, 500.f}, true, 0.2f, 0.2f},
           {"music is everywhere", {40.f, 0.f, 0.f}, false, 1.f, 1.f},
           {"on the listener", {0.f, 0.f, 0.f}, true, 1.f, 1.f},
       }) {
    SCOPED_TRACE(c.name);
    const auto g = gp::SpatialGains(ear, c.at, c.spatial);
    EXPECT_NEAR(g[0], c.left, 0.02f);
    EXPECT_NEAR(g[1], c.right, 0.02f);
  }
  // Turning the listener round swaps the ears.
  const auto turned = gp::SpatialGains({{0.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}}, {1.5f, 0.f, 0.f}, true);
  EXPECT_NEAR(turned[0], r2, 0.02f);
  EXPECT_NEAR(turned[1], 0.f, 0.02f);
}

TEST(Mixer, AVoicePlaysForItsClipsLengthThenFreesItself) {
  Mixer m;
  const Pcm pcm = Constant(0.5f, 48000);
  // The last argument is the clip's length in seconds and ends the voice, although the samples
  // would last a whole second. At 48000 frames a second, 0.01 s is 480 frames.
  ASSERT_TRUE(m.Play(1, &pcm, 0.5f, {}, false, 0.01f));  // 480 frames
  const auto out = MixOf(m, 960);
  EXPECT_NEAR(out[0], 0.25f, 1e-6f);
  // The right-hand sample of frame 479, the last one that sounds; from frame 480 on the buffer
  // must be silent.
  EXPECT_NEAR(out[479 * 2 + 1], 0.25f, 1e-6f);
  EXPECT_EQ(Peak(out, 480 * 2), 0.f);
  EXPECT_EQ(m.playing(), 0);
  // A clip longer than its samples goes quiet when they run out; one that repeats goes on.
  const Pcm shortPcm = Constant(0.5f, 100), loopPcm = Constant(0.5f, 100, false, true);
  // Both voices last 480 frames but have 100 samples each. At frame 50 they add up to about 1,
  // while at frame 300 the repeating one is left alone at 0.5.
  m.Play(2, &shortPcm, 1.f, {}, false, 0.01f);
  m.Play(3, &loopPcm, 1.f, {}, false, 0.01f);
  const auto both = MixOf(m, 480);
  EXPECT_NEAR(both[50 * 2], 1.f, 0.21f);    // both sound (the limiter bends the sum)
  EXPECT_NEAR(both[300 * 2], 0.5f, 1e-6f);  // only the repeating one
}

TEST(Mixer, StopPauseAndTheMasterVolumeTakeEffectAtTheNextBuffer) {
  Mixer m;
  const Pcm pcm = Constant(0.4f, 48000);
  // Commands are queued and applied by the next Mix, so every check in this test mixes a buffer
  // first.
  m.Play(7, &pcm, 1.f, {}, true, 1.f);
  EXPECT_NEAR(MixOf(m, 480)[0], 0.4f, 1e-6f);
  EXPECT_EQ(m.playing(), 1);
  m.Pause(7);
  EXPECT_EQ(Peak(MixOf(m, 480)), 0.f);
  // A paused voice is silent but keeps its place, so it still counts as playing; Stop is what
  // frees it.
  EXPECT_EQ(m.playing(), 1);
  m.Resume(7);
  EXPECT_NEAR(MixOf(m, 480)[0], 0.4f, 1e-6f);
  m.SetMasterVolume(0.f);
  EXPECT_EQ(Peak(MixOf(m, 480)), 0.f);
  m.SetMasterVolume(1.f);
  m.Stop(7);
  EXPECT_EQ(Peak(MixOf(m, 480)), 0.f);
  EXPECT_EQ(m.playing(), 0);
  // Commands for voices that are gone change nothing.
  m.Stop(7);
  m.Resume(99);
  EXPECT_EQ(Peak(MixOf(m, 480)), 0.f);
  // Bad input never reaches the callback.
  EXPECT_FALSE(m.Play(0, &pcm, 1.f, {}, false, 1.f));
  EXPECT_FALSE(m.Play(8, nullptr, 1.f, {}, false, 1.f));
  m.Play(9, &pcm, NAN, {}, false, 1.f);
  EXPECT_EQ(Peak(MixOf(m, 480)), 0.f);
}

TEST(Mixer, AFullQueueRefusesInsteadOfOverwritingAndAFullMixerDropsTheOldestEffect) {
  Mixer m;
  const Pcm pcm = Constant(0.01f, 48000);
  int accepted = 0;
  // Nothing is mixed in this loop, so the queue fills up. It holds one command fewer than kQueue,
  // as a ring does that keeps a slot free to tell full from empty. Ids start at 1 because 0 is
  // refused.
  for (int i = 0; i < Mixer::kQueue + 10; ++i) accepted += m.Play(i + 1, &pcm, 1.f, {}, false, 1.f);
  EXPECT_EQ(accepted, Mixer::kQueue - 1);
  // Mixing empties the queue into the voices. More plays were accepted than there are voices, so
  // the count stops at kVoices.
  MixOf(m, 10);
  EXPECT_EQ(m.playing(), Mixer::kVoices);
  // The drained queue accepts again. With every voice taken, an older one has to give way, and the
  // count stays at the limit.
  EXPECT_TRUE(m.Play(50000, &pcm, 1.f, {}, false, 1.f));
  MixOf(m, 10);
  EXPECT_EQ(m.playing(), Mixer::kVoices);
}

TEST(Mixer, TheListenerMovingRepansWhatIsPlaying) {
  Mixer m;
  const Pcm pcm = Constant(0.3f, 48000, true);
  m.SetListener({{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}});
  // Looped, so the same voice is still sounding in the second buffer. Hard right, 0.3 times the
  // root of 2 is about 0.42, just over the 0.4 checked for the loud ear.
  m.Play(1, &pcm, 1.f, {1.5f, 0.f, 0.f}, true, 1.f);
  auto out = MixOf(m, 10);
  EXPECT_LT(out[0], 0.01f);
  EXPECT_GT(out[1], 0.4f);
  m.SetListener({{0.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}});
  out = MixOf(m, 10);
  EXPECT_GT(out[0], 0.4f);
  EXPECT_LT(out[1], 0.01f);
}

TEST(AudioSynth, EveryClipTheGameNamesSoundsTheSameEachTime) {
  struct Case {
    const char* name;
    float seconds;
    bool spatial, repeats;
  };
  for (const Case& c : std::vector<Case>{{"starting_bell", 2.5f, true, false},
                                         {"hit_low_1", 0.35f, true, false},
                                         {"block_2", 0.3f, true, false},
                                         {"hard_hit_boom", 0.8f, true, false},
                                         {"pain_cry", 0.7f, true, false},
                                         {"throw", 0.9f, true, false},
                                         {"on_ground", 0.6f, true, false},
                                         {"fight_voice", 1.2f, true, false},
                                         {"you_win_voice", 1.6f, true, false},
                                         {"count_2", 0.6f, true, false},
                                         {"panel_pop", 0.4f, true, false},
                                         {"match_music", 150.f, false, true},
                                         {"menu_music", 120.f, false, true},
                                         {"crowd_cheer", 5.f, false, true},
                                         {"something_new", 0.5f, true, false}}) {
    SCOPED_TRACE(c.name);
    const Pcm a = gp::SynthesizeClip(c.name, c.seconds);
    // Made twice from the same name and length: the samples must match exactly, so any randomness
    // in a clip has to be repeatable.
    const Pcm b = gp::SynthesizeClip(c.name, c.seconds);
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.spatial, c.spatial);
    EXPECT_EQ(a.repeats, c.repeats);
    EXPECT_GT(Peak(a.samples), 0.1f);
    EXPECT_LE(Peak(a.samples), 0.61f);
    // At most the clip's length; a loop is a few seconds of it.
    EXPECT_LE(a.samples.size(), static_cast<std::size_t>(c.seconds * gp::kMixRate) + 1);
    // A loop's length is capped: match_music asks for 150 s but may hold at most 10 s of samples,
    // which the mixer then repeats.
    EXPECT_LE(a.samples.size(), static_cast<std::size_t>(10 * gp::kMixRate));
  }
  // The same length under two names must give different samples, so the name shapes the sound.
  EXPECT_NE(gp::SynthesizeClip("hit_low_1", 0.35f).samples,
            gp::SynthesizeClip("block_1", 0.35f).samples);
}

TEST(AudioSynth, AWavFileIsReadAndABrokenOneIsAClearError) {
  const auto dir = std::filesystem::temp_directory_path() / "grapplore_wav_test";
  std::filesystem::create_directories(dir);
  // 8-bit mono at 8 kHz, a square wave: converted to float mono at 48 kHz.
  std::vector<unsigned char> data(800);
  // Twenty samples at each level make a 200 Hz wave at 8 kHz. Unsigned 8-bit audio is centred on
  // 128, so 56 and 200 are 72 either way, or 0.56 of full scale, which the peak check above 0.5
  // relies on.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = (i / 20) % 2 ? 200 : 56;
  // Writes the low byte first, as WAV needs on any machine: 8000 is 0x1f40 and goes out as 40 1f
  // 00 00.
  auto le = [](std::ofstream& o, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  {
    // The inner scope closes the stream, so the whole file is on disk before LoadWav opens it.
    std::ofstream o(dir / "bell.wav", std::ios::binary);
    o << "RIFF";
    // The RIFF size leaves out its own eight-byte header: 4 bytes for WAVE, 24 for the format
    // chunk and 8 for the data header make 36, and with 800 samples 836.
    le(o, 36 + data.size(), 4);
    o << "WAVEfmt ";
    // The format chunk in order: 16 bytes long, PCM, one channel, 8000 samples and 8000 bytes a
    // second, one byte per frame, 8 bits per sample. The order and widths are fixed by the format.
    le(o, 16, 4);
    le(o, 1, 2);
    le(o, 1, 2);
    le(o, 8000, 4);
    le(o, 8000, 4);
    le(o, 1, 2);
    le(o, 8, 2);
    o << "data";
    le(o, data.size(), 4);
    o.write(reinterpret_cast<const char*>(data.data()), data.size());
  }
  { std::ofstream(dir / "broken.wav") << "not a wav"; }
  Pcm pcm;
  std::string error;
  ASSERT_TRUE(gp::LoadWav(dir / "bell.wav", pcm, error)) << error;
  // 800 samples at 8 kHz last 0.1 s, which is 4800 at 48 kHz; the margin allows for what the
  // conversion adds or drops at the ends.
  EXPECT_NEAR(static_cast<double>(pcm.samples.size()), 4800.0, 64.0);  // 0.1 s
  EXPECT_GT(Peak(pcm.samples), 0.5f);
  EXPECT_FALSE(gp::LoadWav(dir / "broken.wav", pcm, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(gp::LoadWav(dir / "missing.wav", pcm, error));

  // The backend takes the file over the synthesizer, and a broken file falls back to it.
  gp::test::Headless h;
  gp::SdlAudioBackend backend(h.engine(), dir);
  // The length comes from the file, 0.1 s, and not from the 2 s asked for.
  EXPECT_NEAR(static_cast<double>(backend.Samples("bell", 2.f).samples.size()), 4800.0, 64.0);
  EXPECT_EQ(backend.Samples("broken", 0.5f).samples, gp::SynthesizeClip("broken", 0.5f).samples);
  EXPECT_TRUE(h.log().Contains("broken.wav cannot be read"));
  std::filesystem::remove_all(dir);
}

// ---- a match through SDL's disk driver, which writes what the device would play to a file

class DiskAudio : public ::testing::Test {
 protected:
  // SDL reads these variables when its audio starts, so they must be set before InstallSdlAudio.
  // The process id in the file name keeps test processes that run side by side from writing to the
  // same file.
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() /
            ("grapplore_disk_audio_" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  // Clears the variables, so that later tests in this process do not pick up the disk driver.
  void TearDown() override {
    std::filesystem::remove(file_);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // Reads the raw file as interleaved floats. A missing file gives an empty vector, and odd bytes
  // at the end are dropped by the division.
  std::vector<float> Written() {
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
  }
  // Plays a match up to the bell and a little of the fight, letting the device run in real time.
  std::vector<float> PlayMatch(const std::string& sound, const std::string& music) {
    {
      test::TestRing ring(test::ManagerMatch());
      keys::Sound.Set(ring.store(), sound);
      keys::Music.Set(ring.store(), music);
      gp::SdlAudioBackend* mixer = gp::InstallSdlAudio(ring.engine());
      EXPECT_NE(mixer, nullptr);
      // ASSERT macros need a function returning void, so the check above is an EXPECT and this
      // line leaves by hand. The empty result then fails the caller's size check.
      if (!mixer) return {};
      ring.StartRound();
      // The device runs on its own thread in real time. Thirty sleeps of 10 ms give it at least
      // 0.3 s, whereas stepping alone would be over before much was played.
      for (int i = 0; i < 30; ++i) {
        mixer->UpdateListener();
        ring.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    // Read after the inner scope has destroyed the ring, and the audio device with it, so the file
    // is complete.
    return Written();
  }
  std::filesystem::path file_;
};

TEST_F(DiskAudio, AMatchIsHeardAndSoundOffIsSilent) {
  const std::vector<float> on = PlayMatch("On", "On");
  ASSERT_GT(on.size(), 48000u / 10);  // the device ran for a while
  EXPECT_GT(Peak(on), 0.1f);
  // The root mean square needs sound over the whole stretch; a single click could pass the peak
  // check but not this one.
  double energy = 0;
  for (float v : on) energy += static_cast<double>(v) * v;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(on.size())), 0.01);

  // The driver starts the file anew for this run. Leftover samples from the first match would
  // break the check for exact silence.
  const std::vector<float> off = PlayMatch("Off", "Off");
  ASSERT_GT(off.size(), 48000u / 10);
  EXPECT_EQ(Peak(off), 0.f);
}

// What a listener heard of a match played from the match scene's start into the fight.
struct HeardMatch {
  std::vector<float> device;                // everything the device played
  std::int64_t music = 0, effects = 0;      // the mixer's frames of each bus that sounded
  int trackStarts = 0, trackHeard = 0;      // the match music
  int fighterSounds = 0, fighterHeard = 0;  // the fighters' swings and cries
  int bells = 0, bellsHeard = 0;
};

TEST_F(DiskAudio, EachSwitchSilencesItsOwnSourcesAndOnlyThoseInAScriptedMatch) {
  // Plays one whole match with the given switches and gathers three views of it: the mixer's
  // frames per bus, its counts per clip, and the file the device wrote. Leaving early returns
  // empty device data, which stops the test at its first ASSERT.
  const auto play = [this](const char* music, const char* sound) {
    HeardMatch out;
    {
      test::PreFightScreens screens(0, 0, 5);
      gp::test::Headless& h = screens.h;
      gp::Engine& e = h.engine();
      keys::Music.Set(e.Prefs(), music);
      keys::Sound.Set(e.Prefs(), sound);
      gp::SdlAudioBackend* mixer = gp::InstallSdlAudio(e);
      EXPECT_NE(mixer, nullptr);
      if (!mixer) return out;
      if (!test::ReachTheRing(h)) return out;
      // Into the fight at about three times the device's pace, jabbing as a thumb on the punch
      // button would, so swings, hits and cries come from both sides.
      auto& input = e.GetSystem<gp::Input>();
      // 720 frames are 12 s of game time, played in at least 3.6 s of real time.
      for (int frame = 0; frame < 720; ++frame) {
        // One jab every 24 frames, pressed at frame 0 and let go at frame 4, makes thirty in all.
        // The button is looked up for each event, and the event is skipped when it is not there or
        // has no canvas rectangle.
        if (frame % 24 == 0 || frame % 24 == 4) {
          gp::GameObject* punch = e.Find(paths::kPunch);
          if (punch)
            if (auto rect = gp::CanvasRectOf(*punch))
              input.PushPointer(frame % 24 == 0 ? gp::PointerPhase::Down : gp::PointerPhase::Up,
                                rect->Center());
        }
        mixer->UpdateListener();
        h.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      // Copied while the engine is alive; the mixer belongs to it and goes at the end of this
      // scope.
      out.music = mixer->mixer().heardFrames(gp::AudioBus::Music);
      out.effects = mixer->mixer().heardFrames(gp::AudioBus::Effects);
      for (const auto& [clip, kind] :
           std::vector<std::pair<std::string, int>>{{"match_music_1", 0},
                                                    {"match_music_2", 0},
                                                    {"match_music_3", 0},
                                                    {"swish", 1},
                                                    {"swash", 1},
                                                    {"pain_1", 1},
                                                    {"pain_2", 1},
                                                    {"pain_3", 1},
                                                    {"starting_bell", 2}}) {
        // References to the totals for this kind, so that clips of the same kind add up: three
        // tracks into one count, five swing and cry sounds into another.
        int& all = kind == 0 ? out.trackStarts : kind == 1 ? out.fighterSounds : out.bells;
        int& heard = kind == 0 ? out.trackHeard : kind == 1 ? out.fighterHeard : out.bellsHeard;
        all += mixer->Count(clip);
        heard += mixer->CountHeard(clip);
      }
    }
    out.device = Written();
    return out;
  };
  struct Case {
    const char *music, *sound;
  };
  // All four settings of the two switches, so a switch that also silences the other bus shows up
  // in the mixed rows.
  for (const Case& c :
       std::vector<Case>{{"On", "On"}, {"On", "Off"}, {"Off", "On"}, {"Off", "Off"}}) {
    SCOPED_TRACE(testing::Message() << "Music " << c.music << ", Sound " << c.sound);
    const bool musicOn = std::string(c.music) == "On", soundOn = std::string(c.sound) == "On";
    const HeardMatch m = play(c.music, c.sound);
    ASSERT_GT(m.device.size(), 48000u) << "the device ran for a while";
    EXPECT_EQ(m.music > 0, musicOn);
    EXPECT_EQ(m.effects > 0, soundOn);
    EXPECT_EQ(Peak(m.device) > 0.f, musicOn || soundOn);
    // The match music plays only with music on; the fighters' own sounds are played either
    // way (their clips call them) and heard only with sound on.
    EXPECT_EQ(m.trackStarts, musicOn ? 1 : 0);
    EXPECT_EQ(m.trackHeard, m.trackStarts);
    EXPECT_GT(m.fighterSounds, 0);
    EXPECT_EQ(m.fighterHeard, soundOn ? m.fighterSounds : 0);
    EXPECT_EQ(m.bellsHeard, soundOn ? 1 : 0);
  }
}

TEST_F(DiskAudio, ADeviceThatCannotOpenLeavesTheRecorderWithOneLogLine) {
  // Replaces the driver chosen in SetUp; TearDown clears the variable either way.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  gp::test::Headless h;
  EXPECT_EQ(gp::InstallSdlAudio(h.engine()), nullptr);
  EXPECT_EQ(h.log().Count("Audio: no sound device"), 1);
  gp::AudioSystem& audio = h.engine().GetSystem<gp::AudioSystem>();
  ASSERT_NE(audio.recorder(), nullptr);
  // Without a device, installing returns null and the engine keeps the recorder it had, so game
  // code can go on playing clips and tests can still count them.
  audio.PlayClipAtPoint(audio.Clip("bell", 1.f), {});
  EXPECT_EQ(audio.recorder()->Count("bell"), 1);
}

TEST_F(DiskAudio, TheMixerRecordsWhatItPlaysAsTheHeadlessRecorderDoes) {
  gp::test::Headless h;
  gp::SdlAudioBackend* mixer = gp::InstallSdlAudio(h.engine());
  ASSERT_NE(mixer, nullptr);
  gp::AudioSystem& audio = h.engine().GetSystem<gp::AudioSystem>();
  // The installed mixer is itself the recorder, so counts and lookups work as they do without a
  // device.
  ASSERT_EQ(audio.recorder(), mixer);
  const gp::VoiceId v = audio.PlayClipAtPoint(audio.Clip("hit_low_1", 0.3f), {1.f, 0.f, 0.f});
  audio.backend().Stop(v);
  ASSERT_EQ(audio.recorder()->Count("hit_low_1"), 1);
  // Stopping marks the entry and does not remove it, so the clip is still counted and can be found
  // by its voice id.
  EXPECT_TRUE(audio.recorder()->Find(v)->stopped);
  // The clips the engine knows are made ahead, once each.
  audio.Clip("starting_bell", 2.f);
  // The bell was asked for but not played, and this call is where it gets made. With hit_low_1
  // that makes two clips.
  mixer->UpdateListener();
  EXPECT_EQ(mixer->clipsMade(), 2);
}

}  // namespace
}  // namespace grapplore
