// The SDL calls of the desktop's mixer and gamepad, in the browser: the sound device is a Web
// Audio context whose script processor asks the mixer for each block it plays, and the game
// controllers are the browser's gamepads with the standard mapping, sampled once a frame.
#include "web/sdl_web.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "web/sdl/SDL.h"

namespace {

std::string gError;

const char* Fail(const char* why) {
  gError = why;
  return gError.c_str();
}

// ---- the sound device
struct AudioDevice {
  bool open = false;
  bool paused = true;
  int rate = 48000;
  int channels = 2;
  SDL_AudioCallback callback = nullptr;
  void* userdata = nullptr;
  std::vector<float> block;
  double owed = 0;  // frames the page's clock has run while the context did not play
};
AudioDevice gAudio;

void Fill(int frames) {
  gAudio.block.assign(static_cast<std::size_t>(frames * gAudio.channels), 0.f);
  if (gAudio.paused || !gAudio.callback) return;
  gAudio.callback(gAudio.userdata, reinterpret_cast<Uint8*>(gAudio.block.data()),
                  static_cast<int>(gAudio.block.size() * sizeof(float)));
}

// ---- the game controllers
constexpr int kPads = 4;
struct Pad {
  bool connected = false;
  bool standard = false;
  EmscriptenGamepadEvent state{};
};
std::array<Pad, kPads> gPads;
bool gPadsSampled = false;

// The standard mapping's buttons in SDL's names (the triggers, 6 and 7, are axes).
constexpr std::array<SDL_GameControllerButton, 17> kButtons = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_GUIDE,
};

Sint16 ToAxis(double v) {
  return static_cast<Sint16>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0));
}

Sint16 Trigger(const EmscriptenGamepadEvent& s, int button) {
  return button < s.numButtons ? ToAxis(s.analogButton[button]) : 0;
}

Pad* PadAt(int index) {
  if (index < 0 || index >= kPads) return nullptr;
  return &gPads[static_cast<std::size_t>(index)];
}

}  // namespace

extern "C" {

/// The Web Audio processor's call: the next `frames` of sound, interleaved.
EMSCRIPTEN_KEEPALIVE float* grapplore_audio_fill(int frames) {
  Fill(frames);
  return gAudio.block.data();
}

}  // extern "C"

int SDL_InitSubSystem(Uint32) {
  return 0;
}
void SDL_QuitSubSystem(Uint32) {}
const char* SDL_GetError() {
  return gError.c_str();
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char*, int, const SDL_AudioSpec* want,
                                      SDL_AudioSpec* have, int) {
  if (gAudio.open) {
    Fail("the page has one sound device, and it is open");
    return 0;
  }
  if (!want || want->format != AUDIO_F32SYS || want->channels != 2) {
    Fail("the page plays float stereo only");
    return 0;
  }
  // clang-format off
  const int rate = EM_ASM_INT({
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try { context = new Context({sampleRate: $0}); } catch (e) { return 0; }
    // 1024 frames a block (about 21 ms): the smallest a script processor takes without gaps on
    // a phone.
    var node = context.createScriptProcessor(1024, 0, 2);
    node.onaudioprocess = function(e) {
      var out = e.outputBuffer;
      var frames = out.length;
      var at = Module['_grapplore_audio_fill'](frames) >> 2;
      var left = out.getChannelData(0);
      var right = out.getChannelData(1);
      for (var i = 0; i < frames; ++i) {
        left[i] = HEAPF32[at + 2 * i];
        right[i] = HEAPF32[at + 2 * i + 1];
      }
    };
    node.connect(context.destination);
    Module['grapploreAudioContext'] = context;
    Module['grapploreAudioNode'] = node;
    // Browsers start a page's sound only in answer to the player (the page's first tap).
    Module['grapploreUnlockAudio'] = function() {
      if (context.state != 'running') context.resume();
    };
    return context.sampleRate;
  }, want->freq);
  // clang-format on
  if (rate == 0) {
    Fail("this browser has no Web Audio");
    return 0;
  }
  if (rate != want->freq) {
    EM_ASM({ Module['grapploreAudioContext'].close(); });
    Fail("the browser would not play at the mixer's rate");
    return 0;
  }
  gAudio = AudioDevice{};
  gAudio.open = true;
  gAudio.rate = rate;
  gAudio.channels = want->channels;
  gAudio.callback = want->callback;
  gAudio.userdata = want->userdata;
  if (have) *have = *want;
  return 1;
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID device, int pause) {
  if (device == 1 && gAudio.open) gAudio.paused = pause != 0;
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID device) {
  if (device != 1 || !gAudio.open) return;
  EM_ASM({
    Module['grapploreAudioNode'].disconnect();
    Module['grapploreAudioNode'].onaudioprocess = null;
    Module['grapploreAudioContext'].close();
    Module['grapploreUnlockAudio'] = null;
  });
  gAudio = AudioDevice{};
}

