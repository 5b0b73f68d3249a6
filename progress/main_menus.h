#pragma once
// The home screen: first-start setup, the balance, the settings panel with the music and sound
// switches, the exit dialog and the ways on to the other screens and pages.
#include <string_view>

#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

class MainMenus : public gp::Component {
  GP_COMPONENT(MainMenus)

 public:
  ObjRef popUpInExit;
  ObjRef exitPanel;
  ObjRef settingPanel;
  ObjRef music;  // template of the menu music object
  ObjRef sound;  // carries the effects source
  ObjRef musicOn, musicOff, soundOn, soundOff;
  ObjRef mainSound;
  gp::Ref<gp::Text> coin;
  ObjRef crossPanel;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;
  void Update() override;

  void Play();
  void Car_Selecion();
  void ModeSelecion();
  void OnSetting();
  void SettingBack();
  void MusicOn();
  void MusicOff();
  void SoundOn();
  void SoundOff();
  void onClickExit();
  void Crossonpromotion();
  void TopBaner();
  void onClickYes();
  void onClickNo();
  void RateUs();
  void Share();
  void MoreGames();
  void Privacy();
  void OnRewardedCompleted();

  /// Writes the nine list prices of the roster, in roster order.
  static void SettingPrice(gp::Store& s);

 private:
  void FindOrSpawnMusic();

  // The outside services: each call is skipped while its instance does not exist.
  bool AdManagerExists() const;
  void ShowBanner();
  void ShowSmallBanner();
  void FetchRemoteConfiguration();
  // The exit dialog's cross-promotion strip is the pop-up itself; it has no component of its own.
  void SetCrossPromotionEnabled(bool) {}
  /// Opens the page whose address is the setting `linkKey`.
  void OpenPage(std::string_view linkKey);
};

}  // namespace grapplore
