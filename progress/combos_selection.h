#pragma once
// The combo loadout before the fight: up to three of the five combos picked, each shown by two
// showcase fighters, removable again, stored for the combo manager on Play.
#include <vector>

#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

class CombosSelection : public gp::Component {
  GP_COMPONENT(CombosSelection)

 public:
  static constexpr int kSlots = 3;
  static constexpr int kCombos = 5;

  ObjRef player, enemy;
  ObjRef playerPos, enemyPos;
  gp::Ref<gp::Text> text;
  ObjRef selectedCombo1, selectedCombo2, selectedCombo3, selectedCombo4, selectedCombo5;
  ObjRef parentObj;
  ObjRef PlayBtn;
  std::vector<ControllerPtr> playerAnimator;
  std::vector<ControllerPtr> enemiesAnimator;
  ObjList Add_HandAnim;
  ObjRef Remove_HandAnim;
  ObjRef combo;
  /// From one chip's centre to the next one's in the row, in the row's canvas units: the chips
  /// stand side by side in pick order, the row centred in its rectangle.
  gp::Vec2 chipStep{0.f};
  /// The five combos' buttons and the mark each wears while its combo is in the row; with three
  /// picked, the others are greyed.
  ObjList comboButtons;
  ObjList pickedMarks;
  int counter = 0;
  int counterHand = 0;

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;

  void ClickComboOne() { Pick(1); }
  void ClickComboTwo() { Pick(2); }
  void ClickComboThree() { Pick(3); }
  void ClickComboFour() { Pick(4); }
  void ClickComboFive() { Pick(5); }
  void RemoveOne() { Remove(1); }
  void RemoveTwo() { Remove(2); }
  void RemoveThree() { Remove(3); }
  void RemoveFour() { Remove(4); }
  void RemoveFive() { Remove(5); }
  void EnableRemoveHand();
  void OnDisableCombo();
  void Play();
  void Back();

  /// The tags of the chips in the row, in the order picked.
  std::vector<std::string> Loadout() const;
  /// Combo `n` (1 to 5) has its chip in the row.
  bool Picked(int n) const;

 private:
  void Pick(int n);
  void Remove(int n);
  void ResetShowcase();
  void LayOutRow();
  gp::GameObject* Template(int n) const;
};

}  // namespace grapplore
