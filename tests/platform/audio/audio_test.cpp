/*
 * Checks the audio system through the playbacks it hands to its backend. Most tests build a Stage,
 * whose source plays, pauses or stops while the engine steps frames, and then compare the source's
 * own state with the recorder's entries. An entry marks a sound as stopped only when it was cut
 * off, not when it ran out, and several tests depend on that difference. The recorder is also
 * tested alone, and one test puts a mock in its place to check the calls and handles themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

using ::testing::_;
using ::testing::Field;
using ::testing::Return;

// Frames in one second of engine time; the headless engine steps 1/60 s, so 29 frames put a clip
// at 29/60 s.
constexpr int kSecond = 60;

// A scene with one source on "Ring/Speaker" and the audio system's recorder at hand.
struct Stage {
  // Declared first, so the engine exists before the constructor loads the scene and is destroyed
  // last. The raw pointers below refer to objects that belong to it.
  Headless h;
  GameObject* ring = nullptr;
  GameObject* speaker = nullptr;
  AudioSource* source = nullptr;

  explicit Stage(const std::function<void(AudioSystem&, AudioSource&)>& setup = {}) {
    h.LoadScene("S", [&](Engine& e) {
      ring = e.CreateObject("Ring");
      speaker = e.CreateObject("Speaker", ring);
      speaker->transform().SetPosition({1, 2, 3});
      source = speaker->AddComponent<AudioSource>();
      // Set while the scene is still loading, before play-on-awake takes effect, so a plain Stage
      // starts silent. The setup callback runs after this and can turn it back on.
      source->playOnAwake = false;
      if (setup) setup(audio(), *source);
    });
  }
  AudioSystem& audio() { return h.engine().GetSystem<AudioSystem>(); }
  // Usable only while the recorder is the backend: audio().recorder() is null once another one is
  // installed, and this would dereference it.
  RecordingAudioBackend& recorder() { return *audio().recorder(); }
  AudioClipPtr Clip(const char* name, float length) { return audio().Clip(name, length); }
};

// With room for three, the five plays leave bell, kick and bell, and two are dropped.
// Count("bell") still says 3, from a tally kept apart from the entries, while Plays("bell") sees
// only the 2 that are kept.
TEST(AudioRecorder, KeepsTheLatestSoundsAndCountsEveryOne) {
  RecordingAudioBackend r;
  r.SetCapacity(3);
  auto play = [&r](const char* clip) {
    AudioPlayback p;
    p.clip = clip;
    return r.Play(p);
  };
  std::vector<VoiceId> voices;
  for (const char* clip : {"bell", "punch", "bell", "kick", "bell"}) voices.push_back(play(clip));
  ASSERT_EQ(r.entries().size(), 3u);
  EXPECT_EQ(r.entries().front().playback.clip, "bell") << "the third sound is the oldest kept";
  EXPECT_EQ(r.dropped(), 2u);
  EXPECT_EQ(r.Count("bell"), 3) << "counts cover the sounds let go";
  EXPECT_EQ(r.Plays("bell").size(), 2u);
  EXPECT_EQ(r.Find(voices[0]), nullptr);
  r.Stop(voices[0]);  // a voice no longer kept is ignored
  r.Stop(voices[4]);
  EXPECT_TRUE(r.Find(voices[4])->stopped);
  EXPECT_NE(play("bell"), voices[4]) << "handles never repeat";

  // A capacity of 0 is raised to 1, and lowering it drops the older entries at once instead of at
  // the next play.
  r.SetCapacity(0);
  EXPECT_EQ(r.capacity(), 1u);
  EXPECT_EQ(r.entries().size(), 1u);
  // Clearing resets the tallies as well as the entries, which lets a test count afresh from here.
  r.Clear();
  EXPECT_EQ(r.Count("bell"), 0);
  EXPECT_TRUE(r.entries().empty());
}

TEST(Audio, PlayRecordsWhatWhereHowLoudAndWhen) {
  Stage s;
  s.source->clip = s.Clip("bell", 2.5f);
  s.source->volume = 0.6f;
  // Moves the clock off zero, so that a recorded time left at its default could not match the
  // engine's.
  s.h.StepFrames(30);
  s.source->Play();
  ASSERT_EQ(s.recorder().entries().size(), 1u);
  const AudioPlayback& p = s.recorder().entries()[0].playback;
  EXPECT_EQ(p.clip, "bell");
  EXPECT_FLOAT_EQ(p.clipLength, 2.5f);
  EXPECT_EQ(p.source, "Ring/Speaker");
  EXPECT_EQ(p.position, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(p.volume, 0.6f);
  EXPECT_DOUBLE_EQ(p.time, s.h.engine().Time().time());
  EXPECT_GT(p.time, 0.0);
  EXPECT_FALSE(p.oneShot);
  EXPECT_FALSE(p.loop);
  EXPECT_TRUE(s.source->isPlaying());
  EXPECT_EQ(s.recorder().Transcript()[0]["source"], "Ring/Speaker");
}

// The 0.5 s clip is still playing after 29 frames and reaches its end on the 30th. After 186 more,
// 216 frames or 3.6 s have passed: the loop has made seven laps and stands at 3.6 - 3.5 = 0.1 s,
// while the single play stays at its full length of 0.5 s.
TEST(Audio, AClipPlaysForItsLengthThenStopsUnlessItLoops) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    Stage s;
    s.source->clip = s.Clip("crowd", 0.5f);
    s.source->loop = loop;
    s.source->Play();
    s.h.StepFrames(kSecond / 2 - 1);
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NEAR(s.source->time(), 29.0 / 60.0, 1e-5);
    s.h.StepFrames(1);
    EXPECT_EQ(s.source->isPlaying(), loop);
    s.h.StepFrames(3 * kSecond + 6);
    EXPECT_EQ(s.source->isPlaying(), loop);
    EXPECT_NEAR(s.source->time(), loop ? 0.1f : 0.5f, 1e-4f);
    EXPECT_EQ(s.recorder().entries().size(), 1u) << "a loop is one playback, not one per lap";
  }
}

TEST(Audio, ClipsRunOnRealTimeSoAPausedGameDoesNotHoldThem) {
  Stage s;
  s.source->clip = s.Clip("music", 1.f);
  // Scaled time stands still from here, so the 1 s clip can end within these 60 frames only if it
  // follows real time.
  s.h.engine().Time().SetTimeScale(0.f);
  s.source->Play();
  s.h.StepFrames(kSecond);
  EXPECT_FALSE(s.source->isPlaying());
}

TEST(Audio, WhatSilencesASource) {
  struct Case {
    const char* name;
    std::function<void(Stage&)> act;
  };
  const std::vector<Case> cases = {
      {"Stop", [](Stage& s) { s.source->Stop(); }},
      {"disabling the source", [](Stage& s) { s.source->SetEnabled(false); }},
      {"deactivating its object", [](Stage& s) { s.speaker->SetActive(false); }},
      {"deactivating a parent", [](Stage& s) { s.ring->SetActive(false); }},
      {"destroying the object", [](Stage& s) { s.h.engine().Destroy(s.speaker); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    // Both sounds last far longer than the frames run here, so neither can end by itself and
    // silence has to come from the act.
    s.source->clip = s.Clip("music", 100.f);
    s.source->loop = true;
    s.source->Play();
    s.source->PlayOneShot(s.Clip("cheer", 100.f));
    s.h.StepFrames(10);
    // Taken before the act, because one case destroys the object. The raw pointer could not tell
    // that the source is gone, while the Ref turns false and the checks on it are skipped.
    Ref<AudioSource> ref(s.source);
    c.act(s);
    s.h.StepFrames(1);
    if (ref) {
      EXPECT_FALSE(ref->isPlaying());
      EXPECT_EQ(ref->oneShotsPlaying(), 0);
    }
    // The recorder outlives the source, so this covers the destroyed object too: both the clip and
    // the one-shot must have been stopped at the backend.
    for (const auto& e : s.recorder().entries()) EXPECT_TRUE(e.stopped) << e.playback.clip;
  }
}

TEST(Audio, PlayIsRefusedWithAWarningWhenItCannotSound) {
  Stage s;
  s.source->Play();
  EXPECT_EQ(s.h.log().Count("play without a clip", spdlog::level::warn), 1);
  s.source->clip = s.Clip("bell", 1.f);
  s.source->SetEnabled(false);
  s.source->Play();
  s.source->PlayOneShot(s.source->clip);
  // One warning from Play and one from PlayOneShot, which are refused separately.
  EXPECT_EQ(s.h.log().Count("while the source is disabled", spdlog::level::warn), 2);
  s.source->SetEnabled(true);
  s.source->PlayOneShot(nullptr);
  // None of the four attempts reached the backend. Enabling the source again added nothing either,
  // as playOnAwake is off in a plain Stage.
  EXPECT_EQ(s.recorder().entries().size(), 0u);
  EXPECT_FALSE(s.source->isPlaying());
}

TEST(Audio, PlayOnAwakePlaysEachTimeTheSourceIsSwitchedOn) {
  Stage s([](AudioSystem& audio, AudioSource& src) {
    src.clip = audio.Clip("menu", 30.f);
    src.playOnAwake = true;
  });
  // Checked before any frame is stepped: loading the scene is enough to start the sound.
  EXPECT_EQ(s.recorder().Count("menu"), 1);
  EXPECT_TRUE(s.source->isPlaying());
  s.source->SetEnabled(false);
  s.source->SetEnabled(true);
  EXPECT_EQ(s.recorder().Count("menu"), 2);
  // The flag is read at each switch-on, so clearing it now keeps the later activation silent. The
  // deactivation before it has already ended the sound that was playing.
  s.source->playOnAwake = false;
  s.speaker->SetActive(false);
  s.speaker->SetActive(true);
  EXPECT_EQ(s.recorder().Count("menu"), 2);
  EXPECT_FALSE(s.source->isPlaying());
}

// Entry 0 is the first playback, cut off by the second Play; entry 1 is the restart, which is
// paused and resumed as the same voice. The 1 s clip would have ended after the first 60 frames
// had Play not started it over.
TEST(Audio, PlayingAgainRestartsThePauseHoldsTheClip) {
  Stage s;
  s.source->clip = s.Clip("intro", 1.f);
  s.source->Play();
  s.h.StepFrames(kSecond / 2);
  s.source->Play();
  EXPECT_TRUE(s.recorder().entries()[0].stopped);
  s.h.StepFrames(kSecond / 2);
  EXPECT_TRUE(s.source->isPlaying()) << "restarted half a second ago";
  s.source->Pause();
  EXPECT_FALSE(s.source->isPlaying());
  EXPECT_TRUE(s.recorder().entries()[1].paused);
  // Five seconds is far longer than what is left of the clip, so a clock that ran on during the
  // pause would have ended it.
  s.h.StepFrames(5 * kSecond);
  s.source->UnPause();
  EXPECT_TRUE(s.source->isPlaying());
  EXPECT_NEAR(s.source->time(), 0.5f, 1e-4f);
  s.h.StepFrames(kSecond / 2);
  EXPECT_FALSE(s.source->isPlaying());
  EXPECT_FALSE(s.recorder().entries()[1].stopped) << "it ended by itself";
}

TEST(Audio, OneShotsPlayAlongsideAndAtPoints) {
  Stage s;
  s.source->volume = 0.5f;
  s.source->clip = s.Clip("music", 60.f);
  s.source->Play();
  s.source->PlayOneShot(s.Clip("swish", 0.25f), 0.8f);
  EXPECT_TRUE(s.source->isPlaying());
  EXPECT_EQ(s.source->oneShotsPlaying(), 1);
  // Fifteen frames are exactly the 0.25 s of the swish, so the one-shot ends here while the music
  // plays on.
  s.h.StepFrames(kSecond / 4);
  EXPECT_EQ(s.source->oneShotsPlaying(), 0);

  AudioSource::PlayClipAtPoint(s.h.engine(), s.Clip("hit", 0.3f), {4, 0, -2}, 1.5f);
  // Without a clip there is nothing to play: the handle is 0, a warning is logged and no entry is
  // added, which is why three plays are expected below.
  EXPECT_EQ(AudioSource::PlayClipAtPoint(s.h.engine(), nullptr, {}, 1.f), 0u);

  const auto plays = s.recorder().Plays();
  ASSERT_EQ(plays.size(), 3u);
  struct Expect {
    const char* clip;
    bool oneShot;
    float volume;
    const char* source;
    Vec3 position;
  };
  // A one-shot's volume is the source's times its own scale, 0.5 * 0.8 = 0.4. The 1.5 asked for at
  // a point is limited to 1, and a sound played at a point has no source path.
  const Expect expected[] = {{"music", false, 0.5f, "Ring/Speaker", {1, 2, 3}},
                             {"swish", true, 0.4f, "Ring/Speaker", {1, 2, 3}},
                             {"hit", true, 1.f, "", {4, 0, -2}}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].clip);
    EXPECT_EQ(plays[i].clip, expected[i].clip);
    EXPECT_EQ(plays[i].oneShot, expected[i].oneShot);
    EXPECT_FLOAT_EQ(plays[i].volume, expected[i].volume);
    EXPECT_EQ(plays[i].source, expected[i].source);
    EXPECT_EQ(plays[i].position, expected[i].position);
  }
  EXPECT_EQ(s.h.log().Count("PlayClipAtPoint: no clip", spdlog::level::warn), 1);
}

TEST(Audio, TheLibraryKeepsOneClipPerName) {
  Stage s;
  AudioClipPtr bell = s.Clip("bell", 2.5f);
  EXPECT_EQ(s.Clip("bell", 2.5f), bell);
  EXPECT_EQ(s.audio().FindClip("bell"), bell);
  // The first length stands: asking for 9 s returns the existing clip and logs a warning. The
  // repeat with the same length logged none, so the count stays at 1.
  EXPECT_EQ(s.Clip("bell", 9.f), bell);
  EXPECT_FLOAT_EQ(bell->length, 2.5f);
  EXPECT_EQ(s.h.log().Count("already exists with length 2.5", spdlog::level::warn), 1);
  EXPECT_EQ(s.audio().FindClip("gong"), nullptr);
  // A negative length becomes 0 and the clip is still created, so the caller gets a usable
  // pointer.
  EXPECT_FLOAT_EQ(s.Clip("broken", -1.f)->length, 0.f);
  EXPECT_EQ(s.h.log().Count("length -1 is not usable", spdlog::level::warn), 1);
}

TEST(Audio, AnInstantiatedSourceHasTheSettingsButIsSilent) {
  Stage s;
  s.source->clip = s.Clip("music", 60.f);
  s.source->volume = 0.3f;
  s.source->Play();
  GameObject* copy = s.h.engine().Instantiate(*s.speaker);
  auto* cs = copy->GetComponent<AudioSource>();
  EXPECT_EQ(cs->clip, s.source->clip);
  EXPECT_FLOAT_EQ(cs->volume, 0.3f);
  EXPECT_FALSE(cs->isPlaying());
  // A copy that had also taken over the original's voice handle would silence the original here.
  cs->Stop();
  EXPECT_FALSE(s.recorder().entries()[0].stopped) << "the copy must not stop the original's sound";
}

class MockBackend : public AudioBackend {
 public:
  MOCK_METHOD(VoiceId, Play, (const AudioPlayback&), (override));
  MOCK_METHOD(void, Stop, (VoiceId), (override));
  MOCK_METHOD(void, Pause, (VoiceId), (override));
  MOCK_METHOD(void, Resume, (VoiceId), (override));
  MOCK_METHOD(void, SetBusMuted, (AudioBus, bool), (override));
};

TEST(Audio, AnotherBackendGetsTheSameCallsWithItsOwnHandles) {
  Stage s;
  auto backend = std::make_unique<MockBackend>();
  // Ownership moves into the audio system below; this reference stays good for as long as that
  // backend is installed.
  MockBackend& mock = *backend;
  // A new backend hears the switches as they stand: both buses on.
  EXPECT_CALL(mock, SetBusMuted(_, false)).Times(2);
  // The bus calls are made during this call, so their expectation has to be set before it.
  s.audio().SetBackend(std::move(backend));
  EXPECT_EQ(s.audio().recorder(), nullptr);
  s.source->clip = s.Clip("music", 60.f);
  // The backend picks the handle, and 77 has to come back in Pause, Resume and Stop. These
  // expectations fix how often each call is made, not their order, and a second Stop reaching the
  // mock would fail the test.
  EXPECT_CALL(mock, Play(Field(&AudioPlayback::clip, "music"))).WillOnce(Return(77));
  EXPECT_CALL(mock, Pause(77));
  EXPECT_CALL(mock, Resume(77));
  EXPECT_CALL(mock, Stop(77));
  s.source->Play();
  s.source->Pause();
  s.source->UnPause();
  s.source->Stop();
  s.source->Stop();  // already silent: nothing more to tell
}

TEST(Audio, ASwitchedOffBusIsMutedForEverySoundOnItWhoeverPlaysIt) {
  // The player's two switches as the game would hold them.
  bool musicOn = true, effectsOn = true;
  Stage s([&](AudioSystem& audio, AudioSource&) {
    // Keeps references to the two flags, which are declared before the Stage and so outlive the
    // audio system that calls this.
    audio.SetBusSwitch([&](AudioBus bus) { return bus == AudioBus::Music ? musicOn : effectsOn; });
  });
  GameObject* track = s.h.engine().CreateObject("Track", s.ring);
  auto* music = track->AddComponent<AudioSource>();
  music->bus = AudioBus::Music;
  music->playOnAwake = false;
  music->loop = true;
  music->clip = s.Clip("match_music", 60.f);
  s.source->clip = s.Clip("bell", 1.f);
  const AudioClipPtr hit = s.Clip("hit", 0.3f);

  struct Case {
    bool music, effects;
  };
  for (const Case& c :
       std::vector<Case>{{true, true}, {false, true}, {true, false}, {false, false}}) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << ", effects " << c.effects);
    musicOn = c.music;
    effectsOn = c.effects;
    // Makes the counts below belong to this case alone and puts the next sound, the music, at
    // index 0 of the transcript.
    s.recorder().Clear();
    // Flipped in the middle of a frame: the sounds started after it already obey it.
    music->Play();
    music->PlayOneShot(hit);  // a music source's one-shot is music too
    s.source->Play();
    s.audio().PlayClipAtPoint(hit, {});
    s.audio().PlayClipAtPoint(hit, {}, 1.f, AudioBus::Music);
    EXPECT_EQ(s.recorder().CountHeard("match_music"), c.music ? 1 : 0);
    EXPECT_EQ(s.recorder().CountHeard("bell"), c.effects ? 1 : 0);
    // Hit is played three times, twice on the music bus and once on effects, the default for a
    // sound at a point. With only music off, 1 of the 3 is heard.
    EXPECT_EQ(s.recorder().CountHeard("hit"), (c.music ? 2 : 0) + (c.effects ? 1 : 0));
    EXPECT_EQ(s.recorder().Count("hit"), 3) << "muted sounds still run, unheard";
    EXPECT_EQ(s.recorder().busMuted(AudioBus::Music), !c.music);
    EXPECT_EQ(s.recorder().busMuted(AudioBus::Effects), !c.effects);
    EXPECT_EQ(s.recorder().Transcript()[0]["bus"], "music");
    EXPECT_EQ(s.recorder().Transcript()[0]["muted"], !c.music);
  }

  // The switch is asked every frame: a bus switched back on is heard again without a new sound.
  musicOn = true;
  // The last case left both switches off. One frame picks up the change to music without a new
  // Play, and effects stays muted.
  s.h.StepFrames(1);
  EXPECT_FALSE(s.recorder().busMuted(AudioBus::Music));
  EXPECT_TRUE(s.audio().busOn(AudioBus::Music));
  EXPECT_FALSE(s.audio().busOn(AudioBus::Effects));
}

}  // namespace
}  // namespace gp::test
