/*
 * Translates SDL key codes into the engine's key names, which are string literals, so the returned
 * views stay valid. Keypad digits and Enter share the names of the main keys.
 */
#include "render/input_pump.h"

#include <SDL.h>

namespace render {

std::string_view EngineKeyName(std::int32_t key) {
  static const char* kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                   "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  // SDL's letter and digit codes follow ASCII, so subtracting the first gives the index.
  if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
  if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
  // The keypad codes run from 1 to 9 with 0 after them, hence the + 1 here and the separate case
  // for 0.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return kDigits[key - SDLK_KP_1 + 1];
  switch (key) {
    case SDLK_KP_0:
      return "0";
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "escape";
    case SDLK_SPACE:
      return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "return";
    case SDLK_TAB:
      return "tab";
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    default:
      return {};
  }
}

}  // namespace render
