#include "scenes/loading.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/ui.h"
#include "progress/main_menu.h"
#include "progress/main_menu_sound.h"

namespace grapplore {

namespace {
constexpr float kMenuMusicSeconds = 95.f;
}

void BuildLoading(gp::Engine& e) {
  auto& audio = e.GetSystem<gp::AudioSystem>();

  gp::GameObject* root = e.CreateObject("Loading");
  auto* loading = root->AddComponent<MainMenu>();

  gp::GameObject* canvas = e.CreateObject("LoadingCanvas");
  canvas->AddComponent<gp::Canvas>();
  gp::GameObject* backdrop = e.CreateObject("Backdrop", canvas);
  backdrop->AddComponent<gp::RectTransform>()->Stretch();
  auto* backdropImage = backdrop->AddComponent<gp::Image>();
  backdropImage->sprite = "loading_backdrop";
  backdropImage->raycastTarget = false;
  gp::GameObject* label = e.CreateObject("Label", canvas);
  label->AddComponent<gp::RectTransform>()->Place({0.5f, 0.f}, {0, 220}, {600, 60});
  label->AddComponent<gp::Text>("LOADING...");
  gp::GameObject* frame = e.CreateObject("BarFrame", canvas);
  frame->AddComponent<gp::RectTransform>()->Place({0.5f, 0.f}, {0, 140}, {1200, 48});
  auto* frameImage = frame->AddComponent<gp::Image>();
  frameImage->sprite = "loading_bar_frame";
  frameImage->raycastTarget = false;
  gp::GameObject* fill = e.CreateObject("BarFill", frame);
  fill->AddComponent<gp::RectTransform>()->Stretch(4, 4, 4, 4);
  auto* fillImage = fill->AddComponent<gp::Image>();
  fillImage->sprite = "loading_bar_fill";
  fillImage->raycastTarget = false;
  fillImage->SetFillAmount(0.f);
  loading->fillImage = fillImage;

  gp::GameObject* sound = e.CreateObject("Sound", root);
  auto* effects = sound->AddComponent<gp::AudioSource>();
  effects->playOnAwake = false;
  loading->sound = sound;

  // The template of the menu music object: it stays inactive here, copies of it are what play.
  gp::GameObject* music = e.CreateObject("MainMenuSound", root, false);
  music->SetTag("MainMenuSound");
  auto* track = music->AddComponent<gp::AudioSource>();
  track->clip = audio.Clip("menu_music", kMenuMusicSeconds);
  track->loop = true;
  music->AddComponent<MainMenuSound>();
  loading->_Music = music;
}

}  // namespace grapplore
