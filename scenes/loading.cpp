/*
 * Builds the loading screen: a canvas with a backdrop, a label and an empty bar, and beside it a
 * root object that holds the sounds. The MainMenu component on the root is handed the bar's fill,
 * the sound object and the music template; nothing here moves the bar or starts a sound.
 */
#include "scenes/scenes.h"

#include "platform/audio/audio_source.h"
#include "platform/ui/ui.h"
#include "progress/main_menu.h"
#include "progress/main_menu_sound.h"
#include "scenes/kit.h"

namespace grapplore {

namespace {
constexpr float kMenuMusicSeconds = 95.f;
constexpr kit::Place kLabel{kit::kBottom, {0, 220}, {600, 60}};
constexpr kit::Place kBarFrame{kit::kBottom, {0, 140}, {1200, 48}};
// Leaves a rim of the frame showing: inside 1200 by 48 the fill is 1192 by 40.
constexpr float kBarFillMargin = 4.f;
}  // namespace

void BuildLoading(gp::Engine& e) {
  kit::Kit b(e);

  gp::GameObject* root = b.Obj("Loading");
  auto* loading = root->AddComponent<MainMenu>();

  gp::GameObject* canvas = b.Obj("LoadingCanvas");
  canvas->AddComponent<gp::Canvas>();
  b.Backdrop("Backdrop", canvas, "loading_backdrop");
  b.Label("Label", canvas, kLabel, "LOADING...");
  gp::GameObject* frame =
      &b.Picture("BarFrame", canvas, kBarFrame, "loading_bar_frame")->gameObject();
  gp::Image* fillImage = b.Backdrop("BarFill", frame, "loading_bar_fill", kBarFillMargin);
  // Emptied here so that the first frame does not show a full bar.
  fillImage->SetFillAmount(0.f);
  loading->fillImage = fillImage;

  gp::GameObject* sound = b.Obj("Sound", root);
  sound->AddComponent<gp::AudioSource>()->playOnAwake = false;
  loading->sound = sound;

  // The template of the menu music object: it stays inactive here, copies of it are what play.
  gp::GameObject* music = b.Obj("MainMenuSound", root, false);
  music->SetTag("MainMenuSound");
  auto* track = music->AddComponent<gp::AudioSource>();
  track->clip = b.Clip("menu_music", kMenuMusicSeconds);
  track->loop = true;
  track->bus = gp::AudioBus::Music;
  music->AddComponent<MainMenuSound>();
  loading->_Music = music;
}

}  // namespace grapplore
