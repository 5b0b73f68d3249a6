/*
 * Fills the loading bar while a timer runs towards the match scene, and supplies the menu music
 * lookup that other menu screens share. Start sets the timer and both audio sources; Update only
 * moves the bar, so the change of scene depends on the timer and not on the fill.
 */
#include "progress/main_menu.h"

#include <spdlog/spdlog.h>

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/image.h"

namespace grapplore {

namespace {

constexpr float kLoadingSeconds = 3.f;
// Over the 3 s wait the bar gains 3 * 0.25 = 0.75.
constexpr float kFillPerSecond = 0.25f;
constexpr std::string_view kMenuMusicTag = "MainMenuSound";

void SetSourceEnabled(gp::GameObject* o, bool on) {
  if (auto* source = o ? o->GetComponent<gp::AudioSource>() : nullptr) source->SetEnabled(on);
}

}  // namespace

void MainMenu::Reflect(gp::ClassInfo& c) {
  c.Method("LoadNext", &MainMenu::LoadNext).Field("mainSound", &MainMenu::mainSound);
}

gp::GameObject* MainMenu::FindOrSpawnMenuMusic(gp::Engine& e, gp::GameObject* music, bool sourceOn,
                                               std::string_view alreadyCreated) {
  // An object found is returned as it is, without applying sourceOn; a caller that needs its
  // source switched does so afterwards, as Start does.
  if (gp::GameObject* existing = e.FindWithTag(kMenuMusicTag)) {
    if (!alreadyCreated.empty()) spdlog::info("{}", alreadyCreated);
    return existing;
  }
  if (!music) {
    spdlog::warn("No menu music template in the scene; the menus play no music");
    return nullptr;
  }
  // The template stays inactive in its scene; the copy is set up before it first sounds, so a
  // switched-off setting never lets it start.
  gp::GameObject* copy = e.Instantiate(*music);
  SetSourceEnabled(copy, sourceOn);
  copy->SetActive(true);
  return copy;
}

void MainMenu::Start() {
  Time().SetTimeScale(1.f);
  // The string must stay in step with the name registered in Reflect.
  Invoke("LoadNext", kLoadingSeconds);
  const bool musicOn = keys::Music.IsOn(Prefs());
  mainSound = FindOrSpawnMenuMusic(engine(), _Music.Get(), musicOn);
  SetSourceEnabled(mainSound.Get(), musicOn);
  SetSourceEnabled(sound.Get(), keys::Sound.IsOn(Prefs()));
}

void MainMenu::Update() {
  if (gp::Image* bar = fillImage.Get())
    bar->SetFillAmount(bar->fillAmount() + kFillPerSecond * Time().deltaTime());
}

void MainMenu::LoadNext() {
  engine().LoadScene(scene_names::GamePlay);
}

}  // namespace grapplore
