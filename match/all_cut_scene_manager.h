#pragma once
// The entrance switch: plays the entrance the player chose and hands over to the fight when it
// ends or is skipped.
#include <string>

#include "common/types.h"

namespace grapplore {

class AllCutSceneManager : public gp::Component {
  GP_COMPONENT(AllCutSceneManager)

 public:
  ObjRef car_PlayerEntry;
  ObjRef run_Entry;
  ObjRef dance_Entry;
  ObjRef gameplay;
  ObjRef sound;

  static inline gp::Ref<AllCutSceneManager> all_Instance;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;

  void GamePlay_CarCut();
  void GamePlay_DanceCut();
  void GamePlay_RunCut();
  void OnSkip();

  /// "dance", "car", "run" for the entrance root now active, "" for none.
  std::string Playing() const;
  /// The game time of the hand-over to the fight; negative before it.
  double handedOverAt = -1.0;

 private:
  void HandOver(gp::GameObject* entrance);
};

}  // namespace grapplore
