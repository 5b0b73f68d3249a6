#pragma once
// What the browser's front end does each frame for the SDL calls of web/sdl/SDL.h: the
// gamepads sampled into the controllers' events, and the mixer kept running until the page may
// play sound.
#include <vector>

#include "web/sdl/SDL.h"

namespace web {

/// Samples the browser's gamepads; the changes since the last sample (a pad connected or gone,
/// buttons pressed and let go, triggers moved) go into `events` as SDL would report them.
void PollGamepads(std::vector<SDL_Event>* events);

/// `seconds` of the page's clock went by: while the browser holds the sound back (no tap yet),
/// the mixer plays that much into nothing.
void KeepSoundGoing(double seconds);

}  // namespace web
