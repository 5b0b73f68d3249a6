#pragma once
// Chooses the level's scenario, draws the opponents, forces wrestlers, runs the portraits.
#include <vector>

#include "common/types.h"
#include "platform/ui/image.h"

namespace grapplore {

class LevelManager;

class LevelSelection : public gp::Component {
  GP_COMPONENT(LevelSelection)

 public:
  ControllerPtr singlePlayerAnimator;
  ControllerPtr twoPlayerAnimator;
  ObjList levels;
  ObjRef mobileController;
  ObjRef mobileControllerDummy;
  ObjRef fade;
  gp::Ref<gp::Image> p1, p2, E1, E2;
  ObjRef _P1, _P2, _E1, _E2;
  gp::Ref<gp::Image> P1Fill, P2Fill, E1Fill, E2Fill;
  std::vector<std::string> playerImages;  // sprite names per player-side index
  std::vector<std::string> enemyImages;   // sprite names are opponent keys
  bool enableUpdate = false;
  bool enemyIsCalled = false;

  static inline gp::Ref<LevelSelection> levelSelection_Instance;

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;
  void Start() override;
  void Update() override;

  void Scenario01();
  void Scenario02();
  void Scenario03();
  void TrueForUpdate();

  /// The scenario (1, 2 or 3) of a level index, 0 for none (25 and above).
  static int ScenarioOf(int levelIndex);
  /// The wrestler a level forces, or -1.
  static int ForcedWrestler(int levelIndex);

 private:
  void SetPortrait(gp::Image* image, const std::string& sprite);
  std::string EnemySprite(const std::string& key) const;
  void SetTouchable(bool on);
  void TagTeamHud(const LevelManager& roster);
};

}  // namespace grapplore
