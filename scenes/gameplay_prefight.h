#pragma once
// "GamePlay" before the bell: the intro camera with the objective panel, the pre-fight screen
// with its marks, style buttons, prices and combo loadout, and the three entrances, which hand
// over to the playable ring.
#include <string>
#include <vector>

#include "scenes/kit.h"

namespace grapplore {

class AllCutSceneManager;
class LevelSelection;
}  // namespace grapplore
namespace gp {
class Button;
}  // namespace gp
namespace grapplore {

/// What the pre-fight objects are wired to in the match the builder made first.
struct PreFightWiring {
  gp::GameObject* matchSetup = nullptr;  // wakes with the pre-fight screen, after the partner draw
  gp::GameObject* crowd = nullptr;
  LevelSelection* levelSelection = nullptr;
  gp::GameObject* effectsSound = nullptr;  // the source the sound setting switches
  int playerWrestlers = 10;
  std::vector<std::string> opponents;  // the opponent models' names, as "Enemy1" stores them
  std::vector<gp::Button*>* backButtons = nullptr;  // receives the screens' back buttons
};

/// Gathers every root object built so far, but `wiring.matchSetup` and the event system, under
/// an inactive "Gameplay" root, then builds the intro, the pre-fight screen and the entrances
/// around it. Returns the gameplay root.
gp::GameObject* BuildPreFight(kit::Kit& b, const PreFightWiring& wiring);

struct EntranceRoots {
  gp::GameObject* dance = nullptr;
  gp::GameObject* car = nullptr;
  gp::GameObject* run = nullptr;
};

/// The three entrance sets under `parent`, each inactive with its models, marks, paths, cameras,
/// fade and skip control; the skip goes to `switcher`.
EntranceRoots BuildEntrances(kit::Kit& b, gp::GameObject* parent, AllCutSceneManager* switcher,
                             const PreFightWiring& wiring);

}  // namespace grapplore
