#include "progress/main_menu_sound.h"

#include "common/keys.h"
#include "common/scene_names.h"
#include "platform/audio/audio_source.h"

namespace grapplore {

namespace {

void SetSourceEnabled(gp::GameObject& o, bool on) {
  if (auto* source = o.GetComponent<gp::AudioSource>()) source->SetEnabled(on);
}

}  // namespace

void MainMenuSound::Reflect(gp::ClassInfo&) {}

void MainMenuSound::Start() {
  engine().DontDestroyOnLoad(&gameObject());
}

void MainMenuSound::Update() {
  if (engine().activeSceneName() == scene_names::GamePlay) {
    engine().Destroy(&gameObject());
    return;
  }
  gp::Store& s = Prefs();
  if (keys::Music.IsOn(s)) {
    gameObject().SetActive(true);
    SetSourceEnabled(gameObject(), true);
  } else if (keys::Music.IsOff(s)) {
    SetSourceEnabled(gameObject(), false);
    gameObject().SetActive(false);
    // Once inactive it never runs again and no tag search finds it, so switching the music back
    // on spawns a new one: this one would only linger through every later scene.
    engine().Destroy(&gameObject());
  }
}

}  // namespace grapplore
