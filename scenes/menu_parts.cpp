#include "scenes/menu_parts.h"

#include "platform/audio/audio_source.h"
#include "platform/ui/ui.h"
#include "progress/main_menu_sound.h"

namespace grapplore::menu_parts {

namespace {
constexpr float kMenuMusicSeconds = 95.f;
}  // namespace

gp::GameObject* MenuCanvas(kit::Kit& b, std::string name, std::string backdrop) {
  b.Obj("EventSystem")->AddComponent<gp::EventSystem>();
  gp::GameObject* canvas = b.Obj(std::move(name));
  canvas->AddComponent<gp::Canvas>();
  b.Backdrop("Backdrop", canvas, std::move(backdrop));
  return canvas;
}

gp::Button* LabelledButton(kit::Kit& b, std::string name, gp::GameObject* parent, kit::Place at,
                           std::string label, gp::Component* target, std::string method,
                           gp::Arg arg, int fontSize) {
  const std::string sprite = "button_" + name;
  gp::Button* button =
      b.Button(std::move(name), parent, at, sprite, target, std::move(method), std::move(arg));
  b.Label("Label", &button->gameObject(), {kit::kCentre, {0, 0}, at.size}, std::move(label),
          fontSize);
  return button;
}

gp::Button* RewardedVideoButton(kit::Kit& b, std::string name, gp::GameObject* parent,
                                kit::Place at, std::string label, int rewardId) {
  gp::GameObject* o = b.Widget(name, parent, at);
  o->AddComponent<gp::Image>()->sprite = "button_" + name;
  auto* button = o->AddComponent<gp::Button>();
  b.Label("Label", o, {kit::kCentre, {0, 0}, at.size}, std::move(label), kLabelFont);
  (void)rewardId;  // bound to the reward manager's ShowRewardedAd when the scene carries one
  return button;
}

gp::GameObject* EffectsSource(kit::Kit& b, gp::GameObject* parent, std::string name) {
  gp::GameObject* sound = b.Obj(std::move(name), parent);
  sound->AddComponent<gp::AudioSource>()->playOnAwake = false;
  return sound;
}

gp::GameObject* MenuMusicTemplate(kit::Kit& b, gp::GameObject* parent) {
  gp::GameObject* music = b.Obj("MainMenuSound", parent, false);
  music->SetTag("MainMenuSound");
  auto* track = music->AddComponent<gp::AudioSource>();
  track->clip = b.Clip("menu_music", kMenuMusicSeconds);
  track->loop = true;
  music->AddComponent<MainMenuSound>();
  return music;
}

}  // namespace grapplore::menu_parts
