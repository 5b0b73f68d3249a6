#pragma once
// The browser build's SDL: only the calls the desktop's sound mixer and gamepad (media/) make,
// carried by Web Audio and the browser's gamepad API (web/sdl_web.cpp), so both run in the page
// as they are. The desktop links the real SDL2; nothing else in this build includes this file.
#include <cstdint>

using Uint8 = std::uint8_t;
using Sint16 = std::int16_t;
using Uint16 = std::uint16_t;
using Sint32 = std::int32_t;
using Uint32 = std::uint32_t;

inline constexpr Uint32 SDL_INIT_AUDIO = 0x00000010u;
inline constexpr Uint32 SDL_INIT_GAMECONTROLLER = 0x00002000u;
int SDL_InitSubSystem(Uint32 flags);
void SDL_QuitSubSystem(Uint32 flags);
const char* SDL_GetError();

// ---- audio: one output device, float stereo, fed by its callback from Web Audio
using SDL_AudioFormat = Uint16;
inline constexpr SDL_AudioFormat AUDIO_F32SYS = 0x8120;
using SDL_AudioCallback = void (*)(void* userdata, Uint8* stream, int len);
struct SDL_AudioSpec {
  int freq = 0;
  SDL_AudioFormat format = 0;
  Uint8 channels = 0;
  Uint8 silence = 0;
  Uint16 samples = 0;
  Uint32 size = 0;
  SDL_AudioCallback callback = nullptr;
  void* userdata = nullptr;
};
using SDL_AudioDeviceID = Uint32;
SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowedChanges);
void SDL_PauseAudioDevice(SDL_AudioDeviceID device, int pause);
void SDL_CloseAudioDevice(SDL_AudioDeviceID device);

// WAV files are not read in the browser: SDL_LoadWAV fails (the mixer synthesizes the clip).
struct SDL_AudioCVT {
  int needed = 0;
  int len = 0;
  int len_cvt = 0;
  int len_mult = 1;
  Uint8* buf = nullptr;
};
SDL_AudioSpec* SDL_LoadWAV(const char* file, SDL_AudioSpec* format, Uint8** buffer, Uint32* length);
void SDL_FreeWAV(Uint8* buffer);
int SDL_BuildAudioCVT(SDL_AudioCVT* cvt, SDL_AudioFormat srcFormat, Uint8 srcChannels, int srcRate,
                      SDL_AudioFormat dstFormat, Uint8 dstChannels, int dstRate);
int SDL_ConvertAudio(SDL_AudioCVT* cvt);

// ---- game controllers: the browser's gamepads with the standard mapping
using SDL_JoystickID = Sint32;
struct SDL_GameController;
enum SDL_GameControllerButton {
  SDL_CONTROLLER_BUTTON_INVALID = -1,
  SDL_CONTROLLER_BUTTON_A,
  SDL_CONTROLLER_BUTTON_B,
  SDL_CONTROLLER_BUTTON_X,
  SDL_CONTROLLER_BUTTON_Y,
  SDL_CONTROLLER_BUTTON_BACK,
  SDL_CONTROLLER_BUTTON_GUIDE,
  SDL_CONTROLLER_BUTTON_START,
  SDL_CONTROLLER_BUTTON_LEFTSTICK,
  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
  SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
  SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
  SDL_CONTROLLER_BUTTON_DPAD_UP,
  SDL_CONTROLLER_BUTTON_DPAD_DOWN,
  SDL_CONTROLLER_BUTTON_DPAD_LEFT,
  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
  SDL_CONTROLLER_BUTTON_MAX
};
enum SDL_GameControllerAxis {
  SDL_CONTROLLER_AXIS_INVALID = -1,
  SDL_CONTROLLER_AXIS_LEFTX,
  SDL_CONTROLLER_AXIS_LEFTY,
  SDL_CONTROLLER_AXIS_RIGHTX,
  SDL_CONTROLLER_AXIS_RIGHTY,
  SDL_CONTROLLER_AXIS_TRIGGERLEFT,
  SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
  SDL_CONTROLLER_AXIS_MAX
};
int SDL_NumJoysticks();
bool SDL_IsGameController(int deviceIndex);
SDL_JoystickID SDL_JoystickGetDeviceInstanceID(int deviceIndex);
SDL_GameController* SDL_GameControllerOpen(int deviceIndex);
void SDL_GameControllerClose(SDL_GameController* controller);
const char* SDL_GameControllerNameForIndex(int deviceIndex);
const char* SDL_GameControllerName(SDL_GameController* controller);
Sint16 SDL_GameControllerGetAxis(SDL_GameController* controller, SDL_GameControllerAxis axis);

// ---- the controllers' events, as the browser build's front end makes them from the pads
inline constexpr Uint32 SDL_CONTROLLERAXISMOTION = 0x650;
inline constexpr Uint32 SDL_CONTROLLERBUTTONDOWN = 0x651;
inline constexpr Uint32 SDL_CONTROLLERBUTTONUP = 0x652;
inline constexpr Uint32 SDL_CONTROLLERDEVICEADDED = 0x653;
inline constexpr Uint32 SDL_CONTROLLERDEVICEREMOVED = 0x654;
struct SDL_ControllerAxisEvent {
  Uint32 type;
  SDL_JoystickID which;
  Uint8 axis;
  Sint16 value;
};
struct SDL_ControllerButtonEvent {
  Uint32 type;
  SDL_JoystickID which;
  Uint8 button;
  Uint8 state;
};
struct SDL_ControllerDeviceEvent {
  Uint32 type;
  Sint32 which;  // added: the device index; removed: the instance id
};
union SDL_Event {
  Uint32 type;
  SDL_ControllerAxisEvent caxis;
  SDL_ControllerButtonEvent cbutton;
  SDL_ControllerDeviceEvent cdevice;
};
