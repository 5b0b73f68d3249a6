// A fighter's own sounds: the game's fighter clips call the sound component at their moments
// (the swing of a punch and a kick, a cry after each hit and fall, the grunt of getting up), on
// the game clock, at the fighter's place, each only while its kind is switched on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/audio_control.h"
#include "platform/animation/animation_library.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/asset_root.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

constexpr gp::Vec3 kFighterAt{1.f, 0.3f, 2.f};

// One fighter body on the game's controller with its sound component, and nothing else, so the
// only sounds are the clips'.
struct SoundingFighter {
  gp::test::Headless h;
  gp::Animator* anim = nullptr;
  AudioControl* sounds = nullptr;
  ControllerPtr controller;

  SoundingFighter(bool movement, bool weapons, bool pains) {
    auto& library = h.engine().GetSystem<gp::AnimationLibrary>();
    library.LoadDirectory(h.engine().GetSystem<gp::AssetRoot>().dir() / "animation");
    controller = library.Find("fighter_single");
    EXPECT_NE(controller, nullptr);
    h.LoadScene("Ring", [&](gp::Engine& e) {
      gp::GameObject* f = e.CreateObject("Fighter");
      f->transform().SetPosition(kFighterAt);
      anim = f->AddComponent<gp::Animator>();
      anim->SetController(controller);
      anim->SetApplyRootMotion(false);
      sounds = f->AddComponent<AudioControl>();
      gp::AudioSystem& audio = e.GetSystem<gp::AudioSystem>();
      sounds->MovementSounds = movement;
      sounds->WeaponSounds = weapons;
      sounds->PainSounds = pains;
      sounds->getupSFX = audio.Clip("get_up_grunt", 0.6f);
      sounds->swishSFX = audio.Clip("swish", 0.3f);
      sounds->swashSFX = audio.Clip("swash", 0.35f);
      sounds->pain1 = audio.Clip("pain_1", 0.45f);
      sounds->pain2 = audio.Clip("pain_2", 0.5f);
      sounds->pain3 = audio.Clip("pain_3", 0.7f);
    });
  }
  gp::RecordingAudioBackend& recorder() {
    return *h.engine().GetSystem<gp::AudioSystem>().recorder();
  }
  double Now() { return h.engine().Time().time(); }
  // Clip seconds of the `method` event in `state`, as the controller holds it.
  float EventTime(const std::string& state, const std::string& method) {
    const int s = controller->FindState(state);
    EXPECT_GE(s, 0) << state;
    if (s < 0) return -1.f;
    for (const gp::AnimationEvent& e : controller->states[s].events)
      if (e.method == method) return e.time;
    ADD_FAILURE() << state << " has no " << method << " event";
    return -1.f;
  }
};

struct Moment {
  std::string state;   // the state whose clip calls
  std::string method;  // the call
  std::string clip;    // what plays
  float volume;
};

// How each move is started, and the calls it makes on the way, in order.
struct Move {
  const char* name;
  std::function<void(gp::Animator&)> start;
  std::vector<Moment> moments;
  enum Kind { Weapon, Pain, PainThenGetUp } kind;
};

std::vector<Move> Moves() {
  std::vector<Move> out;
  for (int style = 0; style < 5; ++style) {
    for (const char* kind : {"Punch", "Kick"}) {
      const bool punch = std::string(kind) == "Punch";
      out.push_back({punch ? "punch" : "kick",
                     [style, kind](gp::Animator& a) {
                       a.SetFloat("Style", static_cast<float>(style));
                       a.SetBool(kind, true);
                     },
                     {{std::string(kind) + std::to_string(style), punch ? "SwishSFX" : "SwashSFX",
                       punch ? "swish" : "swash", 0.8f}},
                     Move::Weapon});
    }
  }
  const char* cries[3] = {"pain_1", "pain_2", "pain_3"};
  for (int id = 0; id < 3; ++id)
    out.push_back(
        {"hit",
         [id](gp::Animator& a) {
           a.SetFloat("HitID", static_cast<float>(id));
           a.SetTrigger("Hit");
         },
         {{"Hit" + std::to_string(id), "PainSFX" + std::to_string(id + 1), cries[id], 1.f}},
         Move::Pain});
  // A knock-down cries out as it falls and grunts getting up, prone or on its back.
  for (int id : {3, 4})
    out.push_back({"fall",
                   [id](gp::Animator& a) {
                     a.SetFloat("HitID", static_cast<float>(id));
                     a.SetTrigger("Hit");
                   },
                   {{"Fall", "PainSFX3", "pain_3", 1.f},
                    {id == 4 ? "GetUpSupine" : "GetUpProne", "GetUpSFX", "get_up_grunt", 0.8f}},
                   Move::PainThenGetUp});
  return out;
}

