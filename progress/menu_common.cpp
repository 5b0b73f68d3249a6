/*
 * Gives the menu screens null-tolerant helpers for labels and audio, and one call that matches
 * music and effects to the stored settings.
 */
#include "progress/menu_common.h"

#include "common/keys.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "progress/main_menu.h"

namespace grapplore::menus {

void SetSourceEnabled(gp::GameObject* o, bool on) {
  if (auto* source = o ? o->GetComponent<gp::AudioSource>() : nullptr) source->SetEnabled(on);
}

void SetText(gp::Text* t, std::string value) {
  if (t) t->text = std::move(value);
}

std::string SpacedBalance(gp::Store& s) {
  return " " + std::to_string(keys::Coin.Get(s));
}

gp::GameObject* FollowSoundSettings(gp::Engine& e, gp::GameObject* musicTemplate,
                                    gp::GameObject* sound) {
  const bool musicOn = keys::Music.IsOn(e.Prefs());
  gp::GameObject* music = MainMenu::FindOrSpawnMenuMusic(e, musicTemplate, musicOn);
  // Needed for music that already existed: the lookup applies the setting only to a fresh copy.
  // With no music object this does nothing.
  SetSourceEnabled(music, musicOn);
  SetSourceEnabled(sound, keys::Sound.IsOn(e.Prefs()));
  return music;
}

}  // namespace grapplore::menus
