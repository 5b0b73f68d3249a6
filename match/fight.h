#pragma once
// The pre-fight screen: the chosen wrestlers on their marks, the entrance styles previewed,
// bought and picked, and the let's-fight step that starts the entrance.
#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

class FKManage;

class Fight : public gp::Component {
  GP_COMPONENT(Fight)

 public:
  ObjList Enemy;
  ObjList Player;
  ObjRef EP1, EP2, PP1, PP2;
  ObjRef letFightUI, letsFightChar;
  ObjRef cutSelection, letsFightObj;
  ObjRef unlockReward;
  ObjRef lockForCar, lockForDance;
  ObjRef camera;
  ObjRef allCutSceneManager;
  ObjRef playerDanceUI, carDanceUI, victoryDanceUI;
  ObjRef playerDance, carDance, victoryDance;
  ObjRef player_Dance, car_Dance, victory_Dance;
  ObjRef SelectButton, BuyButton;
  ObjRef comboSelection;
  int Counter = 0;
  gp::Ref<gp::Text> coin;
  gp::Ref<gp::Text> buyCoin;
  /// Game times of the let's-fight tap and of the round's start after the entrance; negative
  /// before them. The screen stays up under the ring, so it sees the round start.
  double letsFightAt = -1.0;
  double bellAt = -1.0;

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;

  void CutSceneManager_Dance();
  void CutSceneManager_CarDance();
  void CutSceneManager_Victory();
  void DoneFight();
  void BackToDoneFight();
  void LetsFight();
  void BuyClick();
  void Back();
  void ShowRewarded();
  void OnRewardedCompleted();
  void SettingPrice();

  /// The stored price of style `counter` (1 car, 2 run-in); 0 for the dance and for an owned
  /// style.
  int PriceOf(int counter) const;

 private:
  void Preview(int counter);
  void ShowPreviews(bool on);
  void ShowOptions(bool on);
  void PlaceModels();
  gp::Ref<FKManage> round_;
};

}  // namespace grapplore
