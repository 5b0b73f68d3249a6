#pragma once
// The roster: who stands in the ring, and the indexes of the wrestlers now fighting.
#include "common/types.h"

namespace grapplore {

class LevelManager : public gp::Component {
  GP_COMPONENT(LevelManager)

 public:
  ObjList playerSelector;
  ObjList players;
  ObjList comboPlayers;
  ObjList enemySelector;  // object names are opponent keys ("E1".."E5")
  ObjList enemy;
  ObjList comboEnemy;
  ObjList s_Player;
  ObjList s_Enemy;  // object names are opponent keys
  bool isTwoEnemy = false;
  ObjList ExtraPositions;
  int playerRand = 0;
  int enemyRand_1 = 0;
  int enemyRand_2 = 0;
  int s_playerRand = 0;
  int s_enemyRand = 0;

  static inline gp::Ref<LevelManager> level_Manager;

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;
  void Start() override;

  // The fighters and actors now in the ring (null when the roster is not set up).
  gp::GameObject* PlayerFighter() const { return At(players, playerRand); }
  gp::GameObject* EnemyFighter() const { return At(enemy, enemyRand_1); }
  gp::GameObject* PlayerActor() const { return At(comboPlayers, playerRand); }
  gp::GameObject* EnemyActor() const { return At(comboEnemy, enemyRand_1); }

  /// The roster's player fighter and opponent, or null when there is no roster.
  static gp::GameObject* CurrentPlayer();
  static gp::GameObject* CurrentEnemy();

  /// Index of the last object in `list` whose name is `name`; `fallback` when none is.
  static int IndexByName(const ObjList& list, std::string_view name, int fallback);
};

}  // namespace grapplore
