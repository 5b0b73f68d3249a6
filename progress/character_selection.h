#pragma once
// The character screen: the roster on show, prices, purchases with coins, and the way on to the
// level select with an owned wrestler.
#include <vector>

#include "common/types.h"

namespace gp {
class Canvas;
class Text;
}  // namespace gp

namespace grapplore {

class CharacterSelection : public gp::Component {
  GP_COMPONENT(CharacterSelection)

 public:
  ObjList SelectedCh;                         // the showcased wrestlers; child 0 animates
  std::vector<gp::Ref<gp::Text>> Characters;  // price labels, entries 1..9 used
  ObjList BuyButton;                          // each wrestler's lock-and-price overlay
  ObjRef nextButton;
  ObjRef NotEnoughCashPanel;
  ObjList glow_Images;
  ObjList glow_Images_Mode;
  ObjRef buy;
  ObjRef music, sound;
  gp::Ref<gp::Text> coin, coinsInMode;
  /// On the not-enough-coins panel: how many more coins the wrestler on show costs.
  gp::Ref<gp::Text> coinsNeeded;
  gp::Ref<gp::Canvas> _canvas;
  ObjRef buy_Button;
  int Counter = 0;
  int CounterMode = 0;

  static inline gp::Ref<CharacterSelection> instance;

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;
  void Start() override;
  void Update() override;

  void _Counter(int index);
  void OnBuyChar();
  void NotEnoughCashPanelBack();
  void SwitchToModeSelection();
  void OnSelect();
  void LoadSceneAfterModeSelection();
  void ManageModeSelectionGlow(int index);
  void Back();
  void BeckToMainMEnu();
  void Unlock_Rewarded_Char();
  void Wait();

 private:
  void Showcase();
  static bool Priced(int index) { return index >= 1 && index <= 9; }
};

}  // namespace grapplore
