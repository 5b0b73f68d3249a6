/*
 * Drives the home screen. Awake and Start write the first-start values, close both panels and
 * bring up the music and the banner; after that the stored keys carry the state. The switch
 * handlers write Music or Sound, and Update reads the keys each frame to set the effects source,
 * the switch buttons and the balance. Opening the settings or exit panel asks for the small
 * banner, and closing it asks for the normal one again. Calls to ads and remote configuration are
 * skipped while their instances are missing.
 */
#include "progress/main_menus.h"

#include <spdlog/spdlog.h>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_links.h"
#include "platform/services/settings.h"
#include "platform/ui/text.h"
#include "progress/main_menu.h"
#include "progress/menu_common.h"
#include "services/ad_manager_app_lovin.h"
#include "services/firebase_initializer.h"

namespace grapplore {

namespace {
constexpr int kVideoCoins = 500;
constexpr std::string_view kAlreadyCreated = "AlreadyCreated";
}  // namespace

void MainMenus::Reflect(gp::ClassInfo& c) {
  c.Method("Play", &MainMenus::Play)
      .Method("Car_Selecion", &MainMenus::Car_Selecion)
      .Method("ModeSelecion", &MainMenus::ModeSelecion)
      .Method("OnSetting", &MainMenus::OnSetting)
      .Method("SettingBack", &MainMenus::SettingBack)
      .Method("MusicOn", &MainMenus::MusicOn)
      .Method("MusicOff", &MainMenus::MusicOff)
      .Method("SoundOn", &MainMenus::SoundOn)
      .Method("SoundOff", &MainMenus::SoundOff)
      .Method("onClickExit", &MainMenus::onClickExit)
      .Method("Crossonpromotion", &MainMenus::Crossonpromotion)
      .Method("TopBaner", &MainMenus::TopBaner)
      .Method("onClickYes", &MainMenus::onClickYes)
      .Method("onClickNo", &MainMenus::onClickNo)
      .Method("RateUs", &MainMenus::RateUs)
      .Method("Share", &MainMenus::Share)
      .Method("MoreGames", &MainMenus::MoreGames)
      .Method("Privacy", &MainMenus::Privacy)
      .Method("OnRewardedCompleted", &MainMenus::OnRewardedCompleted)
      .Computed<MainMenus>("Coin", [](const MainMenus& m) { return keys::Coin.Get(m.Prefs()); })
      .Computed<MainMenus>("Music", [](const MainMenus& m) { return keys::Music.Get(m.Prefs()); })
      .Computed<MainMenus>("Sound", [](const MainMenus& m) { return keys::Sound.Get(m.Prefs()); })
      .Computed<MainMenus>(
          "settingsOpen",
          [](const MainMenus& m) { return m.settingPanel && m.settingPanel->activeInHierarchy(); })
      .Computed<MainMenus>("exitOpen", [](const MainMenus& m) {
        return m.exitPanel && m.exitPanel->activeInHierarchy();
      });
}

void MainMenus::SettingPrice(gp::Store& s) {
  // A roster entry whose key has no name has no stored price and is passed over.
  for (const WrestlerPrice& w : kWrestlerPrices)
    if (!w.key.name.empty()) w.key.Set(s, w.listPrice);
}

void MainMenus::Awake() {
  WriteListPricesOnce(Prefs());
}

void MainMenus::Start() {
  gp::Store& s = Prefs();
  Time().SetTimeScale(1.f);
  FetchRemoteConfiguration();
  // InterADS is set only when an ad manager is present; without one the key keeps its stored
  // value.
  if (AdManagerExists()) {
    ShowBanner();
    keys::InterADS.Set(s, 1);
  }
  SetActive(exitPanel.Get(), false);
  SetActive(settingPanel.Get(), false);
  GiveStartingCoinsOnce(s);
  FindOrSpawnMusic();
  SwitchSoundOnOnce(s);
}

void MainMenus::Update() {
  gp::Store& s = Prefs();
  menus::SetText(coin.Get(), menus::SpacedBalance(s));
  // musicOff is shown while music is on and musicOn while it is off, so one of the pair is offered
  // at a time. A value that is neither leaves both as they were.
  if (keys::Music.IsOn(s)) {
    SetActive(musicOff.Get(), true);
    SetActive(musicOn.Get(), false);
  } else if (keys::Music.IsOff(s)) {
    SetActive(musicOn.Get(), true);
    SetActive(musicOff.Get(), false);
  }
  // Unlike the music, the effects source is switched here, so a new Sound value takes hold at the
  // next Update.
  if (keys::Sound.IsOn(s)) {
    menus::SetSourceEnabled(sound.Get(), true);
    SetActive(soundOn.Get(), false);
    SetActive(soundOff.Get(), true);
  } else if (keys::Sound.IsOff(s)) {
    menus::SetSourceEnabled(sound.Get(), false);
    SetActive(soundOn.Get(), true);
    SetActive(soundOff.Get(), false);
  }
}

void MainMenus::FindOrSpawnMusic() {
  // The last argument is only the log text for the case where a music object is already there.
  mainSound = MainMenu::FindOrSpawnMenuMusic(engine(), music.Get(), keys::Music.IsOn(Prefs()),
                                             kAlreadyCreated);
}

void MainMenus::Play() {
  engine().LoadScene(scene_names::CharacterSelection);
  // Car_Selecion opens the same scene; only this way in is reported to analytics.
  engine().GetSystem<gp::Analytics>().LogEvent("Start_btn_click", {{"Home", "Start_Button"}});
}

void MainMenus::Car_Selecion() {
  engine().LoadScene(scene_names::CharacterSelection);
}

void MainMenus::ModeSelecion() {
  engine().LoadScene(scene_names::ModesSelection);
}

void MainMenus::OnSetting() {
  ShowSmallBanner();
  SetActive(settingPanel.Get(), true);
}

void MainMenus::SettingBack() {
  SetActive(settingPanel.Get(), false);
  ShowBanner();
}

void MainMenus::MusicOn() {
  // The key is written first because the lookup reads it to decide whether a new copy's source
  // starts enabled. The lookup is needed since MainMenuSound destroys its object when music is
  // switched off.
  keys::Music.Set(Prefs(), values::On);
  FindOrSpawnMusic();
}

void MainMenus::MusicOff() {
  // Writing the key is enough: MainMenuSound sees it in its own Update and removes the music
  // object.
  keys::Music.Set(Prefs(), values::Off);
}

void MainMenus::SoundOn() {
  keys::Sound.Set(Prefs(), values::On);
}

void MainMenus::SoundOff() {
  keys::Sound.Set(Prefs(), values::Off);
}

void MainMenus::onClickExit() {
  SetActive(exitPanel.Get(), true);
  SetCrossPromotionEnabled(true);
  ShowSmallBanner();
}

void MainMenus::Crossonpromotion() {
  SetActive(popUpInExit.Get(), true);
}

void MainMenus::TopBaner() {
  SetCrossPromotionEnabled(false);
}

void MainMenus::onClickYes() {
  keys::Music.Set(Prefs(), values::On);
  keys::Sound.Set(Prefs(), values::On);
  engine().Quit();
}

void MainMenus::onClickNo() {
  SetActive(exitPanel.Get(), false);
  // The pop-up is closed with the dialog, or it would already be open at the next exit.
  SetActive(popUpInExit.Get(), false);
  ShowBanner();
}

void MainMenus::RateUs() {
  OpenPage("links.storePage");
}

void MainMenus::Share() {
  OpenPage("links.storePage");
}

void MainMenus::MoreGames() {
  OpenPage("links.developerPage");
}

void MainMenus::Privacy() {
  OpenPage("links.privacyPolicy");
}

void MainMenus::OnRewardedCompleted() {
  // Update prints the new balance on its next run, so no label is touched here.
  keys::Coin.Add(Prefs(), kVideoCoins);
}

void MainMenus::OpenPage(std::string_view linkKey) {
  // The menu hands the address on and does not wait for a result.
  engine().GetSystem<gp::PlatformLinks>().OpenURL(
      engine().GetSystem<gp::Settings>().GetString(linkKey));
}

bool MainMenus::AdManagerExists() const {
  return AdManagerAppLovin::Instance.Get() != nullptr;
}

void MainMenus::ShowBanner() {
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) ads->ShowBanner();
}

void MainMenus::ShowSmallBanner() {
  if (AdManagerAppLovin* ads = AdManagerAppLovin::Instance.Get()) ads->ShowSmallBanner();
}

void MainMenus::FetchRemoteConfiguration() {
  if (FirebaseInitializer* remote = FirebaseInitializer::instance.Get()) remote->FetchDataAsync();
}

}  // namespace grapplore
