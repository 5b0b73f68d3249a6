#pragma once
// The special moves' parts of a match: the furniture at ringside and its flying and broken
// copies, the ring's exit points, the weapon and defend controls, the defend bar, and the
// hammer, throw and target parts of every combo actor.
#include <vector>

#include "common/types.h"
#include "scenes/kit.h"

namespace grapplore {

class ChairTableAttackManager;
class ComboManager;
class Defends;
class Entery;
class FKManage;
class LevelManager;
class WeaponOffer;

struct MovesSetup {
  ComboManager* combos = nullptr;
  LevelManager* roster = nullptr;  // its actor lists filled
  FKManage* manager = nullptr;
  gp::GameObject* arena = nullptr;     // the furniture and the exit points go under it
  gp::GameObject* controls = nullptr;  // the weapon buttons go on it
  gp::GameObject* hud = nullptr;       // the defend bar goes on it
  float matHeight = 0.3f;
  float ringHalf = 3.f;  // the ring's half width
};

struct MovesParts {
  Defends* defends = nullptr;
  WeaponOffer* offer = nullptr;
  gp::GameObject *chair = nullptr, *table = nullptr, *stair = nullptr;  // at ringside
  gp::GameObject *flyingChair = nullptr, *flyingTable = nullptr, *flyingStair = nullptr;
  gp::GameObject *brokenChair = nullptr, *brokenTable = nullptr;
  std::vector<Entery*> exits;
  gp::GameObject *hammerButton = nullptr, *furnitureButton = nullptr, *defendButton = nullptr;
  gp::GameObject *defendTarget = nullptr, *defendMarker = nullptr, *defendHint = nullptr;
};

/// Builds the parts and hands the combo manager its move controllers, sounds and ringside items.
MovesParts BuildMatchMoves(kit::Kit& kit, const MovesSetup& setup);

}  // namespace grapplore
