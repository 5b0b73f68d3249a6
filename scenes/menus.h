#pragma once
// The menu scenes.
#include "platform/engine/engine.h"

namespace grapplore {

/// "MainMenu": the home screen with the balance, the settings and exit dialogs and the links.
void BuildMainMenu(gp::Engine& engine);
/// "Character Selection": the roster on show, prices and purchases, the way on.
void BuildCharacterSelection(gp::Engine& engine);
/// "Level Selection": the ring ladder of 25 levels and the start of the match.
void BuildLevelSelection(gp::Engine& engine);
/// "Modes Selection": the easy, medium and hard tiles, medium and hard locked.
void BuildModesSelection(gp::Engine& engine);

}  // namespace grapplore
