#pragma once
// What every menu screen does the same way: the balance label, the music and effects sources
// that follow the settings, and the menu music object found or spawned.
#include <string>

#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore::menus {

/// Enables or disables the audio source of a possibly missing object.
void SetSourceEnabled(gp::GameObject* o, bool on);

/// Writes a possibly missing text.
void SetText(gp::Text* t, std::string value);

/// The balance as the menus print it: a space, then "Coin".
std::string SpacedBalance(gp::Store& s);

/// The menu music object, found by its tag or spawned from `musicTemplate`, with its source
/// switched by "Music"; the effects source on `sound` switched by "Sound". Returns the music
/// object (null when there is neither one nor a template).
gp::GameObject* FollowSoundSettings(gp::Engine& e, gp::GameObject* musicTemplate,
                                    gp::GameObject* sound);

}  // namespace grapplore::menus
