#pragma once
// The level select: the ring ladder with its unlocked levels, the choice of a level and the
// start of the match.
#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

class Levels : public gp::Component {
  GP_COMPONENT(Levels)

 public:
  ObjList levels_E, levels_H, levels_M;  // level buttons: child 2 the lock, its child 1 the marker
  ObjRef E, M, H;
  ObjRef Easy, Medium, Hard;
  ObjRef sound;
  ObjRef _Music;
  gp::Ref<gp::Text> Coins_Text;
  ObjRef mainSound;
  ObjList level_position;  // scroll anchors, one per ring level and one past the end
  ObjRef content;          // the scrolled list of level buttons
  ObjRef NextBtn;

  static inline gp::Ref<Levels> Instance;

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;
  void Start() override;
  void Update() override;

  void SelectedLevel(int levelNumber);
  void Play();
  void Back();
  void Unlock_Levels_Rewarded();
  /// Rebuilds the screen from the stored keys.
  void Refresh();

  /// The lock overlay of ring level `index` (0-based), or null.
  gp::GameObject* LockOf(int index) const;
  /// The marker on the lock overlay of ring level `index`, or null.
  gp::GameObject* MarkerOf(int index) const;
  /// Ring level `index` (0-based) is playable: its lock is hidden.
  bool Unlocked(int index) const;
};

}  // namespace grapplore
