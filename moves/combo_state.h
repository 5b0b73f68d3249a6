#pragma once
// The one door into the combo manager for the other folders. The fighters, the AI, the cameras,
// the HUD, the panels and the program's dumps read (and the hit reactions set) the fight's
// flags: who is in a combo, taunt or tag-in, who holds the hammer or the chair, who won. They
// live here, in the base the combo manager is built on, so that reading them needs no view of
// the manager's wiring (its clips, controllers, buttons and tweens) or its moves. Code that
// drives the moves (`RoundEnd`, `OnComboClick`, ...) or builds the manager includes
// moves/combo_manager.h; tools/include_edges.txt lists the places outside moves/ that may.
#include <string>

#include "common/types.h"

namespace grapplore {

/// Clears the fight's static flags: a combo in play (`ComboState::comboInPlay`) and the defend
/// window (`Defends::isDefend`). They outlive the scene that set them, and a match that starts
/// with either one set deals no damage.
void ResetMatchStatics();

struct ComboState {
  /// The match's combo manager as its flags (`ComboManager::cm_Instance`); null outside a match
  /// and before the manager's first frame.
  static ComboState* Current();

  /// A combo, taunt or tag-in holds the fighters: set from its start to its end, across scenes
  /// until a match clears it (`ResetMatchStatics`).
  static inline bool comboInPlay = false;

  /// The combo camera's pivot; while it shows, the HUD's field of view follows `cameraViewValue`.
  ObjRef cameraPivot;

  int enemyComboCounter = 0;
  int randAnimator = 0;
  int hammerAttackCount = 0;
  int comboRandForEnemy = 0;
  int TempValue1st = 0, TempValuse2nd = 0;
  int TempValue1st_E = 0, TempValuse2nd_E = 0;
  bool tauntOfEnemy = false;
  bool ComboDisabler = true;
  bool tauntOfPlayer = false;
  bool tauntDelay = false;
  bool isComboActive = false;
  bool isPostioned = false;
  bool forEnemyReaction = false, forPlayerReaction = false;
  bool isComboOver = false;
  bool isEntryCombo = false;
  bool isPlayerInside = false, isEnemyInside = false;
  // Hammer.
  bool ishammerPicked = false;
  bool hammerButtonClickByPlayer = false;
  bool hammerAttackHappening = false;
  bool isHammerAttackHappend = false;
  bool isEnemyAttacking = false;
  // Furniture.
  bool isChairButtonPressed = false, chairAttackPressed = false;
  bool isChairNear = false, isTableNear = false, isStairNear = false;
  bool isChairNear_Enemy = false, isTableNear_Enemy = false, isStairNear_Enemy = false;
  bool isEnemyChairAttack = false;
  // Tag-in and round end.
  bool isRoundEned = false, isSecondCall = false, isPlayerEnter = false;
  bool isSecondCallForEnemy = false, isEnemyEnter = false;
  bool isPlayerChange = false, isEnemyChange = false;
  bool isHandingOver = false;  // between a tag-in's hand touch and the partner's entry
  bool IsAttackByEnemy = false;
  float cameraViewValue = 45.f;
  std::string comboPerson = "Player";
  std::string hammerPerson, chairTablePerson;
  std::string winnerPerson;

  /// A tag-in runs, from the call to the partner standing in the ring, the hand-over between
  /// the hand touch and the partner's entry included.
  bool TagInUnderWay() const {
    return isSecondCall || isPlayerEnter || isSecondCallForEnemy || isEnemyEnter || isHandingOver;
  }
};

}  // namespace grapplore