SDL_AudioSpec* SDL_LoadWAV(const char*, SDL_AudioSpec*, Uint8**, Uint32*) {
  Fail("the browser build reads no WAV files");
  return nullptr;
}
void SDL_FreeWAV(Uint8*) {}
int SDL_BuildAudioCVT(SDL_AudioCVT*, SDL_AudioFormat, Uint8, int, SDL_AudioFormat, Uint8, int) {
  Fail("the browser build converts no sound");
  return -1;
}
int SDL_ConvertAudio(SDL_AudioCVT*) {
  Fail("the browser build converts no sound");
  return -1;
}

int SDL_NumJoysticks() {
  if (!gPadsSampled) web::PollGamepads(nullptr);
  int n = 0;
  for (int i = 0; i < kPads; ++i)
    if (gPads[static_cast<std::size_t>(i)].connected) n = i + 1;
  return n;
}
bool SDL_IsGameController(int index) {
  const Pad* p = PadAt(index);
  return p && p->connected && p->standard;
}
SDL_JoystickID SDL_JoystickGetDeviceInstanceID(int index) {
  return PadAt(index) ? index : -1;
}
SDL_GameController* SDL_GameControllerOpen(int index) {
  if (!SDL_IsGameController(index)) {
    Fail("no gamepad with the standard mapping there");
    return nullptr;
  }
  return reinterpret_cast<SDL_GameController*>(PadAt(index));
}
void SDL_GameControllerClose(SDL_GameController*) {}
const char* SDL_GameControllerNameForIndex(int index) {
  const Pad* p = PadAt(index);
  return p && p->connected ? p->state.id : "a gamepad";
}
const char* SDL_GameControllerName(SDL_GameController* c) {
  return reinterpret_cast<Pad*>(c)->state.id;
}
Sint16 SDL_GameControllerGetAxis(SDL_GameController* c, SDL_GameControllerAxis axis) {
  const EmscriptenGamepadEvent& s = reinterpret_cast<Pad*>(c)->state;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_LEFTY:
    case SDL_CONTROLLER_AXIS_RIGHTX:
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return axis < s.numAxes ? ToAxis(s.axis[axis]) : 0;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return Trigger(s, 6);
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return Trigger(s, 7);
    default:
      return 0;
  }
}

namespace web {

void PollGamepads(std::vector<SDL_Event>* events) {
  gPadsSampled = true;
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int n = emscripten_get_num_gamepads();
  for (int i = 0; i < kPads; ++i) {
    Pad& pad = gPads[static_cast<std::size_t>(i)];
    EmscriptenGamepadEvent now{};
    const bool connected = i < n &&
                           emscripten_get_gamepad_status(i, &now) == EMSCRIPTEN_RESULT_SUCCESS &&
                           now.connected;
    auto push = [&](SDL_Event e) {
      if (events) events->push_back(e);
    };
    if (!connected) {
      if (pad.connected) {
        SDL_Event e{};
        e.cdevice = {SDL_CONTROLLERDEVICEREMOVED, i};
        push(e);
      }
      pad = Pad{};
      continue;
    }
    const bool added = !pad.connected;
    const EmscriptenGamepadEvent before = added ? EmscriptenGamepadEvent{} : pad.state;
    pad.connected = true;
    pad.standard = std::strcmp(now.mapping, "standard") == 0;
    pad.state = now;
    if (added) {
      SDL_Event e{};
      e.cdevice = {SDL_CONTROLLERDEVICEADDED, i};
      push(e);
      continue;  // its buttons count from the next sample, as SDL's do once it is opened
    }
    for (int b = 0; b < static_cast<int>(kButtons.size()) && b < now.numButtons; ++b) {
      if (kButtons[static_cast<std::size_t>(b)] == SDL_CONTROLLER_BUTTON_INVALID) continue;
      if ((now.digitalButton[b] != 0) == (before.digitalButton[b] != 0)) continue;
      SDL_Event e{};
      e.cbutton = {now.digitalButton[b] ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP, i,
                   static_cast<Uint8>(kButtons[static_cast<std::size_t>(b)]),
                   static_cast<Uint8>(now.digitalButton[b] ? 1 : 0)};
      push(e);
    }
    for (const auto& [button, axis] : {std::pair{6, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
                                       std::pair{7, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}}) {
      const Sint16 v = Trigger(now, button);
      if (v == Trigger(before, button)) continue;
      SDL_Event e{};
      e.caxis = {SDL_CONTROLLERAXISMOTION, i, static_cast<Uint8>(axis), v};
      push(e);
    }
  }
}

void KeepSoundGoing(double seconds) {
  if (!gAudio.open) return;
  const bool playing = EM_ASM_INT({
    var c = Module['grapploreAudioContext'];
    return c && c.state == 'running' ? 1 : 0;
  });
  if (playing) {
    gAudio.owed = 0;
    return;
  }
  // Until the player's first tap lets the page play, the mixer is still run on the page's
  // clock: its commands do not pile up, and a clip started meanwhile is as far on as it
  // would have been.
  gAudio.owed += seconds * gAudio.rate;
  while (gAudio.owed >= 1024) {
    Fill(1024);
    gAudio.owed -= 1024;
  }
}

}  // namespace web