TEST(AudioControl, TheFightersClipsCallTheirSoundsAtTheClipsTimesOnTheGameClock) {
  for (const float timeScale : {1.f, 0.5f}) {
    for (const Move& move : Moves()) {
      SCOPED_TRACE(testing::Message()
                   << move.moments.front().state << " at time scale " << timeScale);
      SoundingFighter f(true, true, true);
      f.h.engine().Time().SetTimeScale(timeScale);
      f.h.StepFrames(2);
      f.recorder().Clear();
      move.start(*f.anim);
      double stateStart = -1;
      std::size_t next = 0;
      // Watch each state the move passes through begin, and its sound come.
      ASSERT_TRUE(f.h.StepUntil(
          [&] {
            if (next == move.moments.size()) return true;
            const Moment& m = move.moments[next];
            if (stateStart < 0 && (f.anim->GetCurrentAnimatorStateInfo(0).IsName(m.state) ||
                                   f.anim->GetNextAnimatorStateInfo(0).IsName(m.state)))
              stateStart = f.Now() - f.h.frameSeconds() * timeScale;
            if (f.recorder().Count(m.clip) > 0) {
              EXPECT_GE(stateStart, 0) << m.clip << " came before " << m.state << " began";
              const gp::AudioPlayback p = f.recorder().Plays(m.clip).front();
              const double due = stateStart + f.EventTime(m.state, m.method);
              // Within the frame that passes the clip's moment, in game seconds.
              const double frame = f.h.frameSeconds() * timeScale;
              EXPECT_GE(p.time, due - 1e-6) << m.method;
              EXPECT_LE(p.time, due + frame + 1e-6) << m.method;
              EXPECT_FLOAT_EQ(p.volume, m.volume);
              EXPECT_EQ(p.position, kFighterAt);
              EXPECT_TRUE(p.oneShot);
              EXPECT_EQ(p.bus, gp::AudioBus::Effects);
              f.anim->SetBool("Punch", false);
              f.anim->SetBool("Kick", false);
              stateStart = -1;
              ++next;
            }
            return false;
          },
          10.0))
          << "only " << next << " of the move's sounds came";
      // Each sound once: a clip's event fires once each time the clip passes it.
      f.h.StepFrames(60);
      for (const Moment& m : move.moments) EXPECT_EQ(f.recorder().Count(m.clip), 1) << m.clip;
    }
  }
}

TEST(AudioControl, EachKindOfSoundPlaysOnlyWhileItsSwitchIsOn) {
  struct Case {
    bool movement, weapons, pains;
  };
  for (const Case& c : std::vector<Case>{{true, false, false},
                                         {false, true, false},
                                         {false, false, true},
                                         {false, false, false}}) {
    SCOPED_TRACE(testing::Message() << "movement " << c.movement << ", weapons " << c.weapons
                                    << ", pains " << c.pains);
    SoundingFighter f(c.movement, c.weapons, c.pains);
    // Straight from the table of calls the clips make, so the flags are what decides.
    f.sounds->SwishSFX();
    f.sounds->SwashSFX();
    f.sounds->GetUpSFX();
    f.sounds->PainSFX1();
    f.sounds->PainSFX2();
    f.sounds->PainSFX3();
    EXPECT_EQ(f.recorder().Count("swish") + f.recorder().Count("swash"), c.weapons ? 2 : 0);
    EXPECT_EQ(f.recorder().Count("get_up_grunt"), c.movement ? 1 : 0);
    EXPECT_EQ(
        f.recorder().Count("pain_1") + f.recorder().Count("pain_2") + f.recorder().Count("pain_3"),
        c.pains ? 3 : 0);
  }
  // A kind switched on without its clip is silent, not an error.
  SoundingFighter f(true, true, true);
  f.sounds->pain2 = nullptr;
  f.sounds->PainSFX2();
  EXPECT_TRUE(f.recorder().entries().empty());
}

}  // namespace
}  // namespace grapplore
